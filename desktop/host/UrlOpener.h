#pragma once
// Opens links on the desktop with the system's opener (xdg-open), started directly without a
// shell, and only for web, mail and store links: a link from game data or a server can never
// name a local file, run a script or pass an option to the opener.
#include <sys/types.h>

#include <string>

namespace embervale::desktop {

class UrlOpener {
public:
    /// True for http:, https:, mailto: and market: links (scheme in any case) that hold no
    /// control characters or blanks; http and https also need "//" and a host.
    static bool isAllowed(const std::string& url);

    /// The program links are handed to; "xdg-open" unless set (tests point it at a recorder).
    static void setProgram(const std::string& program);
    static const std::string& getProgram();

    /// Starts the opener for an allowed link and returns at once. The pid of the opener, or
    /// -1 when the link was refused or the opener could not start (logged either way).
    static pid_t open(const std::string& url);
};

}  // namespace embervale::desktop
