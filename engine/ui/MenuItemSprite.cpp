/*
 * Keeps up to three picture nodes as children of the item and makes one of them visible. Every
 * picture change goes through replaceImage, and every change of state calls the base class first
 * and then updateImagesVisibility, which reads the flags the base has just stored.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/base/Log.h"
#include "engine/ui/UiSupport.h"

namespace eng {
namespace {
// The pictures are children like any other; tags far from the small numbers game code gives its
// own children keep getChildByTag on an item finding the caller's nodes, never a picture.
constexpr int kNormalImageTag = -9001;
constexpr int kSelectedImageTag = -9002;
constexpr int kDisabledImageTag = -9003;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    return createInitialized<MenuItemSprite>([&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          Callback callback) {
    // The base initialiser must run before the pictures are attached, since it resets the enabled
    // and selected flags that choose the visible one.
    if (!normal || !initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image, int tag) {
    // Setting the same node again must stop here, because by now it has this item as parent and
    // would be rejected below.
    if (slot.get() == image) return;
    if (image && image->getParent()) {
        // One node cannot be two pictures (or belong elsewhere as well).
        ENG_LOGE("MenuItemSprite: the picture node for a state already has a parent; give each "
                 "state its own node");
        // The slot keeps what it had. If one node is passed as both normal and selected, the
        // second call ends here, the selected slot stays empty and a press goes on showing the
        // normal picture.
        return;
    }
    // The slot still holds its reference during the removal, so the old node lives until the next
    // assignment.
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image, 0, tag);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;  // an item always has its normal picture
    replaceImage(normal_, image, kNormalImageTag);
    // Touch tests use the content size, so the tappable area follows the normal picture even while
    // another is shown. Passing the current picture again refreshes the size.
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image, kSelectedImageTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledImageTag);
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    // Being disabled outranks being selected: a disabled item without a disabled picture shows the
    // normal one, even if it is still marked selected.
    if (!isEnabled() && disabled_) {
        shown = disabled_.get();
    } else if (isEnabled() && isSelected() && selected_) {
        shown = selected_.get();
    }
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setOpacity(opacity);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setColor(color);
    }
}

}  // namespace eng
