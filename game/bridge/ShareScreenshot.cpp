/*
 * Draws the running scene into an off-screen texture as large as the window and saves that as a
 * JPEG. Each step that can fail logs the target path and returns false.
 */
#include "bridge/ShareScreenshot.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

std::string ShareScreenshot::path() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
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
    // Half the window size puts the centre of the picture at the centre of the window, so the two
    // cover the same area.
    picture->setPosition(win.width / 2, win.height / 2);
    // The order matters: saving is tried only after the scene was drawn.
    if (!picture->renderNode(scene) || !picture->saveToFile(kFileName, eng::ImageFormat::JPEG)) {
        ENG_LOGW("Share screenshot: drawing or saving %s failed", path().c_str());
        return false;
    }
    return true;
}
