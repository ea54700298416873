#pragma once
// The host's social sharing: a text, a link and a fresh screenshot of the running scene.
#include <string>

class TarnSocialLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/SocialKit/TarnSocialKit";

    /// Saves the screenshot (always, even without the host kit), then shares text, link and
    /// the screenshot's path; `kind` 1 for the game's tweets, 0 for other posts. The host
    /// (the Java kit or the desktop's) gets the share once the picture is written, at the
    /// start of a later frame; at once when no picture could be drawn.
    static void tweet(const std::string& text, const std::string& url, int kind);
    /// The same as tweet.
    static void postSNS(const std::string& text, const std::string& url, int kind);
};
