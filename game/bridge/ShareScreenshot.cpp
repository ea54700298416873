#include "bridge/ShareScreenshot.h"

#include <thread>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// The write on its way. The image is held here, on the main thread, for the worker's whole
// write: the worker only reads its pixels, and its reference is dropped on the main thread.
struct PendingWrite {
    std::thread worker;
    eng::RefPtr<eng::Image> image;
    bool ok = true;
    ~PendingWrite() {
        if (worker.joinable()) worker.join();
    }
};

PendingWrite& pending() {
    static PendingWrite write;
    return write;
}

}  // namespace

std::string ShareScreenshot::path() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool ShareScreenshot::finishWriting() {
    PendingWrite& write = pending();
    if (write.worker.joinable()) write.worker.join();
    write.image = nullptr;
    return write.ok;
}

bool ShareScreenshot::take() {
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene) {
        ENG_LOGW("Share screenshot: no scene is running; %s is not written", path().c_str());
        return false;
    }
    const eng::Size win = director->getWinSize();
    eng::RenderTexture* picture = eng::RenderTexture::create(win.width, win.height);
    if (!picture) {
        ENG_LOGW("Share screenshot: no render texture of %.0f x %.0f; %s is not written", win.width,
                 win.height, path().c_str());
        return false;
    }
    picture->setPosition(win.width / 2, win.height / 2);
    eng::Image* image = picture->renderNode(scene) ? picture->newImage() : nullptr;
    if (!image) {
        ENG_LOGW("Share screenshot: drawing %s failed", path().c_str());
        return false;
    }
    // One write at a time: the previous picture is in place before the next one starts.
    finishWriting();
    PendingWrite& write = pending();
    write.image = image;
    write.ok = false;
    write.worker = std::thread([&write, image, target = path()] {
        write.ok = image->saveAs(target, eng::ImageFormat::JPEG, true);
    });
    return true;
}
