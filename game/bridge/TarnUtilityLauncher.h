#pragma once
// The host app's own facts: its version.
#include <string>

class TarnUtilityLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/Utility/TarnUtility";

    /// The host app's version text; empty when the host kit lacks it. The desktop answers
    /// with the version of this build.
    static std::string getAppVersion();
};
