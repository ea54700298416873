#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PngDecode.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// The picture at `path` decoded, or null with `why` set. The header is read first: a damaged
// or hostile picture claiming a huge size must not make the decoder allocate by it. Safe on
// any thread; with `cancel`, a decode that sees it set gives up and yields null.
SDL_Surface* decodePicture(const std::string& path, std::string& why,
                           const std::atomic<bool>* cancel = nullptr) {
    auto bytes = FileUtils::readFileAtMost(path, Image::kMaxFileBytes, &why);
    if (bytes && !Image::readHeader(bytes->data(), bytes->size(), &why)) bytes.reset();
    SDL_Surface* surface = nullptr;
    // The game's own PNG layouts are read straight into the surface kept; anything else, and
    // a damaged file (whose error the general decoder words), goes through SDL_image.
    if (bytes) surface = decodePngToArgb(bytes->data(), bytes->size(), cancel);
    if (cancel && cancel->load()) {
        if (surface) SDL_FreeSurface(surface);
        why = "stopped";
        return nullptr;
    }
    if (bytes && !surface) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) why = IMG_GetError();
    }
    return surface;
}

}  // namespace

// The pictures decoded ahead, by full path, and the workers decoding them. Workers only read
// files and fill surfaces; textures are made on the main thread.
struct TextureCache::Background {
    struct Picture {
        SDL_Surface* surface = nullptr;  // ARGB8888 when decoded, null when it failed
        std::string error;
        bool done = false;
    };
    std::mutex mutex;
    std::condition_variable decoded;
    std::map<std::string, Picture> pictures;
    std::vector<std::string> queue;  // paths not yet taken by a worker, largest first
    size_t next = 0;
    size_t urgentEnd = 0;  // queue[next, urgentEnd) are urgent
    size_t pending = 0;  // pictures asked for and not yet done
    double neededBy = std::numeric_limits<double>::infinity();
    bool stopping = false;
    // Set with `stopping`, read by a decode between its rows without the lock: the pictures
    // in flight when the cache stops (at exit) end within a row, not at their last one.
    std::atomic<bool> cancelled{false};
    std::vector<std::thread> workers;

    ~Background() {
        for (auto& [path, picture] : pictures)
            if (picture.surface) SDL_FreeSurface(picture.surface);
    }

    static void work(const std::shared_ptr<Background>& self) {
        bool yielding = false;
        while (decodeNext(self, &yielding)) {
        }
    }

    // Takes the next picture nobody has taken and decodes it; false when none is left (or the
    // decodes are stopping). A worker passes `yielding` and goes below the main thread once it
    // is past the urgent pictures; the main thread, helping while it must wait anyway, passes
    // null and keeps its priority.
    static bool decodeNext(const std::shared_ptr<Background>& self, bool* yielding) {
        std::string path;
        bool urgent = false;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            if (self->stopping || self->next >= self->queue.size()) return false;
            urgent = self->next < self->urgentEnd;
            path = self->queue[self->next++];
        }
        if (yielding && !urgent && !*yielding) {
            // Below the main thread: on a busy device the frames, the start check and the
            // exit come first, the decodes take the rest of the cores' time.
            platform::lowerThisThreadBelowFrames();
            *yielding = true;
        }
        std::string error;
        SDL_Surface* surface = decodePicture(path, error, &self->cancelled);
        if (self->cancelled.load()) {
            if (surface) SDL_FreeSurface(surface);
            return false;
        }
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
            if (!surface) error = SDL_GetError();
        }
        std::lock_guard<std::mutex> lock(self->mutex);
        Picture& picture = self->pictures[path];
        picture.surface = surface;
        picture.error = error;
        picture.done = true;
        --self->pending;
        self->decoded.notify_all();
        return true;
    }
};

TextureCache::~TextureCache() {
    // At exit a worker may still be decoding a picture nobody will show: it is told to stop
    // and left to end with the process, which need not wait for it.
    if (!background_) return;
    {
        std::lock_guard<std::mutex> lock(background_->mutex);
        background_->stopping = true;
        background_->cancelled = true;
    }
    for (auto& worker : background_->workers) worker.detach();
}

void TextureCache::decodeInBackground(const std::vector<std::string>& names, double neededBy,
                                      size_t urgent) {
    if (!background_) background_ = std::make_shared<Background>();
    Background& bg = *background_;
    std::vector<std::pair<uintmax_t, std::string>> sized;
    std::vector<std::string> first;
    {
        std::lock_guard<std::mutex> lock(bg.mutex);
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string path = keyFor(names[i]);
            if (path.empty() || textures_.count(path) || bg.pictures.count(path)) continue;
            bg.pictures[path];  // on its way
            if (i < urgent) {
                first.push_back(path);
                continue;
            }
            std::error_code ec;
            sized.emplace_back(std::filesystem::file_size(path, ec), path);
        }
        if (sized.empty() && first.empty()) return;
        // The largest first, so the last one done is a small one.
        std::stable_sort(sized.begin(), sized.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // Urgent ones go ahead of every picture no worker has taken yet.
        bg.queue.insert(bg.queue.begin() + static_cast<std::ptrdiff_t>(bg.next), first.begin(),
                        first.end());
        bg.urgentEnd = std::max(bg.urgentEnd, bg.next) + first.size();
        for (auto& [size, path] : sized) bg.queue.push_back(std::move(path));
        bg.pending += sized.size() + first.size();
        bg.neededBy = std::min(bg.neededBy, neededBy);
    }
    // The decoders are set up here, once, not by two workers at the same time.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // A few workers, leaving one of the cores this process may use to the frames: with fewer
    // cores than threads, a decoder preempted while it maps memory holds the address space's
    // lock, and a frame touching a new page waits for it (on two cores, three decoders made one
    // start frame in twenty wait 8-10 ms).
    const unsigned cores = platform::coresForThisProcess();
    const size_t workers =
        std::min<size_t>({sized.size() + first.size(), 3, cores > 1 ? cores - 1 : 1});
    for (size_t i = 0; i < workers; ++i) {
        bg.workers.emplace_back([self = background_] {
            Background::work(self);
            // SDL keeps an error message per thread (a failed decode sets one); this thread's
            // goes with it.
            SDL_TLSCleanup();
        });
    }
}

bool TextureCache::backgroundDecodeDone() const {
    if (!background_) return true;
    std::lock_guard<std::mutex> lock(background_->mutex);
    return background_->pending == 0;
}

double TextureCache::backgroundDecodeNeededBy() const {
    if (!background_) return std::numeric_limits<double>::infinity();
    std::lock_guard<std::mutex> lock(background_->mutex);
    return background_->pending ? background_->neededBy : std::numeric_limits<double>::infinity();
}

double TextureCache::waitForBackgroundDecode() {
    if (!background_) return 0;
    const auto started = std::chrono::steady_clock::now();
    // The waiting thread has nothing else to do until the decodes are done, and the workers
    // leave it a core: it decodes what no worker has taken yet rather than sit idle.
    while (Background::decodeNext(background_, nullptr)) {
    }
    {
        std::unique_lock<std::mutex> lock(background_->mutex);
        background_->decoded.wait(lock, [&] { return background_->pending == 0; });
        background_->neededBy = std::numeric_limits<double>::infinity();
    }
    // Every worker has run out of pictures: they end now.
    for (auto& worker : background_->workers) worker.join();
    background_->workers.clear();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

bool TextureCache::isDecodingInBackground(const std::string& path) const {
    if (!background_) return false;
    std::lock_guard<std::mutex> lock(background_->mutex);
    return !background_->stopping && background_->pictures.count(path);
}

std::optional<bool> TextureCache::backgroundDecodeSucceeded(const std::string& path,
                                                            std::string* error) {
    if (auto taken = takenFromBackground_.find(path); taken != takenFromBackground_.end()) {
        if (!taken->second.empty() && error) *error = taken->second;
        return taken->second.empty();
    }
    if (!background_) return std::nullopt;
    std::unique_lock<std::mutex> lock(background_->mutex);
    auto it = background_->pictures.find(path);
    if (it == background_->pictures.end() || background_->stopping) return std::nullopt;
    background_->decoded.wait(lock, [&] { return it->second.done; });
    if (!it->second.surface && error) *error = it->second.error;
    return it->second.surface != nullptr;
}

void TextureCache::stopBackgroundDecode() {
    if (!background_) return;
    {
        std::lock_guard<std::mutex> lock(background_->mutex);
        background_->stopping = true;
        background_->cancelled = true;
    }
    for (auto& worker : background_->workers) worker.join();
    background_.reset();
}

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = keyFor(name);
    if (path.empty()) {
        if (reported_.insert(name).second) {
            ENG_LOGE("TextureCache: picture %s not found (search paths and asset root %s)",
                     name.c_str(), FileUtils::getInstance()->getAssetRoot().c_str());
        }
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    if (background_) {
        // Decoded ahead (or being decoded: wait for this one only).
        std::unique_lock<std::mutex> lock(background_->mutex);
        auto it = background_->pictures.find(path);
        if (it != background_->pictures.end() && !background_->stopping) {
            background_->decoded.wait(lock, [&] { return it->second.done; });
            SDL_Surface* surface = it->second.surface;
            const std::string error = it->second.error;
            background_->pictures.erase(it);
            lock.unlock();
            takenFromBackground_[path] = surface ? std::string() : error;
            if (!surface) {
                if (reported_.insert(name).second)
                    ENG_LOGE("TextureCache: cannot decode picture %s: %s", path.c_str(),
                             error.c_str());
                return nullptr;
            }
            Texture2D* texture = Texture2D::createWithSurface(surface, name);
            if (texture) {
                textures_[path] = texture;
                ++added_;
            }
            return texture;
        }
    }
    std::string why;
    SDL_Surface* surface = decodePicture(path, why);
    if (!surface) {
        if (reported_.insert(name).second) {
            ENG_LOGE("TextureCache: cannot decode picture %s: %s", path.c_str(), why.c_str());
        }
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithSurface(surface, name);
    if (texture) {
        textures_[path] = texture;
        ++added_;
    }
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture) return;
    textures_[key] = texture;
    ++added_;
}

bool TextureCache::uploadOneFor(Renderer& renderer) {
    if (allUploadedAt_ == added_ && allUploadedFor_ == renderer.getSerial()) return false;
    for (auto& [path, texture] : textures_) {
        if (texture->isUploadedFor(renderer)) continue;
        texture->getTextureFor(renderer);
        return true;
    }
    allUploadedAt_ = added_;
    allUploadedFor_ = renderer.getSerial();
    return false;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        std::string path = keyFor(name);
        if (!path.empty()) it = textures_.find(path);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Goes through the whole map because one texture may be stored under several keys. The pointer
    // is only compared, never followed.
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = (it->second.get() == texture) ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (!textures_.erase(name)) {
        std::string path = keyFor(name);
        if (!path.empty()) textures_.erase(path);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means the map holds the last reference, so erasing the entry frees the
        // texture.
        it = (it->second->getReferenceCount() == 1) ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() {
    stopBackgroundDecode();
    textures_.clear();
    reported_.clear();
    takenFromBackground_.clear();
}

}  // namespace eng
