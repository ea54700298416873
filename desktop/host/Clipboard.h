#pragma once
// Puts text on the desktop clipboard through a clipboard tool (wl-copy on Wayland, xclip or
// xsel on X11) started without a shell, the text on its standard input.
#include <string>
#include <vector>

namespace embervale::desktop {

class Clipboard {
public:
    /// Replaces the tool (argv; the text goes to its standard input). An empty command goes back
    /// to finding one; {"none"} turns the clipboard off (only the log gets shares).
    static void setCommand(const std::vector<std::string>& argv);

    /// The command that would be used now, or empty when no tool is there.
    static std::vector<std::string> command();

    /// True when a tool was started with the text (it finishes on its own).
    static bool copy(const std::string& text);
};

}  // namespace embervale::desktop
