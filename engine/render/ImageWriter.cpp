#include "engine/render/ImageWriter.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/scene/Director.h"

namespace eng {

struct ImageWriter::Job {
    SurfacePtr pixels;
    std::string path;
    ImageFormat format = ImageFormat::PNG;
    bool toRGB = false;
    Done done;
    size_t bytes = 0;
    // Under the writer's mutex.
    bool ended = false;
    bool written = false;
};

namespace {

size_t bytesOf(const SDL_Surface* pixels) {
    return pixels ? static_cast<size_t>(pixels->pitch) * static_cast<size_t>(pixels->h) : 0;
}

}  // namespace

ImageWriter* ImageWriter::getInstance() {
    // Never destroyed: the process finishes its writes before it exits (finish), and a writer
    // torn down among the other statics could not log what failed.
    static ImageWriter* instance = new ImageWriter();
    return instance;
}

bool ImageWriter::Pending::ended() const {
    if (!job_) return true;
    std::lock_guard<std::mutex> lock(ImageWriter::getInstance()->mutex_);
    return job_->ended;
}

bool ImageWriter::Pending::wait() const {
    if (!job_) return true;
    ImageWriter* writer = ImageWriter::getInstance();
    std::unique_lock<std::mutex> lock(writer->mutex_);
    writer->ended_.wait(lock, [this] { return job_->ended; });
    return job_->written;
}

ImageWriter::Pending ImageWriter::write(SurfacePtr pixels, std::string path, ImageFormat format,
                                        bool toRGB, Done done) {
    auto job = std::make_shared<Job>();
    job->bytes = bytesOf(pixels.get());
    job->pixels = std::move(pixels);
    job->path = std::move(path);
    job->format = format;
    job->toRGB = toRGB;
    job->done = std::move(done);
    if (job->done) {
        toTell_.push_back(job);
        attachFrameHook();
    }
    if (!job->pixels) {
        ENG_LOGE("Image: nothing to write to %s", job->path.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        job->ended = true;
        ++failed_;
        return Pending(job);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Room for it: a picture larger than the whole room waits until nothing else does.
    ended_.wait(lock,
                [&] { return queue_.empty() || waitingBytes_ + job->bytes <= kMaxWaitingBytes; });
    queue_.push_back(job);
    waitingBytes_ += job->bytes;
    if (!worker_.joinable()) {
        stopping_ = false;
        worker_ = std::thread([this] { run(); });
    }
    lock.unlock();
    wake_.notify_one();
    return Pending(job);
}

void ImageWriter::run() {
    // Writing pictures is background work: where it shares a core with the frames it yields
    // to them (while the main thread waits for it, it has the core to itself).
    platform::lowerThisThreadBelowFrames();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        std::shared_ptr<Job> job = queue_.front();
        lock.unlock();
        const bool written =
            Image::writeFile(job->pixels.get(), job->path, job->format, job->toRGB);
        job->pixels.reset();
        lock.lock();
        queue_.pop_front();
        waitingBytes_ -= job->bytes;
        job->written = written;
        job->ended = true;
        if (!written) ++failed_;
        ended_.notify_all();
    }
}

bool ImageWriter::finish() {
    int failed = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [this] { return queue_.empty(); });
        stopping_ = true;
        failed = failed_;
        failed_ = 0;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    deliverEnded();
    return failed == 0;
}

void ImageWriter::deliverEnded() {
    while (!toTell_.empty()) {
        std::shared_ptr<Job> job = toTell_.front();
        bool written = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!job->ended) break;
            written = job->written;
        }
        toTell_.pop_front();
        // The call may ask for another write (it is told in a later frame).
        Done done = std::move(job->done);
        done(written);
    }
    if (toTell_.empty() && frameHookId_ >= 0) {
        Director::getInstance()->removeFrameStartHook(frameHookId_);
        frameHookId_ = -1;
    }
}

double ImageWriter::waitForThoseToTell() {
    if (toTell_.empty()) return 0;
    const auto started = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] {
        return std::all_of(toTell_.begin(), toTell_.end(),
                           [](const std::shared_ptr<Job>& job) { return job->ended; });
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

size_t ImageWriter::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void ImageWriter::attachFrameHook() {
    Director* director = Director::getInstance();
    // A Director reset drops its hooks; the next write with someone to tell brings it back.
    if (frameHookId_ >= 0 && director->hasFrameStartHook(frameHookId_)) return;
    frameHookId_ = director->addFrameStartHook([this] { deliverEnded(); });
}

}  // namespace eng
