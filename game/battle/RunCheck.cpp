/*
 * Tries out what a battle needs by building it once, without keeping the objects, and turns each
 * failure into a line of text. The list begins with the picture problems noted at start, then
 * gains the hero, the weapon and the bosses. A failure does not end the check, so one call can
 * report several problems together.
 */
#include "battle/RunCheck.h"

#include <cmath>

#include "actors/ArmEffect.h"
#include "actors/Enemy.h"
#include "actors/FlightAtackEffect.h"
#include "app/AssetCheck.h"
#include "battle/Player.h"
#include "data/ArmMaster.h"
#include "data/EnemyData.h"
#include "data/GameModel.h"
#include "engine/base/Log.h"

namespace {

constexpr int kStages = 20;

// "1-3, 7" for stages 1, 2, 3 and 7.
std::string stageList(const std::vector<int>& stages) {
    std::string text;
    for (size_t i = 0; i < stages.size();) {
        // For 1, 2, 3, 7 the inner loop stops j at index 2, which gives "1-3", and i resumes at
        // index 3. Ranges are found only in an ascending list, which the caller's stage loop
        // produces.
        size_t j = i;
        while (j + 1 < stages.size() && stages[j + 1] == stages[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(stages[i]);
        if (j > i) text.append("-").append(std::to_string(stages[j]));
        i = j + 1;
    }
    return text;
}

// Why the equipped weapon cannot attack, or empty.
std::string weaponProblem() {
    const int armId = static_cast<int>(GameModel::getPPValue("Arm"));
    auto master = GameModel::getArmMaster(armId);
    if (!master) return "the equipped weapon " + std::to_string(armId) + " has no ArmMaster row";
    float interval = 0;
    // Kinds below 13 are tried as an ArmEffect, the rest as a projectile; the interval comes from
    // the object built.
    if (master->getAtackVer() < 13) {
        ArmEffect* effect = ArmEffect::create(armId);
        if (!effect)
            return "the attack picture of weapon " + std::to_string(armId) + " cannot be made";
        interval = effect->getatackInterval();
    } else {
        FlightAtackEffect* shot = FlightAtackEffect::create(armId);
        if (!shot) return "the shot of weapon " + std::to_string(armId) + " cannot be made";
        interval = shot->getatackInterval();
    }
    // The negated comparison also catches NaN, which a plain `interval <= 0` would let through.
    if (!(interval > 0) || !std::isfinite(interval))
        return "the ArmMaster row of weapon " + std::to_string(armId) + " gives no attack interval";
    return "";
}

}  // namespace

std::vector<std::string> RunCheck::runProblems() {
    // A broken map, alert, hero or HUD picture found at start: the run would show a black
    // screen or hide the alert it waits on.
    std::vector<std::string> problems = AssetCheck::screenProblemsAtStart();
    if (!Player::create(0, 3, false, false))
        problems.push_back("the hero's picture cannot be made");
    if (std::string weapon = weaponProblem(); !weapon.empty()) problems.push_back(weapon);
    std::vector<int> bossless;
    for (int stage = 0; stage < kStages; ++stage) {
        auto row = GameModel::getEnemyData(5, stage);
        // The row is tested first, so Enemy::create is never given null. Stages count from 0 here
        // and from 1 in the message.
        if (!row || !Enemy::create(row)) bossless.push_back(stage + 1);
    }
    if (bossless.size() == 1)
        problems.push_back("the boss of stage " + std::to_string(bossless[0]) + " cannot be made");
    if (bossless.size() > 1)
        problems.push_back("the bosses of stages " + stageList(bossless) + " cannot be made");
    for (const std::string& p : problems) ENG_LOGE("Run refused: %s", p.c_str());
    return problems;
}
