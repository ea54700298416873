// Every text of both language files shown in the real alert, with the real picture, buttons and
// font: the wrapped message stays inside the picture and ends above the buttons with clear rows
// between their ink, however long it is, and its wrapped lines come out even. A text that fits at
// the alert's scale keeps it; a longer one shrinks instead of running under the buttons or past the
// frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "data/LocalizedString.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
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

// Rows of pixels (two per design unit) left clear between the message and the buttons.
constexpr int kClearRows = 12;

struct TextLayoutLines {
    size_t count = 0;
    bool even = true;
    std::string report;
};

// The message's lines, grouped into the paragraphs of its text (split at '\n'): a paragraph
// wrapped to two lines or more is even when its last line is at least a third of its widest.
TextLayoutLines linesOf(const eng::LabelBMFont& label) {
    const eng::TextLayoutResult& layout = label.getLayout();
    TextLayoutLines out;
    out.count = layout.lines.size();
    auto letters = [](const std::u32string& s) {
        std::u32string kept;
        for (char32_t c : s)
            if (c != U' ' && c != U'\n') kept += c;
        return kept;
    };
    std::vector<std::u32string> paragraphs;
    std::u32string current;
    for (char32_t c : eng::TextLayout::decodeUtf8(label.getString())) {
        if (c == U'\n') {
            paragraphs.push_back(letters(current));
            current.clear();
        } else {
            current += c;
        }
    }
    paragraphs.push_back(letters(current));
    size_t line = 0;
    for (const std::u32string& paragraph : paragraphs) {
        std::u32string seen;
        const size_t first = line;
        while (line < layout.lines.size() && seen.size() < paragraph.size())
            seen += letters(layout.lines[line++]);
        if (paragraph.empty() && line < layout.lines.size() && layout.lines[line].empty()) ++line;
        if (line - first < 2) continue;
        float widest = 0;
        for (size_t i = first; i < line; ++i) widest = std::max(widest, layout.lineWidths[i]);
        const float last = layout.lineWidths[line - 1];
        if (last * 3 < widest) {
            out.even = false;
            out.report += "a paragraph's last line is " + std::to_string(last) + " of " +
                          std::to_string(widest) + " units; ";
        }
    }
    return out;
}

eng::SurfacePtr drawn(eng::Renderer& renderer) {
    renderer.beginFrame(eng::Color4B(0, 0, 0, 255));
    eng::Director::getInstance()->getRunningScene()->visit(renderer,
                                                           eng::AffineTransform::identity());
    renderer.flush();
    return renderer.readPixels();
}

uint32_t at(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// The rows (top down) where `with` differs from `without` inside the picture's columns.
std::vector<int> inkRows(SDL_Surface* with, SDL_Surface* without, const eng::Rect& picture) {
    std::vector<int> rows;
    const int x0 = static_cast<int>(picture.getMinX() * 2),
              x1 = static_cast<int>(picture.getMaxX() * 2);
    const int y0 = static_cast<int>((568 - picture.getMaxY()) * 2);
    const int y1 = static_cast<int>((568 - picture.getMinY()) * 2);
    for (int y = std::max(0, y0); y < std::min(with->h, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(with->w, x1); ++x) {
            if (at(with, x, y) != at(without, x, y)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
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

// Drawn with the real pictures: between the lowest row of the message's ink and the top of the
// buttons' ink there are clear rows, for every text however many lines it wraps to, and a
// wrapped paragraph's last line is not a stub of a word or two characters left alone.
TEST_F(AlertFitTest, EveryTextIsDrawnClearOfTheButtonsWithItsLinesEven) {
    auto renderer = eng::Renderer::createOffscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
    int fiveLines = 0;
    for (const char* file : {"Localized_ja", "Localized_en"}) {
        auto data = eng::FileUtils::getInstance()->getFileData(file);
        ASSERT_TRUE(data.has_value()) << file;
        for (const auto& [key, text] : parseLocalizedEntries(*data)) {
            for (int type : {0, 1}) {
                SCOPED_TRACE(std::string(file) + " " + key + " type " + std::to_string(type));
                Shown s = show(text, type);
                ASSERT_NE(s.message, nullptr);
                const TextLayoutLines lines = linesOf(*s.message);
                if (lines.count >= 5) ++fiveLines;
                EXPECT_TRUE(lines.even) << lines.report;

                eng::Node* picture = s.alert->getChildByTag(TarnAlertView::kPictureTag);
                eng::Node* menu = picture->getChildByTag(TarnAlertView::kMenuTag);
                const eng::Rect box = worldBox(picture);
                menu->setVisible(false);
                eng::SurfacePtr messageOnly = drawn(*renderer);
                s.message->setVisible(false);
                eng::SurfacePtr neither = drawn(*renderer);
                menu->setVisible(true);
                eng::SurfacePtr buttonsOnly = drawn(*renderer);
                ASSERT_TRUE(messageOnly && neither && buttonsOnly);
                const auto text = inkRows(messageOnly.get(), neither.get(), box);
                const auto buttons = inkRows(buttonsOnly.get(), neither.get(), box);
                ASSERT_FALSE(text.empty());
                ASSERT_FALSE(buttons.empty());
                const int gap = buttons.front() - text.back() - 1;
                EXPECT_GE(gap, kClearRows) << "the message's ink nearly touches the buttons";
                s.alert->removeFromParent();
            }
        }
    }
    EXPECT_GT(fiveLines, 0) << "the walk holds texts of five lines";
}

}  // namespace
