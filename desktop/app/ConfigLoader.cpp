/*
 * Turns a TOML file into setter calls on GameSettings and then lays the command-line flags over
 * the result. applyConfiguration() picks the path and calls loadConfigFile(), which parses the
 * whole file, walks its tables one level deep and hands readKey() each entry under a joined name
 * such as "server.api_key". readKey() sends the desktop keys to their own checks and looks the
 * others up in textSettings(). A bad value costs only its own entry. The flags have to come after
 * the file, because the last setter called wins.
 */
#include "desktop/app/ConfigLoader.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "app/GameSettings.h"
#include "desktop/app/WindowPlacement.h"
#include "engine/base/Log.h"

namespace embervale::desktop {
namespace {

using Setter = std::function<void(GameSettings&, const std::string&)>;

// Every text setting by its place in the file ("table.key"). The API key is here too; it is
// never echoed to the log (see describe()).
const std::map<std::string, Setter>& textSettings() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. A new text setting needs only a row here, since readKey() finds the setter by
    // name and calls it with the settings object.
    static const std::map<std::string, Setter> table = {
        {"server.api_root_url", &GameSettings::setApiRootUrl},
        {"server.api_key", &GameSettings::setApiKey},
        {"links.web_page", &GameSettings::setWebPageUrl},
        {"links.share_link_base", &GameSettings::setShareLinkBase},
        {"links.recommend_apps", &GameSettings::setRecommendAppsUrl},
        {"links.google_play_page", &GameSettings::setGooglePlayPageFormat},
        {"links.review_android", &GameSettings::setReviewUrlAndroid},
        {"links.review_ios", &GameSettings::setReviewUrlIos},
        {"links.support_mail", &GameSettings::setSupportMail},
        {"links.line_share_text", &GameSettings::setLineShareText},
        {"leaderboards.distance", &GameSettings::setLeaderboardDistance},
        {"leaderboards.monsters", &GameSettings::setLeaderboardMonsters},
        {"leaderboards.clears", &GameSettings::setLeaderboardClears},
    };
    return table;
}

// These names must equal the "table.key" string that loadConfigFile() builds, or readKey() reports
// the key as unknown.
constexpr const char* kInstalledApps = "desktop.installed_apps";
constexpr const char* kWindowScale = "desktop.window_scale";
constexpr const char* kWindowWidth = "desktop.window_width";
constexpr const char* kWindowHeight = "desktop.window_height";
constexpr const char* kFullscreen = "desktop.fullscreen";
constexpr int kMinScale = 1;
constexpr int kMaxScale = 6;

// The range is checked on the 64-bit value before it is narrowed to int. 4294967298 is refused
// here, while a narrowing first could have turned it into 2.
void readWindowScale(const toml::node& node, const std::string& file, GameSettings& settings) {
    const auto value = node.value<int64_t>();
    if (!value || *value < kMinScale || *value > kMaxScale) {
        ENG_LOGW("config %s: %s must be a whole number from %d to %d; keeping %d", file.c_str(),
                 kWindowScale, kMinScale, kMaxScale, settings.getWindowScale());
        return;
    }
    settings.setWindowScale(static_cast<int>(*value));
}

// The list replaces the one held before. Entries of another type are dropped one by one, so ["a",
// 3, "b"] stores "a" and "b", and an empty list stores an empty one.
void readInstalledApps(const toml::node& node, const std::string& file, GameSettings& settings) {
    const toml::array* list = node.as_array();
    if (!list) {
        ENG_LOGW("config %s: %s must be a list of package names; ignored", file.c_str(),
                 kInstalledApps);
        return;
    }
    std::vector<std::string> apps;
    for (const toml::node& item : *list) {
        if (auto name = item.value<std::string>()) {
            apps.push_back(*name);
        } else {
            ENG_LOGW("config %s: %s holds an entry that is not a text; skipped", file.c_str(),
                     kInstalledApps);
        }
    }
    settings.setInstalledApps(apps);
}

void readKey(const std::string& key, const toml::node& node, const std::string& file,
             GameSettings& settings) {
    if (key == kWindowScale) return readWindowScale(node, file, settings);
    if (key == kInstalledApps) return readInstalledApps(node, file, settings);
    // The two sides are only checked for the warning and nothing is stored in `settings`. The
    // branch must still return, or the lookup below would call them unknown.
    if (key == kWindowWidth || key == kWindowHeight) {
        const auto side = node.value<int64_t>();
        if (!side || *side < WindowPlacement::kMinSide || *side > WindowPlacement::kMaxSide) {
            ENG_LOGW(
                "config %s: %s must be a whole number from %d to %d; the window opens at "
                "its scale",
                file.c_str(), key.c_str(), WindowPlacement::kMinSide, WindowPlacement::kMaxSide);
        }
        return;  // the window reads it (WindowPlacement)
    }
    // Only the type is checked here; no setter is called for this key.
    if (key == kFullscreen) {
        if (!node.is_boolean()) {
            ENG_LOGW("config %s: %s must be true or false; ignored", file.c_str(), kFullscreen);
        }
        return;
    }
    const auto& texts = textSettings();
    const auto it = texts.find(key);
    if (it == texts.end()) {
        ENG_LOGW("config %s: unknown setting %s; ignored (check its spelling and table)",
                 file.c_str(), key.c_str());
        return;
    }
    // This tests the type, not the content: an empty text in quotes still reaches the setter and
    // replaces the default.
    const auto text = node.value<std::string>();
    if (!text) {
        ENG_LOGW("config %s: %s must be a text in quotes; keeping the default", file.c_str(),
                 key.c_str());
        return;
    }
    it->second(settings, *text);
}

}  // namespace

std::string defaultConfigPath() {
    // An empty XDG_CONFIG_HOME counts as unset. Without HOME as well, the path becomes relative to
    // the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/embervale/config.toml";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/embervale/config.toml";
}

bool loadConfigFile(const std::string& path, bool mustExist, GameSettings& settings) {
    // With the error code the check does not throw. A path that cannot be examined, or one that is
    // a directory, is handled like a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (mustExist) {
            ENG_LOGW("config file %s not found; using the built-in settings", path.c_str());
        } else {
            ENG_LOGI("no config file at %s; using the built-in settings", path.c_str());
        }
        return false;
    }
    toml::table root;
    try {
        // Parsing finishes before the first setter runs, so a syntax error near the end of the
        // file cannot leave half of its settings applied.
        root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        const auto& where = e.source().begin;
        ENG_LOGE(
            "config file %s is not valid TOML (line %u, column %u: %.*s); using the built-in "
            "settings — fix or remove the file",
            path.c_str(), static_cast<unsigned>(where.line), static_cast<unsigned>(where.column),
            static_cast<int>(e.description().size()), e.description().data());
        return false;
    }
    for (const auto& [tableName, tableNode] : root) {
        const toml::table* table = tableNode.as_table();
        // A key written above the first [table] header ends up here, because its node is a plain
        // value.
        if (!table) {
            ENG_LOGW("config %s: %.*s is not a [table]; ignored", path.c_str(),
                     static_cast<int>(tableName.str().size()), tableName.str().data());
            continue;
        }
        for (const auto& [keyName, valueNode] : *table) {
            // Only one level of tables is walked. A nested [server.extra] arrives as the key
            // "server.extra" with a table as its value, and readKey() reports it as unknown.
            const std::string key = std::string(tableName.str()) + "." + std::string(keyName.str());
            readKey(key, valueNode, path, settings);
        }
    }
    // The API root the game uses is logged once the flags have had their say.
    ENG_LOGI("config loaded from %s (API key %s)", path.c_str(),
             settings.getApiKey().empty() ? "empty" : "set");
    return true;
}

void applyConfiguration(Options& options, GameSettings& settings) {
    const bool named = !options.configFile.empty();
    loadConfigFile(named ? options.configFile : defaultConfigPath(), named, settings);
    // `options.scale` starts at 2, so its value alone cannot tell "--scale 2" from no flag. With a
    // file that says 3, "--scale 2" gives 2 and no flag gives 3.
    if (options.scaleGiven) {
        settings.setWindowScale(options.scale);
    }
    options.scale = settings.getWindowScale();
    if (!options.apiRootUrl.empty()) settings.setApiRootUrl(options.apiRootUrl);
    // Every call's path is appended to the root: without its closing "/" the port and the
    // path run together ("...:8787users/present/check") and every call fails.
    const std::string root = settings.getApiRootUrl();
    // An empty root is left empty, since adding the slash would turn it into "/".
    if (!root.empty() && root.back() != '/') {
        ENG_LOGW("the API root %s does not end in \"/\"; using %s/", root.c_str(), root.c_str());
        settings.setApiRootUrl(root + "/");
    }
    ENG_LOGI("API server root %s (%s)", settings.getApiRootUrl().c_str(),
             !options.apiRootUrl.empty() ? "--api-url" : "the config or the built-in default");
}

}  // namespace embervale::desktop
