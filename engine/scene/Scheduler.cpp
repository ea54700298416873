#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

// What every frame reads comes first, in one cache line; the key only matters on lookups.
struct Scheduler::Timer {
    Node* target = nullptr;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;  // node time since the last call (or since scheduling)
    uint64_t addedIn = 0;  // the frame it was scheduled in; it first counts in the next one
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    bool dead = false;
    std::function<void(float)> callback;
    std::string key;
};

struct Scheduler::UpdateEntry {
    Node* target = nullptr;
    bool dead = false;
    uint64_t addedIn = 0;
};

// Per-target index, so lookups and removals do not scan every entry.
struct Scheduler::Record {
    UpdateEntry* update = nullptr;
    std::vector<Timer*> timers;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Record* Scheduler::recordFor(Node* target) {
    auto it = records_.find(target);
    return it == records_.end() ? nullptr : &it->second;
}

void Scheduler::forgetIfEmpty(Node* target) {
    auto it = records_.find(target);
    if (it != records_.end() && !it->second.update && it->second.timers.empty()) records_.erase(it);
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    Record& record = records_[target];
    if (record.update) return;
    updates_.push_back(std::make_unique<UpdateEntry>());
    updates_.back()->target = target;
    updates_.back()->addedIn = addedNow();
    record.update = updates_.back().get();
}

void Scheduler::unscheduleUpdate(Node* target) {
    Record* record = recordFor(target);
    if (!record || !record->update) return;
    record->update->dead = true;
    record->update = nullptr;
    dirty_ = true;
    forgetIfEmpty(target);
}

bool Scheduler::isUpdateScheduled(Node* target) const {
    auto it = records_.find(target);
    return it != records_.end() && it->second.update;
}

void Scheduler::schedule(Node* target, std::function<void(float)> callback, const std::string& key,
                         float interval, unsigned repeat, float delay) {
    if (!target || !callback) return;
    unschedule(target, key);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->addedIn = addedNow();
    records_[target].timers.push_back(timer.get());
    timers_.push_back(std::move(timer));
}

void Scheduler::killTimer(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    dirty_ = true;
    Record* record = recordFor(timer->target);
    if (!record) return;
    auto& list = record->timers;
    list.erase(std::remove(list.begin(), list.end(), timer), list.end());
    forgetIfEmpty(timer->target);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    Record* record = recordFor(target);
    if (!record) return;
    for (Timer* timer : record->timers) {
        if (timer->key == key) {
            killTimer(timer);  // may erase the record: stop here
            return;
        }
    }
}

bool Scheduler::isScheduled(Node* target, const std::string& key) const {
    auto it = records_.find(target);
    if (it == records_.end()) return false;
    for (const Timer* timer : it->second.timers) {
        if (timer->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    auto it = records_.find(target);
    if (it == records_.end()) return;
    if (it->second.update) it->second.update->dead = true;
    for (Timer* timer : it->second.timers) timer->dead = true;
    records_.erase(it);
    dirty_ = true;
}

void Scheduler::fire(Timer& timer, float argument) {
    ++timer.fired;
    if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) killTimer(&timer);
    // The callback may remove its own node; keep it alive until the call returns. The timer
    // itself (and so the callback) lives until the sweep after the frame.
    RefPtr<Node> keep(timer.target);
    timer.callback(argument);
}

void Scheduler::tickTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    if (timer.interval <= 0) {
        if (timer.fired == 0 && timer.elapsed + kTimeEpsilon < timer.delay) return;
        fire(timer, static_cast<float>(dt));
        return;
    }
    // Several intervals in one frame fire several times; the remainder stays in `elapsed`.
    while (!timer.dead) {
        double due = (timer.fired == 0 && timer.delay > 0) ? timer.delay : timer.interval;
        if (timer.elapsed + kTimeEpsilon < due) return;
        timer.elapsed -= due;
        fire(timer, static_cast<float>(due));
        // Paused by its own call: the node's clock stopped at this call, so the rest of the
        // frame is not owed to it after resume.
        if (!timer.target->isTicking()) {
            timer.elapsed = 0;
            return;
        }
    }
}

void Scheduler::beginFrame() {
    ++frame_;
    inFrame_ = true;
}

void Scheduler::endFrame() { inFrame_ = false; }

void Scheduler::update(float dt) {
    const bool ownFrame = !inFrame_;
    if (ownFrame) beginFrame();
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* entry = updates_[i].get();
        if (entry->dead || isFresh(entry->addedIn) || !entry->target->isTicking()) continue;
        RefPtr<Node> keep(entry->target);
        entry->target->update(dt);
    }
    // As in the action manager: with thousands of timers the frame waits on memory, so the
    // timer 8 ahead and the node of the one 4 ahead are requested early.
    constexpr size_t kFar = 8, kNear = 4;
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (i + kFar < timers_.size()) __builtin_prefetch(timers_[i + kFar].get());
        if (i + kNear < timers_.size()) __builtin_prefetch(timers_[i + kNear]->target);
        Timer* timer = timers_[i].get();
        if (timer->dead || isFresh(timer->addedIn) || !timer->target->isTicking()) continue;
        // Most timers are not due in a given frame: count the time here, without the call.
        if (timer->interval > 0) {
            const double due =
                (timer->fired == 0 && timer->delay > 0) ? timer->delay : timer->interval;
            if (timer->elapsed + dt + kTimeEpsilon < due) {
                timer->elapsed += dt;
                continue;
            }
        }
        tickTimer(*timer, dt);
    }
    if (dirty_) sweep();
    if (ownFrame) endFrame();
}

void Scheduler::sweep() {
    // Destroying a callback may destroy the nodes it captured, which marks more entries dead;
    // those are swept next time.
    dirty_ = false;
    for (auto& t : timers_) {
        if (t->dead) graveyard_.push_back(std::move(t));
    }
    std::erase_if(timers_, [](const auto& t) { return !t; });
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
    graveyard_.clear();
}

void Scheduler::removeAll() {
    records_.clear();
    for (auto& e : updates_) e->dead = true;
    for (auto& t : timers_) t->dead = true;
    sweep();
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& [target, record] : records_) n += record.timers.size();
    return n;
}

size_t Scheduler::updateCount() const {
    size_t n = 0;
    for (const auto& [target, record] : records_) n += record.update ? 1 : 0;
    return n;
}

}  // namespace eng
