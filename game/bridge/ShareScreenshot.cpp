/*
 * Draws the running scene off screen, reads its pixels back and hands them to the picture writer.
 * Drawing failures are reported before take returns, while the result of the write arrives later
 * through the callback or finishWriting. Both functions share one stored handle, that of the
 * newest write.
 */
#include "bridge/ShareScreenshot.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// The last write asked for: the writer runs writes in order, so once it has ended every
// earlier picture is in place (or failed) too.
eng::ImageWriter::Pending& lastWrite() {
    static eng::ImageWriter::Pending write;
    return write;
}

}  // namespace

std::string ShareScreenshot::path() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool ShareScreenshot::finishWriting() { return lastWrite().wait(); }

bool ShareScreenshot::take(std::function<void(bool written)> written) {
    // Usable only until `written` is moved into the writer below, so each early exit comes before
    // that.
    const auto fail = [&] {
        if (written) written(false);
        return false;
    };
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene) {
        ENG_LOGW("Share screenshot: no scene is running; %s is not written", path().c_str());
        return fail();
    }
    const eng::Size win = director->getWinSize();
    eng::RenderTexture* picture = eng::RenderTexture::create(win.width, win.height);
    if (!picture) {
        ENG_LOGW("Share screenshot: no render texture of %.0f x %.0f; %s is not written", win.width,
                 win.height, path().c_str());
        return fail();
    }
    picture->setPosition(win.width / 2, win.height / 2);
    // A failed draw skips the read and yields null, so one test covers both failures.
    eng::SurfacePtr pixels = picture->renderNode(scene) ? picture->readPixels() : nullptr;
    if (!pixels) {
        ENG_LOGW("Share screenshot: drawing %s failed", path().c_str());
        return fail();
    }
    // Replaces the previous handle, so finishWriting now waits for this picture.
    lastWrite() = eng::ImageWriter::getInstance()->write(
        std::move(pixels), path(), eng::ImageFormat::JPEG, true, std::move(written));
    return true;
}
