/*
 * Checks a link against a short list of schemes, then passes it as a single argument to a
 * configurable opener program. open() runs isAllowed() first, so a refused link is logged and
 * never reaches ChildProcess. The program name is one process-wide string shared by setProgram(),
 * getProgram() and open().
 */
#include "desktop/host/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "desktop/host/ChildProcess.h"
#include "engine/base/Log.h"

namespace embervale::desktop {
namespace {

// Built on first use, so the name is ready even if another static initializer asks for it.
std::string& program() {
    static std::string p = "xdg-open";
    return p;
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// At most the first 200 bytes, with control characters shown as '?', for a log line.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return out;
}

}  // namespace

bool UrlOpener::isAllowed(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    const std::string scheme = lower(url.substr(0, colon));
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.rfind("//", 0) != 0) return false;
        const size_t hostEnd = rest.find_first_of("/?#", 2);
        // For "//me@host:80/x" the authority is "me@host:80" and the host part "host:80"; "//:80"
        // is refused because only a port is left.
        const std::string authority =
            rest.substr(2, hostEnd == std::string::npos ? std::string::npos : hostEnd - 2);
        const size_t at = authority.rfind('@');
        const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
        return !host.empty() && host[0] != ':';
    }
    if (scheme == "mailto" || scheme == "market") return !rest.empty();
    return false;
}

void UrlOpener::setProgram(const std::string& path) {
    program() = path.empty() ? "xdg-open" : path;
}
const std::string& UrlOpener::getProgram() { return program(); }

pid_t UrlOpener::open(const std::string& url) {
    if (!isAllowed(url)) {
        ENG_LOGW("openURL: refused \"%s\": only http, https, mailto and market links are opened",
                 printable(url).c_str());
        return -1;
    }
    std::string error;
    const pid_t pid = ChildProcess::spawn({program(), url}, {}, error);
    if (pid < 0) {
        // This link passed isAllowed(), so it holds no control characters and is logged without
        // printable().
        ENG_LOGW("openURL: cannot open %s: %s (install xdg-utils to open links)", url.c_str(),
                 error.c_str());
    } else {
        ENG_LOGI("openURL: opening %s", url.c_str());
    }
    return pid;
}

}  // namespace embervale::desktop
