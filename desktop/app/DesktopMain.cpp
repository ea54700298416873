#include "desktop/app/DesktopMain.h"

#include <cstdlib>
#include <string>

#include "app/GameSettings.h"
#include "desktop/app/CommandLine.h"
#include "desktop/app/ConfigLoader.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"

namespace embervale::desktop {
namespace {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/embervale/";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/embervale/";
}

void setUpPlatform(const Options& o) {
    using namespace eng;
    if (!o.logFile.empty() && !setLogFile(o.logFile)) {
        ENG_LOGE("cannot open the log file %s; logging to stderr only", o.logFile.c_str());
    }
    platform::setCurrentLanguage(o.lang == "ja" ? LanguageType::Japanese : LanguageType::English);
    if (o.seed) platform::setSeededRandom(*o.seed);
    if (o.clock) platform::setFixedClock(static_cast<time_t>(*o.clock));
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(o.assetDir.empty() ? std::string(EMBERVALE_ASSET_DIR) : o.assetDir);
    files->setWritablePath(o.dataDir.empty() ? defaultDataDir() : o.dataDir);
}

}  // namespace

int runMain(int argc, char** argv) {
    Options options;
    if (auto code = parseCommandLine(argc, argv, options)) return *code;
    setUpPlatform(options);
    applyConfiguration(options, GameSettings::getInstance());
    ENG_LOGI("Embervale starting (%s), data in %s", options.headless ? "headless" : "window",
             eng::FileUtils::getInstance()->getWritablePath().c_str());
    return 0;
}

}  // namespace embervale::desktop
