/*
 * Chooses a clipboard command and starts it with the text as its input. A command set through
 * setCommand wins; otherwise each call looks again for a tool that fits the session. copy reports
 * only whether the tool started, not whether it succeeded.
 */
#include "desktop/host/Clipboard.h"

#include <cstdlib>

#include "desktop/host/ChildProcess.h"
#include "engine/base/Log.h"

namespace embervale::desktop {
namespace {

std::vector<std::string>& chosen() {
    static std::vector<std::string> argv;
    return argv;
}

// A variable that is set but empty counts as missing.
bool has(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

void Clipboard::setCommand(const std::vector<std::string>& argv) { chosen() = argv; }

std::vector<std::string> Clipboard::command() {
    if (!chosen().empty()) {
        // Only the single word "none" switches copying off.
        if (chosen().size() == 1 && chosen()[0] == "none") return {};
        return chosen();
    }
    struct Tool {
        const char* display;
        std::vector<std::string> argv;
    };
    // The order is the preference: with both displays set, wl-copy is tried first, and the X11
    // tools follow if it is not installed.
    const Tool tools[] = {
        {"WAYLAND_DISPLAY", {"wl-copy"}},
        {"DISPLAY", {"xclip", "-selection", "clipboard"}},
        {"DISPLAY", {"xsel", "--clipboard", "--input"}},
    };
    for (const Tool& tool : tools) {
        if (has(tool.display) && !ChildProcess::findInPath(tool.argv[0]).empty()) return tool.argv;
    }
    return {};
}

bool Clipboard::copy(const std::string& text) {
    const std::vector<std::string> argv = command();
    if (argv.empty()) {
        ENG_LOGI(
            "Clipboard: no clipboard tool (wl-copy, xclip or xsel with a display); the text is "
            "only in the log");
        return false;
    }
    std::string error;
    if (ChildProcess::spawn(argv, text, error) < 0) {
        ENG_LOGW("Clipboard: %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace embervale::desktop
