/*
 * Drives a battle to its defeat and reads back what the result screen shows, stores and reports.
 * One group of methods sets up and plays the run. The others look up the overlay, its box and the
 * box's children afresh on each call, so no node pointer is held between frames, or they filter
 * the event trace that the run left behind. A lookup that finds nothing passes null down the
 * chain, and the readers turn it into an empty list or a marker value.
 */
#include "ResultTestSupport.h"

#include <functional>

#include "actors/ResultLayer.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "data/GameModel.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "menu/TarnAlertView.h"
#include "rules/GameStateModel.h"

namespace resulttest {

ResultLayer* ResultFixture::endRun(const RunTotals& run) {
    MainScene* scene = startBattle(run.stage, run.boss);
    if (!scene) return nullptr;
    clearField();
    auto* state = GameStateModel::sharedInstance();
    state->setgetGold(run.gold);
    state->setgetExp(run.exp);
    state->setmonsterCnt(run.monsters);
    eng::Array* found = state->getarmIdArray();
    // The list object outlives a run and a new run does not empty it, so ids left by an earlier
    // test would otherwise show up as extra weapons.
    found->removeAllObjects();
    for (const std::string& id : run.weapons) found->addObject(eng::String::create(id));
    // The totals are already set, so the callback may still change them; events it causes are
    // dropped by the clearing below.
    if (run.beforeEnd) run.beforeEnd(scene->getMeter());
    RunTrace::instance().clearEvents();
    scene->gameOver();
    return result();
}

bool ResultFixture::playTally(double limit) {
    for (double t = 0; t < limit; t += kFrame) {
        frames(1);
        // Checked after the frame, so a limit of 0 plays nothing and gives false even if the
        // buttons already exist.
        if (box() && boxChild(ResultLayer::kTagMenu)) return true;
    }
    return false;
}

ResultLayer* ResultFixture::finishRun(const RunTotals& run) {
    ResultLayer* layer = endRun(run);
    if (!layer || !playTally()) return nullptr;
    return layer;
}

int ResultFixture::endDistance() const {
    auto defeats = eventsNamed("defeat");
    // -1 stands both for no defeat event and for one without a distance.
    return defeats.empty() ? -1 : defeats.front().value("meter", -1);
}

ResultLayer* ResultFixture::result() const {
    MainScene* scene = battle();
    return scene ? dynamic_cast<ResultLayer*>(scene->getChildByTag(MainScene::kTagOverlay)) : nullptr;
}

eng::Sprite* ResultFixture::box() const {
    ResultLayer* layer = result();
    return layer ? dynamic_cast<eng::Sprite*>(layer->getChildByTag(ResultLayer::kTagBox)) : nullptr;
}

eng::Node* ResultFixture::boxChild(int tag) const {
    eng::Sprite* panel = box();
    return panel ? panel->getChildByTag(tag) : nullptr;
}

std::string ResultFixture::textOf(int tag) const {
    auto* label = dynamic_cast<eng::LabelBMFont*>(boxChild(tag));
    // A missing box, a missing child and a child that is no label all end here; the tag in the
    // text shows which lookup failed a comparison.
    return label ? label->getString() : "<no label " + std::to_string(tag) + ">";
}

std::vector<eng::LabelBMFont*> ResultFixture::labelsShowing(const std::string& text) const {
    std::vector<eng::LabelBMFont*> found;
    if (eng::Sprite* panel = box()) {
        for (const auto& child : panel->getChildren()) {
            auto* label = dynamic_cast<eng::LabelBMFont*>(child.get());
            if (label && label->getString() == text) found.push_back(label);
        }
    }
    return found;
}

std::vector<eng::Sprite*> ResultFixture::weaponFrames() const {
    std::vector<eng::Sprite*> frames;
    if (eng::Sprite* panel = box()) {
        for (const auto& child : panel->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            // The frames share one tag, so a lookup by tag could not return them all.
            if (sprite && sprite->getTag() == ResultLayer::kTagMark) frames.push_back(sprite);
        }
    }
    return frames;
}

std::vector<nlohmann::json> ResultFixture::paramWrites(const std::string& name) const {
    std::vector<nlohmann::json> writes;
    for (const auto& event : eventsNamed("param")) {
        if (event.value("name", "") == name) writes.push_back(event);
    }
    return writes;
}

std::vector<std::pair<std::string, double>> ResultFixture::sounds() const {
    std::vector<std::pair<std::string, double>> played;
    // The default is -1.0 and not -1 because value() returns its default's type: an int would cut
    // 0.75 down to 0.
    for (const auto& event : eventsNamed("sound")) played.emplace_back(event.value("file", ""), event.value("t", -1.0));
    return played;
}

std::vector<std::string> ResultFixture::alertTexts() const {
    std::vector<std::string> texts;
    ResultLayer* layer = result();
    if (!layer) return texts;
    // Every label anywhere inside an alert of the result screen.
    std::function<void(const eng::Node*)> collect = [&](const eng::Node* node) {
        if (auto* label = dynamic_cast<const eng::LabelBMFont*>(node)) texts.push_back(label->getString());
        for (const auto& child : node->getChildren()) collect(child.get());
    };
    for (const auto& child : layer->getChildren()) {
        if (dynamic_cast<TarnAlertView*>(child.get())) collect(child.get());
    }
    return texts;
}

int ResultFixture::stockOf(int weaponId) const {
    ArmData* row = GameModel::getArmData(weaponId);
    return row ? row->getStock() : -1;
}

void ResultFixture::setStock(int weaponId, int stock) {
    ArmData* row = GameModel::getArmData(weaponId);
    // ASSERT leaves only this function, so the calling test runs on after a missing row.
    ASSERT_NE(row, nullptr) << "no ArmData row " << weaponId;
    row->setStock(stock);
    GameModel::setArmData(row);
}

}  // namespace resulttest
