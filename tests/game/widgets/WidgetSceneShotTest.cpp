// A scene holding every shared widget, drawn headless with the real pictures and fonts: the HUD
// box, meters of each kind at 40 %, the skill marks, a counting label, each button kind (one
// disabled) and an effect caught mid-animation. The PNG goes to the test's writable directory
// and, for a person to look at, to test-output/ in the build directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "actors/SpriteEffects.h"
#include "app/GameController.h"
#include "battle/ExpLabel.h"
#include "battle/GameStatusBox.h"
#include "battle/SkillNumMeter.h"
#include "battle/StatusMeter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menu/LabelOnBtn.h"
#include "menu/MenuItemImageEx.h"
#include "menu/SettingBtn.h"
#include "rules/GameStateModel.h"
#include "support/HeadlessFixture.h"

namespace {

const eng::Color4B kBackground(60, 80, 110, 255);

// Pixel of the frame at design point (x, y), y up; the frame is drawn at 2 pixels per unit.
eng::Color4B pixel(SDL_Surface* s, float x, float y) {
    const int px = static_cast<int>(x * 2), py = static_cast<int>((568 - y) * 2);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

int distance(eng::Color4B a, eng::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Share of the pixels in a design rectangle that are clearly not the background.
float inkShare(SDL_Surface* s, const eng::Rect& r) {
    int ink = 0, all = 0;
    for (float y = r.origin.y; y < r.origin.y + r.size.height; y += 0.5f) {
        for (float x = r.origin.x; x < r.origin.x + r.size.width; x += 0.5f) {
            ++all;
            if (distance(pixel(s, x, y), kBackground) > 60) ++ink;
        }
    }
    return all ? static_cast<float>(ink) / all : 0.0f;
}

eng::Rect worldBox(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

class WidgetShotTest : public testsupport::HeadlessFixture {};

TEST_F(WidgetShotTest, SceneOfEveryWidgetIsDrawnWithTheRealAssets) {
    GameController::sharedInstance()->initData();
    auto* state = GameStateModel::sharedInstance();
    state->startNewRun();
    state->setplayerHp(state->getmaxPlayerHp() * 4 / 10);
    state->setgetGold(12345);
    state->setmonsterCnt(7);
    state->setskillNum(1);

    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(kBackground));

    GameStatusBox* hud = GameStatusBox::create();
    ASSERT_NE(hud, nullptr);
    hud->setPosition(160, 568 - 0.5f * hud->getContentSize().height);
    scene->addChild(hud);
    hud->stateUpdate();

    StatusMeter* meters[4] = {};
    const float meterY[4] = {470, 450, 430, 405};
    for (int kind = 0; kind < 4; ++kind) {
        meters[kind] = StatusMeter::create(kind, 1000, 400);
        ASSERT_NE(meters[kind], nullptr) << kind;
        meters[kind]->setPosition(160, meterY[kind]);
        scene->addChild(meters[kind]);
    }

    SkillNumMeter* marks = SkillNumMeter::create(3, 1);
    ASSERT_NE(marks, nullptr);
    marks->setPosition(40, 375);
    scene->addChild(marks);

    ExpLabel* exp = ExpLabel::create(1000, 150);
    ASSERT_NE(exp, nullptr);
    exp->setPosition(200, 375);
    scene->addChild(exp);

    MenuItemImageEx* close = MenuItemImageEx::create("Box_CloseBtn.png", [](eng::Ref*) {});
    LabelOnBtn* send = LabelOnBtn::create("Box_SendBtn.png", "SEND", [](eng::Ref*) {});
    SettingBtn* sound = SettingBtn::create([](eng::Ref*) {}, "Sound", "Icon_Sound_On.png");
    SettingBtn* review = SettingBtn::create([](eng::Ref*) {}, "Review", nullptr);
    SettingBtn* off = SettingBtn::create([](eng::Ref*) {}, "Disabled", nullptr);
    ASSERT_TRUE(close && send && sound && review && off);
    close->setPosition(85, 320);
    send->setPosition(235, 320);
    sound->setPosition(160, 255);
    review->setPosition(160, 195);
    off->setPosition(160, 135);
    off->setEnabled(false);
    eng::Menu* menu = eng::Menu::create({close, send, sound, review, off});
    menu->setPosition(0, 0);
    scene->addChild(menu);

    eng::Node* effectArea = eng::Node::create();
    effectArea->setContentSize(eng::Size(320, 100));
    scene->addChild(effectArea);
    EffectMagicCircle* circle = EffectMagicCircle::create();
    ASSERT_NE(circle, nullptr);
    effectArea->addChild(circle);

    eng::Director::getInstance()->runWithScene(scene);
    frames(1);
    circle->effectInCenter();
    step(0.275);  // the middle of the sixth of eleven frames

    auto renderer = eng::Renderer::createOffscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
    renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
    scene->visit(*renderer, eng::AffineTransform::identity());
    renderer->flush();
    const std::string shot = dataDir() + "widgets.png";
    ASSERT_TRUE(renderer->saveFrameAsPNG(shot));
    EXPECT_TRUE(std::filesystem::file_size(shot) > 1000);
    const std::filesystem::path outDir = std::filesystem::path(EMBERVALE_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(outDir);
    renderer->saveFrameAsPNG((outDir / "hud_widgets.png").string());
    eng::SurfacePtr frame = renderer->readPixels();
    ASSERT_NE(frame, nullptr);
    SDL_Surface* s = frame.get();

    // Every widget left ink where it stands.
    EXPECT_GT(inkShare(s, worldBox(hud)), 0.5f) << "HUD box";
    EXPECT_GT(inkShare(s, worldBox(marks->getChildByTag(1))), 0.2f) << "skill marks";
    EXPECT_GT(inkShare(s, worldBox(exp)), 0.1f) << "counting label";
    for (eng::Node* button : {static_cast<eng::Node*>(close), static_cast<eng::Node*>(send),
                              static_cast<eng::Node*>(sound), static_cast<eng::Node*>(review),
                              static_cast<eng::Node*>(off)}) {
        EXPECT_GT(inkShare(s, worldBox(button)), 0.5f) << "button at y " << button->getPositionY();
    }
    const eng::Rect circleBox = worldBox(circle);
    EXPECT_GT(inkShare(s, circleBox), 0.05f) << "effect frame";
    EXPECT_TRUE(circle->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance()->findSpriteFrame("magicCircle_5.png")));

    // Each meter at 40 % (the HUD's hit points too): the filled part differs from the empty
    // part of the same bar.
    auto* hpMeter = hud->getChildByTag(3);
    ASSERT_NE(hpMeter, nullptr);
    for (eng::Node* meter : {static_cast<eng::Node*>(meters[0]), static_cast<eng::Node*>(meters[1]),
                             static_cast<eng::Node*>(meters[2]), static_cast<eng::Node*>(meters[3]), hpMeter}) {
        const float w = meter->getContentSize().width;
        const eng::Vec2 centre = meter->convertToWorldSpace(eng::Vec2(0, 0));
        const float left = centre.x - 0.5f * w;
        const eng::Color4B filled = pixel(s, left + 0.2f * w, centre.y);
        const eng::Color4B empty = pixel(s, left + 0.7f * w, centre.y);
        EXPECT_GT(distance(filled, empty), 60) << "meter at y " << centre.y;
    }

    // The disabled button is the enabled picture tinted grey: darker at the same spot.
    const float probeX = 160 + 0.4f * review->getContentSize().width;
    const eng::Color4B lit = pixel(s, probeX, 195);
    const eng::Color4B grey = pixel(s, probeX, 135);
    EXPECT_GT(lit.r + lit.g + lit.b, grey.r + grey.g + grey.b + 60);
    EXPECT_NEAR(grey.r, lit.r * 155 / 255, 12);
}

}  // namespace
