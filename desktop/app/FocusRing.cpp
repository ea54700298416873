#include "desktop/app/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

namespace embervale::desktop {
namespace {

constexpr float kRowTolerance = 8;  // centres closer than this in height share a row
constexpr float kRingWidth = 2;
constexpr float kRingMargin = 2;
const eng::Color4B kRingColor(255, 214, 64, 255);

bool onScreen(const eng::Vec2& p) {
    return p.x >= 0 && p.y >= 0 && p.x < eng::Renderer::kDesignWidth &&
           p.y < eng::Renderer::kDesignHeight;
}

void collect(eng::Node* node, const eng::TouchDispatcher& touches,
             std::vector<FocusRing::Candidate>& out, int& order) {
    if (!node->isVisible()) return;
    ++order;  // children are kept in drawing order, so a later node is drawn over an earlier
    if (auto* menu = dynamic_cast<eng::Menu*>(node)) {
        for (const auto& child : menu->getChildren()) {
            auto* item = dynamic_cast<eng::MenuItem*>(child.get());
            if (!item || !item->isVisible() || !item->isEnabled()) continue;
            FocusRing::Candidate c{
                eng::RefPtr<eng::MenuItem>(item), menu,
                eng::worldBounds(item->getNodeToWorldTransform(), item->getContentSize()), order};
            const eng::Vec2 centre = c.centre();
            // The finger's rules: the item is the one its menu would press there, and a touch
            // there would reach that menu first.
            if (onScreen(centre) && menu->itemAt(centre) == item &&
                menu->touchTargetAt(centre) == menu && touches.targetAt(centre) == menu) {
                out.push_back(std::move(c));
            }
        }
    }
    for (const auto& child : node->getChildren()) collect(child.get(), touches, out, order);
}

eng::ScrollView* scrollViewAround(eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (auto* view = dynamic_cast<eng::ScrollView*>(node)) return view;
    }
    return nullptr;
}

bool readingOrder(const FocusRing::Candidate& a, const FocusRing::Candidate& b) {
    const eng::Vec2 pa = a.centre(), pb = b.centre();
    if (std::fabs(pa.y - pb.y) > kRowTolerance) return pa.y > pb.y;
    return pa.x < pb.x;
}

}  // namespace

std::vector<FocusRing::Candidate> FocusRing::candidatesUnder(eng::Node* root) {
    std::vector<Candidate> found;
    auto* director = eng::Director::getInstance();
    if (!root || !director->getTouchDispatcher()->isDispatchEvents()) return found;
    int order = 0;
    collect(root, *director->getTouchDispatcher(), found, order);
    std::stable_sort(found.begin(), found.end(), readingOrder);
    return found;
}

std::vector<FocusRing::Candidate> FocusRing::candidates() {
    return candidatesUnder(eng::Director::getInstance()->getRunningScene());
}

bool FocusRing::current(Candidate& out) {
    const std::vector<Candidate> all = candidates();
    if (all.empty()) return false;
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Candidate& c) { return c.item == focused_; });
    out = it != all.end() ? *it : all.front();
    focused_ = out.item;
    return true;
}

void FocusRing::cycle(int step) {
    const std::vector<Candidate> all = candidates();
    if (all.empty()) return;
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Candidate& c) { return c.item == focused_; });
    if (it == all.end()) {
        focused_ = (step >= 0 ? all.front() : all.back()).item;
        return;
    }
    const auto n = static_cast<long>(all.size());
    const long at = ((it - all.begin()) + step % n + n) % n;
    focused_ = all[static_cast<size_t>(at)].item;
}

void FocusRing::move(Direction direction) {
    // In a list that can scroll this way, the next button of the list comes first, scrolled
    // into reach if need be, as a finger would drag it; at the list's end the ring leaves it.
    if (eng::ScrollView* view = scrollViewAround(focused_.get())) {
        if (moveOnce(direction, view)) return;
        while (scrollToward(view, direction)) {
            if (moveOnce(direction, view)) return;
        }
    }
    moveOnce(direction, nullptr);
}

bool FocusRing::scrollToward(eng::ScrollView* view, Direction direction) {
    if (view->isDragging() || !view->isRunning()) return false;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const auto axis = view->getDirection();
    if (axis != eng::ScrollView::Direction::Both &&
        vertical != (axis == eng::ScrollView::Direction::Vertical)) {
        return false;
    }
    // The container moves against the way the focus goes: down the list is the container up.
    const eng::Size viewSize = view->getViewSize();
    const eng::Vec2 lo = view->minContainerOffset(), hi = view->maxContainerOffset();
    eng::Vec2 offset = view->getContentOffset();
    const eng::Vec2 before = offset;
    switch (direction) {
        case Direction::Down:
            offset.y = std::min(hi.y, offset.y + viewSize.height / 2);
            break;
        case Direction::Up:
            offset.y = std::max(lo.y, offset.y - viewSize.height / 2);
            break;
        case Direction::Right:
            offset.x = std::max(lo.x, offset.x - viewSize.width / 2);
            break;
        case Direction::Left:
            offset.x = std::min(hi.x, offset.x + viewSize.width / 2);
            break;
    }
    if (offset.x == before.x && offset.y == before.y) return false;
    view->setContentOffset(offset);
    return true;
}

bool FocusRing::moveOnce(Direction direction, eng::ScrollView* within) {
    const std::vector<Candidate> all = candidates();
    if (all.empty()) return false;
    // From where the focused button is now, even when a scroll has just taken it out of reach.
    if (!focused_ || !focused_->isRunning()) {
        focused_ = all.front().item;
        return true;
    }
    const eng::Rect from =
        eng::worldBounds(focused_->getNodeToWorldTransform(), focused_->getContentSize());
    const eng::Vec2 o(from.getMidX(), from.getMidY());
    float best = std::numeric_limits<float>::max();
    eng::RefPtr<eng::MenuItem> pick;
    for (const Candidate& c : all) {
        if (c.item == focused_) continue;
        if (within && scrollViewAround(c.item.get()) != within) continue;
        const eng::Vec2 d = c.centre() - o;
        // Distance along the way asked and off it; only buttons ahead count, the ones nearest
        // the line first.
        float along = 0, across = 0;
        switch (direction) {
            case Direction::Left:
                along = -d.x, across = d.y;
                break;
            case Direction::Right:
                along = d.x, across = d.y;
                break;
            case Direction::Up:
                along = d.y, across = d.x;
                break;
            case Direction::Down:
                along = -d.y, across = d.x;
                break;
        }
        if (along <= 1) continue;
        const float score = along + 2 * std::fabs(across);
        if (score < best) {
            best = score;
            pick = c.item;
        }
    }
    if (!pick) return false;
    focused_ = pick;
    return true;
}

void FocusRing::refresh() {
    const std::vector<Candidate> all = candidates();
    const Candidate* pick = nullptr;
    const Candidate* held = nullptr;
    std::vector<eng::RefPtr<eng::MenuItem>> now;
    now.reserve(all.size());
    for (const Candidate& c : all) {
        now.push_back(c.item);
        if (c.item == focused_) held = &c;
        if (std::find(seen_.begin(), seen_.end(), c.item) != seen_.end()) continue;
        if (!pick || c.drawOrder > pick->drawOrder) pick = &c;  // reading order among equals
    }
    // A button appearing under the focused one (a result screen's button under its dialog),
    // or scrolled into view in the focused button's own list, does not take the focus.
    if (pick && (!held || (pick->menu != held->menu && pick->drawOrder >= held->drawOrder))) {
        focused_ = pick->item;
    }
    seen_ = std::move(now);
}

void FocusRing::draw(eng::Renderer& renderer) {
    if (!shown_) return;
    Candidate c;
    if (!current(c)) return;
    const eng::Rect b(c.box.getMinX() - kRingMargin, c.box.getMinY() - kRingMargin,
                      c.box.size.width + 2 * kRingMargin, c.box.size.height + 2 * kRingMargin);
    const float w = kRingWidth;
    renderer.fillRect({b.getMinX(), b.getMinY(), b.size.width, w}, kRingColor);
    renderer.fillRect({b.getMinX(), b.getMaxY() - w, b.size.width, w}, kRingColor);
    renderer.fillRect({b.getMinX(), b.getMinY(), w, b.size.height}, kRingColor);
    renderer.fillRect({b.getMaxX() - w, b.getMinY(), w, b.size.height}, kRingColor);
}

}  // namespace embervale::desktop
