#pragma once
// The screenshot a share carries: the running scene drawn into a render texture of the window
// size and saved as "screenshot.jpg" in the writable directory, replacing the previous one.
// The scene is drawn and its pixels read on the main thread; the JPEG is encoded and written by
// the engine's picture writer on its worker (beside the target and renamed, so a reader sees the
// previous picture or the new one, never half a file).
#include <functional>
#include <string>

class ShareScreenshot {
public:
    static constexpr const char* kFileName = "screenshot.jpg";

    /// The writable directory followed by "screenshot.jpg".
    static std::string path();
    /// Draws the scene now and starts writing the picture. False, logged, when there is
    /// nothing to draw; a failed write is logged by the writer and reported by finishWriting.
    /// `written`, when given, is called on the main thread at the start of the first frame
    /// after the write ended, with whether the picture is in place; when nothing could be
    /// drawn it is called at once with false.
    static bool take(std::function<void(bool written)> written = {});
    /// Waits until the last picture asked for (if any) is in place. True when it was written
    /// (or nothing was pending). A host that reads the file calls it first.
    static bool finishWriting();
};
