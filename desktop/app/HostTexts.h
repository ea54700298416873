#pragma once
// What the desktop host takes from the game: its notices' texts come from the language files, a
// leaderboard's panel is titled with the caption of its button on the settings screen, and a
// share waits for the game's picture of it to be written.
namespace embervale::desktop {

class DesktopHost;

/// Points `host`'s texts, board titles and share pictures at the game's.
void attachHostTexts(DesktopHost& host);

}  // namespace embervale::desktop
