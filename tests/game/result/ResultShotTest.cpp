// The tallied result screen drawn headless with the real pictures and fonts: a record, a
// level-up and eleven found weapons in three rows above the two buttons. The PNG goes to
// test-output/ in the build directory for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ResultTestSupport.h"
#include "actors/ResultLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Pixel of the frame at design point p (y up); the frame is drawn at 2 pixels per unit.
eng::Color4B pixel(SDL_Surface* s, eng::Vec2 p) {
    const int px = static_cast<int>(p.x * 2), py = static_cast<int>((568 - p.y) * 2);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

int difference(eng::Color4B a, eng::Color4B b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class ResultShotTest : public resulttest::ResultFixture {};

TEST_F(ResultShotTest, TheTalliedBoxShowsItsLinesElevenWeaponsAndBothButtons) {
    resulttest::RunTotals run{.stage = 2, .gold = 4321, .exp = 100, .monsters = 12};
    for (int id = 1; id <= 11; ++id) run.weapons.push_back(std::to_string(id));
    ASSERT_NE(finishRun(run), nullptr);
    step(1.0);  // the experience label has finished counting

    auto renderer = eng::Renderer::createOffscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
    renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
    eng::Director::getInstance()->getRunningScene()->visit(*renderer, eng::AffineTransform::identity());
    renderer->flush();
    const std::filesystem::path outDir = std::filesystem::path(EMBERVALE_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(outDir);
    ASSERT_TRUE(renderer->saveFrameAsPNG((outDir / "result_screen.png").string()));
    eng::SurfacePtr frame = renderer->readPixels();
    ASSERT_NE(frame, nullptr);
    SDL_Surface* s = frame.get();

    // The box's own colour, right of the third row's only icon.
    eng::Sprite* panel = box();
    const eng::Size bs = panel->getContentSize();
    const auto frames = weaponFrames();
    ASSERT_EQ(frames.size(), 11u);
    const eng::Vec2 empty = panel->convertToWorldSpace(eng::Vec2(0.8f * bs.width, frames[10]->getPositionY()));
    const eng::Color4B ground = pixel(s, empty);
    // Every icon frame and both buttons stand out from it.
    for (size_t i = 0; i < frames.size(); ++i) {
        const eng::Vec2 centre = panel->convertToWorldSpace(frames[i]->getPosition());
        EXPECT_GT(difference(pixel(s, centre), ground), 60) << "weapon icon " << i;
    }
    eng::Node* menu = boxChild(ResultLayer::kTagMenu);
    for (int tag : {ResultLayer::kTagHomeBtn, ResultLayer::kTagTweetBtn}) {
        eng::Node* button = menu->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        const eng::Vec2 centre = menu->convertToWorldSpace(button->getPosition());
        EXPECT_GT(difference(pixel(s, centre), ground), 60) << "button " << tag;
    }
}

}  // namespace
