#pragma once
// The screenshot a share carries: the running scene drawn into a render texture of the window
// size and saved as "screenshot.jpg" in the writable directory, replacing the previous one.
#include <string>

class ShareScreenshot {
public:
    static constexpr const char* kFileName = "screenshot.jpg";

    /// The writable directory followed by "screenshot.jpg".
    static std::string path();
    /// Draws and saves it now. False, logged, when there is nothing to draw or saving failed.
    static bool take();
};
