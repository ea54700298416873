#include "desktop/app/WindowPlacement.h"

#include <toml++/toml.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"

namespace embervale::desktop {
namespace {

constexpr const char* kKeys[] = {"window_width", "window_height", "fullscreen"};

std::string valueOf(const WindowPlacement& p, int key) {
    if (key == 0) return std::to_string(p.width);
    if (key == 1) return std::to_string(p.height);
    return p.fullscreen ? "true" : "false";
}

std::string trimmed(const std::string& line) {
    size_t b = line.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = line.find_last_not_of(" \t\r\n");
    return line.substr(b, e - b + 1);
}

// The table a header line opens ("desktop" for "[desktop]  # note"), or empty when the line is
// not a header.
std::string tableOf(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] != '[') return "";
    const size_t close = t.find(']');
    if (close == std::string::npos) return "";
    const std::string name = trimmed(t.substr(1, close - 1));
    return name.empty() ? "[" : name;  // "[[list]]" gives "[list": a header, not ours
}

// The key a "key = value" line sets, or empty.
std::string keyOf(const std::string& line) {
    const std::string t = trimmed(line);
    const size_t eq = t.find('=');
    if (t.empty() || t[0] == '#' || eq == std::string::npos) return "";
    return trimmed(t.substr(0, eq));
}

}  // namespace

WindowPlacement readWindowPlacement(const std::string& path) {
    WindowPlacement p;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return p;
    try {
        const toml::table root = toml::parse_file(path);
        const auto w = root["desktop"]["window_width"].value<int64_t>();
        const auto h = root["desktop"]["window_height"].value<int64_t>();
        if (w && h && *w >= WindowPlacement::kMinSide && *w <= WindowPlacement::kMaxSide &&
            *h >= WindowPlacement::kMinSide && *h <= WindowPlacement::kMaxSide) {
            p.width = static_cast<int>(*w);
            p.height = static_cast<int>(*h);
        }
        p.fullscreen = root["desktop"]["fullscreen"].value_or(false);
    } catch (const toml::parse_error&) {
        // The config loader has said what is wrong with the file.
    }
    return p;
}

std::string withWindowPlacement(const std::string& text, const WindowPlacement& placement) {
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    const bool endedWithNewline = text.empty() || text.back() == '\n';
    // The [desktop] table: from its header to the next header.
    size_t begin = lines.size(), end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string table = tableOf(lines[i]);
        if (begin == lines.size()) {
            if (table == "desktop") begin = i;
        } else if (!table.empty()) {
            end = i;
            break;
        }
    }
    if (begin == lines.size()) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.push_back("");
        lines.push_back("[desktop]");
        begin = lines.size() - 1;
        end = lines.size();
    }
    size_t insertAt = begin + 1;  // after the table's last line that is not blank
    for (size_t i = begin + 1; i < end; ++i) {
        if (!trimmed(lines[i]).empty()) insertAt = i + 1;
    }
    std::vector<std::string> missing;
    for (int k = 0; k < 3; ++k) {
        const std::string line = std::string(kKeys[k]) + " = " + valueOf(placement, k);
        bool found = false;
        for (size_t i = begin + 1; i < end; ++i) {
            if (keyOf(lines[i]) == kKeys[k]) {
                lines[i] = line;
                found = true;
            }
        }
        if (!found) missing.push_back(line);
    }
    lines.insert(lines.begin() + static_cast<long>(insertAt), missing.begin(), missing.end());
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || endedWithNewline || !missing.empty()) out += '\n';
    }
    return out;
}

bool writeWindowPlacement(const std::string& given, const WindowPlacement& placement) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link (a config kept in a dotfiles folder) stays a link: its target is rewritten.
    const fs::path resolved = fs::is_symlink(given, ec) ? fs::canonical(given, ec) : fs::path();
    const std::string path = resolved.empty() ? given : resolved.string();
    std::string text;
    std::optional<fs::perms> mode;
    if (fs::exists(path, ec)) {
        mode = fs::status(path, ec).permissions();
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        if (!in) {
            ENG_LOGW("config %s: cannot read it to store the window size; left as it is",
                     path.c_str());
            return false;
        }
        text = all.str();
        try {
            (void)toml::parse(text, path);
        } catch (const toml::parse_error&) {
            ENG_LOGW("config %s is not valid TOML; the window size is not stored (fix the file)",
                     path.c_str());
            return false;
        }
    }
    // The edit works on lines; a file laid out otherwise ([desktop] as an inline table or as
    // dotted keys, such lines inside a text over several lines) would not read back as placed,
    // or not at all, and is left as it is.
    const std::string updated = withWindowPlacement(text, placement);
    bool readsBack = false;
    try {
        const toml::table root = toml::parse(updated, path);
        readsBack = root["desktop"]["window_width"].value<int64_t>() == placement.width &&
                    root["desktop"]["window_height"].value<int64_t>() == placement.height &&
                    root["desktop"]["fullscreen"].value<bool>() == placement.fullscreen;
    } catch (const toml::parse_error&) {
    }
    if (!readsBack) {
        ENG_LOGW(
            "config %s: its [desktop] table is not written as plain lines; the window size "
            "is not stored (add window_width, window_height and fullscreen by hand)",
            path.c_str());
        return false;
    }
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The file may hold the API key: the new one is no more readable than the old one
        // was, from before its first byte.
        if (mode) fs::permissions(temp, *mode, ec);
        out << updated;
        out.flush();
        if (!out) {
            ENG_LOGW("config %s: cannot write %s to store the window size", path.c_str(),
                     temp.c_str());
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        ENG_LOGW("config %s: cannot replace it to store the window size: %s", path.c_str(),
                 ec.message().c_str());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace embervale::desktop
