#pragma once
// The desktop host's notices in the game's language: its texts come from the language files and
// a leaderboard's panel is titled with the caption of its button on the settings screen.
namespace embervale::desktop {

class DesktopHost;

/// Points `host`'s texts and board titles at the game's language files and settings.
void attachHostTexts(DesktopHost& host);

}  // namespace embervale::desktop
