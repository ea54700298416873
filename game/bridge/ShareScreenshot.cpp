#include "bridge/ShareScreenshot.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

std::string ShareScreenshot::path() { return eng::FileUtils::getInstance()->getWritablePath() + kFileName; }

bool ShareScreenshot::take() {
    // SEAM: the engine's RenderTexture is not on this branch yet. Until it is, no picture is
    // drawn and the share goes out with the path of whatever screenshot is there.
    ENG_LOGW("Share screenshot: render textures are not available yet; %s is not written", path().c_str());
    return false;
}
