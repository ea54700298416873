#pragma once
// Runs the per-frame updates and timed selectors of nodes. Owned by the Director; a node's
// entries only advance while the node is running (in the running scene) and not paused, so a
// paused node's clock stands still and resumes where it stopped.
//
// Safe to change from inside any callback: entries added during a frame start with the next
// frame, removed entries are marked and swept after the frame. In the steady state a frame
// allocates nothing.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

/// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

/// Frame times within this many seconds of a due time count as reaching it, so sums of float
/// frame steps (1/60 s is not exact) still finish on the frame where they should.
inline constexpr double kTimeEpsilon = 1e-6;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls target->update(dt) every frame, in order of scheduling. Scheduling twice is a no-op.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(Node* target) const;

    /// Calls `callback` once per `interval` seconds of the target's time (0 = every frame),
    /// first after `delay` (or after one interval when delay is 0), `repeat` + 1 times in all
    /// (kRepeatForever: until unscheduled). A frame covering several intervals fires several
    /// times, each with the interval as argument; the remainder carries into the next frame.
    /// Scheduling a key the target already has replaces that timer with a fresh one.
    void schedule(Node* target, std::function<void(float)> callback, const std::string& key,
                  float interval, unsigned repeat, float delay);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(Node* target, const std::string& key) const;
    /// Drops the update and every timer of the target.
    void unscheduleAllForTarget(Node* target);

    /// The Director brackets each frame with these: an update or timer scheduled between them
    /// (from an action, a hook, an update, a timer) starts counting with the next frame.
    /// update() outside such a bracket is a frame of its own.
    void beginFrame();
    void endFrame();

    /// One frame: per-frame updates first, then timed selectors.
    void update(float dt);

    /// Forgets every entry (Director::reset).
    void removeAll();

    /// Live timers and updates (tests and diagnostics).
    size_t timerCount() const;
    size_t updateCount() const;

  private:
    struct Timer;
    struct TimerSlot;
    struct UpdateEntry;
    struct Record;

    Record* recordFor(Node* target);
    void killTimer(Timer* timer);
    void forgetIfEmpty(Node* target);
    void tickTimer(size_t slot, double dt);
    void fire(Timer& timer, float argument);
    void sweep();
    /// The frame number an entry added now belongs to (0 between frames).
    uint64_t addedNow() const { return inFrame_ ? frame_ : 0; }
    bool isFresh(uint64_t addedIn) const { return addedIn != 0 && addedIn == frame_; }

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    // Every frame walks all timers, and most are not due: what that walk reads sits side by
    // side in one array (TimerSlot); the callback and key stay in the Timer it points to.
    std::vector<TimerSlot> timers_;
    std::vector<std::unique_ptr<Timer>> graveyard_;  // reused by sweep()
    std::unordered_map<Node*, Record> records_;
    bool dirty_ = false;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
};

}  // namespace eng
