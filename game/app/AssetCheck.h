#pragma once
// Checks of the installed assets, so a damaged install says what is wrong instead of leaving a
// screen stuck. At start: every file the asset manifest ("manifest.txt") names exists, the
// text files parse (atlases and the frames named in them, bitmap fonts, the CSV master files,
// the language files), every picture's header (pictures, atlas sheets, font pages) names a
// size the engine decodes, and the pictures no screen works without (map, alert, hero, HUD)
// decode whole. The check before a run, which builds the battle's actors, is RunCheck's.
#include <string>
#include <vector>

class AssetCheck {
  public:
    /// One line per damaged or missing file ("HD/Enemy.plist: not a property list"), in manifest
    /// order; empty when the install is whole. Each is also logged as an error. The lines about
    /// the pictures no run can go without also go to `screenProblems` when given.
    static std::vector<std::string> checkInstalledAssets(
        std::vector<std::string>* screenProblems = nullptr);
    /// Runs checkInstalledAssets() once per process and keeps the result for startReport().
    /// A screen picture that the background decoder is decoding is judged by that decode,
    /// when a later call (or takeStartReport, runProblems) needs the result, so that a run
    /// does not decode it twice before its first frame.
    static void checkAtStart();
    /// The alert text for the problems found at start, the first time it is asked for after
    /// checkAtStart() found some; empty otherwise (and on every later call).
    static std::string takeStartReport();

    /// The lines of the start check about the pictures no run can go without (RunCheck refuses
    /// a run on them); empty before checkAtStart().
    static const std::vector<std::string>& screenProblemsAtStart();

    /// The alert message listing `problems` under `heading` (at most a screenful of lines).
    static std::string alertText(const std::string& heading,
                                 const std::vector<std::string>& problems);

    /// Forgets the start result (tests).
    static void resetForTests();
};
