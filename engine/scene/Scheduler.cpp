#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Node.h"

namespace eng {

// A timer's settings, callback and key; its place in timers_ holds what each frame reads.
struct Scheduler::Timer {
    Node* target = nullptr;
    double interval = 0;
    double delay = 0;
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    bool dead = false;
    size_t slot = 0;  // its index in timers_, kept by sweep()
    std::function<void(float)> callback;
    std::string key;

    /// The node time `elapsed` has to reach for the next call: the delay before the first
    /// one, then the interval. Every-frame timers answer minus infinity, so the frame's quick
    /// test never passes them by and tickTimer() decides.
    double nextDue() const {
        if (interval <= 0) return -std::numeric_limits<double>::infinity();
        return (fired == 0 && delay > 0) ? delay : interval;
    }
};

struct Scheduler::TimerSlot {
    Node* target = nullptr;
    double elapsed = 0;  // node time since the last call (or since scheduling)
    double due = 0;      // Timer::nextDue(), kept current
    uint64_t addedIn = 0;  // the frame it was scheduled in; it first counts in the next one
    bool dead = false;
    std::unique_ptr<Timer> timer;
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
    timer->slot = timers_.size();
    records_[target].timers.push_back(timer.get());
    TimerSlot slot;
    slot.target = target;
    slot.due = timer->nextDue();
    slot.addedIn = addedNow();
    slot.timer = std::move(timer);
    timers_.push_back(std::move(slot));
}

void Scheduler::killTimer(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    timers_[timer->slot].dead = true;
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
    for (Timer* timer : it->second.timers) {
        timer->dead = true;
        timers_[timer->slot].dead = true;
    }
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

void Scheduler::tickTimer(size_t slot, double dt) {
    // A callback may schedule timers, which can move timers_: the slot is looked up again
    // after every call.
    Timer& timer = *timers_[slot].timer;
    timers_[slot].elapsed += dt;
    if (timer.interval <= 0) {
        if (timer.fired == 0 && timers_[slot].elapsed + kTimeEpsilon < timer.delay) return;
        fire(timer, static_cast<float>(dt));
        return;
    }
    // Several intervals in one frame fire several times; the remainder stays in `elapsed`.
    while (!timer.dead) {
        const double due = timer.nextDue();
        if (timers_[slot].elapsed + kTimeEpsilon < due) break;
        timers_[slot].elapsed -= due;
        fire(timer, static_cast<float>(due));
        // Paused by its own call: the node's clock stopped at this call, so the rest of the
        // frame is not owed to it after resume.
        if (!timer.target->isTicking()) {
            timers_[slot].elapsed = 0;
            break;
        }
    }
    timers_[slot].due = timer.nextDue();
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
    // Most timers are not due in a given frame: their time is counted here, without a call.
    // Each one reads its node, and one that is due its Timer too (the callback): those reads
    // are requested a few timers ahead.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (i + kAhead < timers_.size()) {
            const TimerSlot& ahead = timers_[i + kAhead];
            __builtin_prefetch(ahead.target);
            if (ahead.elapsed + dt + kTimeEpsilon >= ahead.due) __builtin_prefetch(ahead.timer.get());
        }
        TimerSlot& slot = timers_[i];
        if (slot.dead || isFresh(slot.addedIn) || !slot.target->isTicking()) continue;
        const double elapsed = slot.elapsed + dt;
        if (elapsed + kTimeEpsilon < slot.due) {
            slot.elapsed = elapsed;
            continue;
        }
        tickTimer(i, dt);
    }
    if (dirty_) sweep();
    if (ownFrame) endFrame();
}

void Scheduler::sweep() {
    // Destroying a callback may destroy the nodes it captured, which marks more entries dead
    // (through their slots, so those must be right before any callback is dropped); those are
    // swept next time.
    dirty_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead) {
            graveyard_.push_back(std::move(timers_[i].timer));
            continue;
        }
        if (kept != i) timers_[kept] = std::move(timers_[i]);
        timers_[kept].timer->slot = kept;
        ++kept;
    }
    timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept), timers_.end());
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
    graveyard_.clear();
}

void Scheduler::removeAll() {
    records_.clear();
    for (auto& e : updates_) e->dead = true;
    for (auto& t : timers_) {
        t.dead = true;
        t.timer->dead = true;
    }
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
