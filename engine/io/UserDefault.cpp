/*
 * Keeps settings as text in a sorted map, loaded from a JSON object when the store is built and
 * written back by flush. The typed getters parse that text on each call, and the setters turn
 * their value into text and pass it to set, which marks the store dirty only on a real change. A
 * file that cannot be used is moved aside where possible, so the store can start empty and still
 * save later. One slot owns the single store, and getInstance rebuilds it when the writable
 * directory has changed.
 */
#include "engine/io/UserDefault.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {
std::unique_ptr<UserDefault>& instanceSlot() {
    // Built on first use, so it is ready whenever getInstance is first called. The slot owns the
    // store: a reset ends the life of pointers handed out before.
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

std::string currentPath() {
    // Plain joining works because the writable path ends with a separator.
    return FileUtils::getInstance()->getWritablePath() + UserDefault::kFileName;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    std::string path = currentPath();
    // A changed directory replaces the store, and changes not yet flushed go with the old one;
    // call flush before switching. Plain `new` is used because make_unique cannot reach the
    // private constructor.
    if (!slot || slot->path_ != path) slot.reset(new UserDefault(path));
    return slot.get();
}

void UserDefault::destroyInstance() { instanceSlot().reset(); }

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { load(); }

void UserDefault::load() {
    std::string why;
    auto text = FileUtils::readFileAtMost(path_, kMaxFileBytes, &why);
    if (!text) {
        // Copied at once, since the calls below may change errno.
        const int error = errno;
        if (error == ENOENT) return;  // first start: no settings yet
        if (error == EFBIG) {
            // A few keys take a few hundred bytes; a file this large is not the game's and
            // would cost the start seconds and memory to parse.
            keepAside(".too-big", why);
        } else if (error == EISDIR || error == EINVAL) {
            // A directory or a pipe under this name is moved away too; a directory left there
            // would make the rename in flush fail.
            keepAside(".corrupt", why);
        } else {
            // The file stays in place here: the error, such as a denied read, says nothing about
            // its content.
            ENG_LOGE("UserDefault: %s %s; starting empty, the next save replaces it", path_.c_str(),
                     why.c_str());
        }
        return;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        keepAside(".corrupt", "is not a JSON object");
        return;
    }
    // Values go straight into the map, not through set, so a fresh store is not dirty. {"volume":
    // "5"} is kept, {"volume": 5} is skipped, and a skipped key is missing from the file after the
    // next real write.
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            ENG_LOGW("UserDefault: %s: key %s holds no text; ignored", path_.c_str(), key.c_str());
        }
    }
}

void UserDefault::keepAside(const char* suffix, const std::string& why) {
    // moveAside leaves the reason of a failure in errno, which the other branch logs.
    if (auto kept = FileUtils::moveAside(path_, suffix)) {
        ENG_LOGE("UserDefault: %s %s; kept as %s, starting with the default settings",
                 path_.c_str(), why.c_str(), kept->c_str());
    } else {
        ENG_LOGE(
            "UserDefault: %s %s and cannot be moved aside (%s); starting with the default "
            "settings, the next save replaces it",
            path_.c_str(), why.c_str(), std::strerror(errno));
    }
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    int value = 0;
    const std::string& s = it->second;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be one int: "12" gives 12, while "12abc" stops early, "99999999999" is
    // out of range, and "" or "+7" do not parse. All of these give the default.
    if (error != std::errc() || end != s.data() + s.size()) {
        ENG_LOGW("UserDefault: key %s holds \"%s\", not an integer; using %d", key.c_str(),
                 s.c_str(), defaultValue);
        return defaultValue;
    }
    return value;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Only the exact words written by setBoolForKey count; "1" or "True" is logged and gives the
    // default.
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    ENG_LOGW("UserDefault: key %s holds \"%s\", not true/false; using the default", key.c_str(),
             it->second.c_str());
    return defaultValue;
}

void UserDefault::set(const std::string& key, std::string value) {
    auto it = values_.find(key);
    // Setting an equal value leaves dirty_ alone, so flush does not rewrite the file for nothing.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, std::to_string(value));
}
void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting an unknown key changes nothing and needs no write.
    if (values_.erase(key) > 0) dirty_ = true;
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    // Starting from object() makes an empty store save as {}; a default json value would save as
    // null, which load refuses.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    // Invalid UTF-8 in a value is replaced rather than thrown on.
    std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The same limit as in load, so what is written can be read back.
    if (text.size() > kMaxFileBytes) {
        // The next start would keep such a file aside unread and lose every setting in it:
        // the file on disk stays as it was.
        ENG_LOGE(
            "UserDefault: the settings take %zu bytes, more than the %zu a start reads; "
            "%s is left as it was and they stay in memory",
            text.size(), kMaxFileBytes, path_.c_str());
        return false;
    }
    // The settings hold the player's server secret: readable by the player alone.
    if (!FileUtils::writeFileAtomically(path_, text, 0600)) {
        ENG_LOGE("UserDefault: the settings were not saved to %s; they stay in memory",
                 path_.c_str());
        return false;
    }
    // Cleared only after a successful write; after a failure the next flush tries again.
    dirty_ = false;
    return true;
}

}  // namespace eng
