#pragma once
// Pictures encoded and written on a worker thread, so that the frame which takes a picture pays
// only for reading its pixels. Writes run one after another in the order they were asked for
// (of two writes of one file the later one stands), each written beside its target and renamed,
// so a reader sees the previous file or the new one, never part of one. A failed write is
// logged with the file's name and why; the game goes on. Asking for writes, waiting for them
// and the calls told of their end belong to the main thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng {

class ImageWriter {
    struct Job;

  public:
    /// Told on the main thread, at the start of the first frame after the write ended (or by
    /// finish), whether the file is in place.
    using Done = std::function<void(bool written)>;

    /// The pictures waiting for the encoder may hold this many bytes of pixels (some twenty
    /// full-size frames); a write asked for beyond it waits for room, so a run that takes
    /// pictures faster than they are encoded stays in bounded memory.
    static constexpr size_t kMaxWaitingBytes = size_t{64} << 20;

    /// One write asked for.
    class Pending {
      public:
        Pending() = default;
        /// False for a handle of no write.
        bool valid() const { return job_ != nullptr; }
        /// True once the write has ended, written or not (an empty handle: true).
        bool ended() const;
        /// Waits until the write has ended; true when the file is in place (an empty handle:
        /// true).
        bool wait() const;

      private:
        friend class ImageWriter;
        explicit Pending(std::shared_ptr<Job> job) : job_(std::move(job)) {}
        std::shared_ptr<Job> job_;
    };

    static ImageWriter* getInstance();

    /// Starts writing `pixels` to `path` (a worker thread is started on the first write).
    /// `toRGB` leaves a PNG's alpha channel out; a JPEG never has one. Null pixels give a
    /// write that has failed already.
    Pending write(SurfacePtr pixels, std::string path, ImageFormat format, bool toRGB,
                  Done done = {});

    /// Waits for every write asked for so far, tells their `done`, and ends the worker thread
    /// (a later write starts it again). True when every write since the last finish was
    /// written. The process calls it before it exits, so no picture is left half written.
    bool finish();

    /// Tells the `done` of every write that has ended, in the order they were asked for. The
    /// Director's frame-start hook calls it while any is to be told.
    void deliverEnded();

    /// Waits until every write with a `done` to tell has ended, so the next frame start tells
    /// them all: a headless run, whose frames must not depend on how fast the worker was, calls
    /// it before each frame. Returns the seconds waited.
    double waitForThoseToTell();

    /// Writes asked for that have not ended yet.
    size_t waiting() const;

    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

  private:
    ImageWriter() = default;
    void run();
    void attachFrameHook();

    mutable std::mutex mutex_;
    std::condition_variable wake_;   // the worker: a job or the end
    std::condition_variable ended_;  // the waiters: a job ended
    std::deque<std::shared_ptr<Job>> queue_;
    size_t waitingBytes_ = 0;
    int failed_ = 0;  // writes that failed since the last finish
    bool stopping_ = false;
    std::thread worker_;

    // Main thread only: jobs with a `done` to tell, in the order they were asked for.
    std::deque<std::shared_ptr<Job>> toTell_;
    int frameHookId_ = -1;
};

}  // namespace eng
