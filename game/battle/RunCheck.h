#pragma once
// The check before a run: the pictures no run goes without were whole at start, and the hero,
// the equipped weapon's attack and every stage's boss can be built, so a run that would stick is
// refused before its heart is spent.
#include <string>
#include <vector>

class RunCheck {
  public:
    /// What keeps a run from being built (a map, alert, hero or HUD picture found broken at
    /// start, the hero, the equipped weapon's attack, a stage's boss), one line each, logged as
    /// errors; empty when a run can start.
    static std::vector<std::string> runProblems();
};
