// Every text of both language files shown in the real alert, with the real picture, buttons and
// font: the wrapped message stays inside the picture and ends above the buttons, however long it
// is. A text that fits at the alert's scale keeps it; a longer one shrinks instead of running
// under the buttons or past the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/LocalizedString.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menu/TarnAlertView.h"
#include "support/HeadlessFixture.h"

namespace {

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

class AlertFitTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        eng::Scene* scene = eng::Scene::create();
        host_ = eng::Layer::create();
        scene->addChild(host_);
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    struct Shown {
        TarnAlertView* alert = nullptr;
        eng::LabelBMFont* message = nullptr;
    };
    /// The alert with `text`, its opening animation finished.
    Shown show(const std::string& text, int type) {
        GameController::sharedInstance()->showAlert(nullptr, nullptr, host_, text, type);
        Shown s;
        for (const auto& child : host_->getChildren()) {
            if (auto* a = dynamic_cast<TarnAlertView*>(child.get())) s.alert = a;
        }
        if (!s.alert) return s;
        step(0.5);
        for (const auto& child :
             s.alert->getChildByTag(TarnAlertView::kPictureTag)->getChildren()) {
            if (auto* l = dynamic_cast<eng::LabelBMFont*>(child.get())) s.message = l;
        }
        return s;
    }

    eng::Layer* host_ = nullptr;
};

TEST_F(AlertFitTest, EveryTextOfBothLanguagesFitsAboveTheButtons) {
    int shrunk = 0, texts = 0;
    for (const char* file : {"Localized_ja", "Localized_en"}) {
        auto data = eng::FileUtils::getInstance()->getFileData(file);
        ASSERT_TRUE(data.has_value()) << file;
        const auto entries = parseLocalizedEntries(*data);
        ASSERT_FALSE(entries.empty()) << file;
        for (const auto& [key, text] : entries) {
            for (int type : {0, 1}) {
                SCOPED_TRACE(std::string(file) + " " + key + " type " + std::to_string(type));
                Shown s = show(text, type);
                ASSERT_NE(s.alert, nullptr);
                ASSERT_NE(s.message, nullptr);
                ++texts;
                const eng::Rect picture =
                    worldBox(s.alert->getChildByTag(TarnAlertView::kPictureTag));
                const eng::Rect message = worldBox(s.message);
                float buttonsTop = picture.getMinY();
                auto* menu = s.alert->getChildByTag(TarnAlertView::kPictureTag)
                                 ->getChildByTag(TarnAlertView::kMenuTag);
                ASSERT_NE(menu, nullptr);
                for (const auto& button : menu->getChildren())
                    buttonsTop = std::max(buttonsTop, worldBox(button.get()).getMaxY());

                EXPECT_GE(message.getMinY(), buttonsTop) << "the text runs under the buttons";
                EXPECT_LE(message.getMaxY(), picture.getMaxY());
                EXPECT_GE(message.getMinX(), picture.getMinX());
                EXPECT_LE(message.getMaxX(), picture.getMaxX());
                EXPECT_LE(s.message->getScaleX(), 0.9f + 1e-5f);
                EXPECT_FLOAT_EQ(s.message->getScaleX(), s.message->getScaleY())
                    << "shrunk on both axes alike";
                if (s.message->getScaleX() < 0.9f - 1e-5f) ++shrunk;
                s.alert->removeFromParent();
            }
        }
    }
    EXPECT_GT(texts, 100);
    // Most texts are short and keep the alert's own scale; only the long ones shrink.
    EXPECT_LT(shrunk * 4, texts);
}

struct LongCase {
    const char* name;
    std::string text;
};

TEST_F(AlertFitTest, AShortTextKeepsItsScaleAndALongOneShrinksButStaysWrappedAcrossThePicture) {
    Shown shortOne = show("OK?", 1);
    ASSERT_NE(shortOne.message, nullptr);
    EXPECT_FLOAT_EQ(shortOne.message->getScale(), 0.9f);
    shortOne.alert->removeFromParent();

    std::string english, japanese;
    for (int i = 0; i < 40; ++i) english += "Level up your partner. ";
    for (int i = 0; i < 60; ++i) japanese += "パートナーをレベルアップ！";
    for (const LongCase& c : {LongCase{"english", english}, LongCase{"japanese", japanese}}) {
        SCOPED_TRACE(c.name);
        Shown s = show(c.text, 1);
        ASSERT_NE(s.message, nullptr);
        EXPECT_LT(s.message->getScale(), 0.9f);
        const eng::Rect picture = worldBox(s.alert->getChildByTag(TarnAlertView::kPictureTag));
        const eng::Rect message = worldBox(s.message);
        // The wrap widens as the label shrinks, so the lines still span about 0.72 of the
        // picture (0.8 at the scale of 0.9) instead of a narrow column.
        EXPECT_GT(message.size.width, 0.6f * picture.size.width);
        EXPECT_LE(message.size.width, 0.8f * picture.size.width);
        s.alert->removeFromParent();
    }
}

}  // namespace
