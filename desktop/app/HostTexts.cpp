#include "desktop/app/HostTexts.h"

#include <string>

#include "app/GameSettings.h"
#include "bridge/ShareScreenshot.h"
#include "data/LocalizedString.h"
#include "desktop/host/DesktopHost.h"

namespace embervale::desktop {

void attachHostTexts(DesktopHost& host) {
    host.setTexts([](const std::string& key) {
        const char* text = LocalizedString(key.c_str(), nullptr);
        // An unknown key comes back as itself: the host then uses its English text.
        return text && key != text ? std::string(text) : std::string();
    });
    // A share's picture is written on a worker thread; the launcher hands the share over once
    // it is there, and the host makes sure of it before it copies the file.
    host.setPictureWait([] { return ShareScreenshot::finishWriting(); });
    host.setBoardTitles([](const std::string& board) {
        const GameSettings& settings = GameSettings::getInstance();
        const char* key = board == settings.getLeaderboardDistance()   ? "SETTING_SCORE_SCORE"
                          : board == settings.getLeaderboardMonsters() ? "SETTING_SCORE_MONSTER"
                          : board == settings.getLeaderboardClears()   ? "SETTING_SCORE_CLEAR"
                                                                       : nullptr;
        return key ? std::string(LocalizedString(key, nullptr)) : std::string();
    });
}

}  // namespace embervale::desktop
