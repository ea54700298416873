#pragma once
// Checks of the installed assets, so a damaged install says what is wrong instead of leaving a
// screen stuck. At start: every file the asset manifest ("manifest.txt") names exists, and the
// text files parse (atlases and the frames named in them, bitmap fonts, the CSV master files,
// the language files). Before a run: the hero, the equipped weapon's attack and every stage's
// boss can be built, so a run that would stick is refused before its heart is spent.
#include <string>
#include <vector>

class AssetCheck {
  public:
    /// One line per damaged or missing file ("HD/Enemy.plist: not a property list"), in manifest
    /// order; empty when the install is whole. Each is also logged as an error.
    static std::vector<std::string> checkInstalledAssets();
    /// Runs checkInstalledAssets() once per process and keeps the result for startReport().
    static void checkAtStart();
    /// The alert text for the problems found at start, the first time it is asked for after
    /// checkAtStart() found some; empty otherwise (and on every later call).
    static std::string takeStartReport();

    /// What keeps a run from being built (the hero, the equipped weapon's attack, a stage's
    /// boss), one line each, logged as errors; empty when a run can start.
    static std::vector<std::string> runProblems();

    /// The alert message listing `problems` under `heading` (at most a screenful of lines).
    static std::string alertText(const std::string& heading,
                                 const std::vector<std::string>& problems);

    /// Forgets the start result (tests).
    static void resetForTests();
};
