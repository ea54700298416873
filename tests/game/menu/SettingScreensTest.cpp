// The settings tab on the real seeded database: the list per platform (its first button opens
// the treasure screen), the sound toggles applied and stored at once, the leaderboards through
// the desktop's local board, and the "other" links (per language and platform) opened through
// the desktop opener, recorded by a stand-in program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/LocalizedString.h"
#include "data/GameModel.h"
#include "desktop/host/ChildProcess.h"
#include "desktop/host/UrlOpener.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Notice.h"
#include "menu/MenuScene.h"
#include "menu/SettingBtn.h"
#include "menu/SettingLayer.h"
#include "menu/SettingListLayer.h"
#include "menu/SettingOtherLayer.h"
#include "menu/SettingScoreLayer.h"
#include "menu/SettingSoundLayer.h"
#include "menu/TabBtn.h"
#include "support/MenuFixture.h"
#include "support/TestFiles.h"

namespace {

using embervale::desktop::ChildProcess;
using embervale::desktop::UrlOpener;
using eng::LanguageType;
using eng::TargetPlatform;
using testsupport::MenuFixture;

// Everything the screens send outside the process ends up in files in the test's data directory:
// links in opened.txt, messages in game.log. The tests press buttons and read those files back
// through opened() and log(). The opener program, the log target, the log level and the settings
// are global, so TearDown resets each of them for the next test.
class SettingScreensTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A stored value of 0 makes the start tab put a veil over the hub that blocks its buttons.
        // With 7 there is no veil, so the tabs react to taps.
        GameModel::setSPValue("Tutorial", 7);
        GameSettings::getInstance().resetToDefaults();
        opened_ = dataDir() + "opened.txt";
        const std::string recorder = dataDir() + "bin-opener.sh";
        // The script appends one line per argument, so several links opened in one test pile up in
        // the order they were opened. The stream is a temporary that closes at the end of the
        // statement, so the script is complete on disk before it is made executable and run.
        std::ofstream(recorder) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                                << opened_ << "'\n";
        ::chmod(recorder.c_str(), 0755);
        UrlOpener::setProgram(recorder);
        logPath_ = dataDir() + "game.log";
        eng::setLogFile(logPath_);
    }
    void TearDown() override {
        // Openers run as separate processes. They are waited for first, so none is still writing
        // to opened.txt while the settings are reset and the base fixture goes down.
        ChildProcess::waitForAll();
        eng::setLogFile("");
        // The link test raises the level to Debug; without this line the tests after it would log
        // at that level too.
        eng::setLogLevel(eng::LogLevel::Info);
        UrlOpener::setProgram("");
        GameSettings::getInstance().resetToDefaults();
        MenuFixture::TearDown();
    }

    // Starts a hub only if there is none, so a test can call this repeatedly to move between
    // screens of one hub. The cast gives null when the hub shows a screen of another class, which
    // is why callers assert on the result before using it.
    template <class Screen>
    Screen* open(layerState state) {
        if (!hub()) startHub();
        hub()->swithLayer(state);
        frames(1);
        return dynamic_cast<Screen*>(hub()->getModalLayer());
    }
    // Gives null if the screen has no child with this tag or the child is not a menu. tagsOf() and
    // buttonOf() use the result directly, so they may only be called on screens that carry such a
    // menu.
    eng::Menu* menuOf(eng::Node* screen) const {
        return dynamic_cast<eng::Menu*>(screen->getChildByTag(SettingListLayer::kTagMenu));
    }
    // The buttons' tags, top to bottom.
    std::vector<int> tagsOf(eng::Node* screen) const {
        // The order is that of the menu's child list. The list test ties that order to the screen
        // by checking that child k sits at the k-th place from the top.
        std::vector<int> tags;
        for (const auto& child : menuOf(screen)->getChildren()) tags.push_back(child->getTag());
        return tags;
    }
    // Looks only among the direct children of the menu. A button left out for the current language
    // or platform, such as tag 4 in English, is not found this way.
    eng::Node* buttonOf(eng::Node* screen, int tag) const {
        return menuOf(screen)->getChildByTag(tag);
    }
    // Reads the caption from the item selected at the moment, not from the toggle itself, so the
    // same call gives a different text after a press.
    static std::string shownCaption(eng::MenuItemToggle* toggle) {
        return labelText(toggle->selectedItem()->getChildByTag(SettingBtn::kCaptionTag));
    }
    // The record is complete only once the opener processes have ended, so the wait has to come
    // before the read.
    std::string opened() {
        ChildProcess::waitForAll();
        return testsupport::readText(opened_);
    }
    // Points the logger away from the file while it is read and back to it afterwards, so the text
    // does not come from a file that is being written to at the same time.
    std::string log() {
        eng::setLogFile("");
        const std::string text = testsupport::readText(logPath_);
        eng::setLogFile(logPath_);
        return text;
    }

    std::string opened_, logPath_;
};

struct ListCase {
    TargetPlatform platform;
    // Expected tags in child order; tagsOf() is compared with the whole vector, so an extra,
    // missing or swapped button fails.
    std::vector<int> tags;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the parameter of
// a failed case; otherwise it would print the bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << "platform " << static_cast<int>(c.platform);
}

class SettingListTest : public SettingScreensTest,
                        public ::testing::WithParamInterface<ListCase> {};

TEST_P(SettingListTest, TheListHasFourButtonsOnAndroidAndTheDesktopAndFiveOnIos) {
    const ListCase c = GetParam();
    // Has to come before the hub is started, so that the list is built for the platform of this
    // case.
    eng::platform::setTargetPlatform(c.platform);
    startHub();
    tapNode(tab(kTabBtnSetting));
    auto* list = dynamic_cast<SettingLayer*>(hub()->getModalLayer());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(tagsOf(list), c.tags);
    const float b = SettingListLayer::buttonHeight();
    // With a height of 0 the position formula below would hold for buttons stacked on one spot at
    // y 498, and the loop would prove nothing.
    ASSERT_GT(b, 0);
    int k = 0;
    for (const auto& child : menuOf(list)->getChildren()) {
        EXPECT_FLOAT_EQ(child->getPositionX(), 160) << k;
        // Starting at 568 - 70 = 498, each button takes one height b and is placed half a height
        // below its upper edge. With b = 60 the first three would be at 468, 408 and 348.
        EXPECT_FLOAT_EQ(child->getPositionY(), 568 - 70 - b * k - 0.5f * b) << k;
        ++k;
    }
    // "Other" is always last.
    EXPECT_EQ(labelText(menuOf(list)->getChildren().back()->getChildByTag(SettingBtn::kCaptionTag)),
              LocalizedString("SETTING_OTHER"));
}

// The desktop shares the Android list. Both iOS platforms add tag 6 between 5 and 7, so the last
// button moves down one place there.
INSTANTIATE_TEST_SUITE_P(Platforms, SettingListTest,
                         ::testing::Values(ListCase{TargetPlatform::Desktop, {3, 4, 5, 7}},
                                           ListCase{TargetPlatform::Android, {3, 4, 5, 7}},
                                           ListCase{TargetPlatform::IPhone, {3, 4, 5, 6, 7}},
                                           ListCase{TargetPlatform::IPad, {3, 4, 5, 6, 7}}));

TEST_F(SettingScreensTest, EachListButtonOpensItsScreenAndTheFirstOneTheTreasureScreen) {
    struct Case {
        int tag;
        layerState state;
        const char* screen;
    };
    for (const Case c :
         {Case{SettingLayer::kBtnTreasure, kLayerStateTreasure, "SettingTeasureLayer"},
          Case{SettingLayer::kBtnSound, kLayerStateSound, "SettingSoundLayer"},
          Case{SettingLayer::kBtnScore, kLayerStateScore, "SettingScoreLayer"},
          Case{SettingLayer::kBtnOther, kLayerStateOther, "SettingOtherLayer"}}) {
        // The tap at the end of each pass leaves the hub on another screen, so the list has to be
        // opened again and its buttons looked up anew.
        auto* list = open<SettingLayer>(kLayerStateSetting);
        ASSERT_NE(list, nullptr);
        tapNode(buttonOf(list, c.tag));
        EXPECT_EQ(hub()->getLayerState(), c.state) << c.screen;
        // Only the newest tab event counts, as opening the list also switches the screen. The
        // names are compared as text, so "SettingTeasureLayer" must keep exactly this spelling.
        EXPECT_EQ(eventsNamed("tab").back().value("screen", ""), c.screen);
    }
    // Each screen showed the banner once it was up and hid it when it went.
    const auto banners = eventsNamed("banner");
    // The loop leaves several screens behind, so more than one banner event is expected. This also
    // makes back() below valid.
    ASSERT_GE(banners.size(), 2u);
    // The last screen opened is still up, so the latest event must be the one that shows the
    // banner, not one that hides it. An event without a height would count as 0 and fail.
    EXPECT_EQ(banners.back().value("height", 0.0), 100.0);
}

TEST_F(SettingScreensTest, MusicOffOpensOnOffAndAPressTurnsItOnAtOnce) {
    // Stored flags and engine volumes are set to the same state, music off and effects on, so the
    // start is the same whichever of the two the toggles take their first state from.
    GameModel::setSPValue("BGM", 0);
    GameModel::setSPValue("SE", 1);
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(0.0f);
    eng::AudioEngine::getInstance()->setEffectsVolume(1.0f);
    auto* sound = open<SettingSoundLayer>(kLayerStateSound);
    ASSERT_NE(sound, nullptr);
    auto* music =
        dynamic_cast<eng::MenuItemToggle*>(buttonOf(sound, SettingSoundLayer::kTagBgmToggle));
    auto* effects =
        dynamic_cast<eng::MenuItemToggle*>(buttonOf(sound, SettingSoundLayer::kTagSeToggle));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    // Index 0 is the "off" item and index 1 the "on" item, so the index equals the stored flag.
    EXPECT_EQ(music->getSelectedIndex(), 0u);
    EXPECT_EQ(shownCaption(music), LocalizedString("SETTING_SOUND_BGM_OFF"));
    EXPECT_EQ(shownCaption(effects), LocalizedString("SETTING_SOUND_SE_ON"));

    tapNode(music);
    EXPECT_EQ(shownCaption(music), LocalizedString("SETTING_SOUND_BGM_ON"));
    // One press has to reach three places: the caption, the volume of the running engine and the
    // stored flag. Missing the engine would delay the change, missing the flag would lose it on
    // the next visit.
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(GameModel::getSPValue("BGM"), 1);

    // Effects off: the click of this press is already silent.
    tapNode(effects);
    EXPECT_EQ(shownCaption(effects), LocalizedString("SETTING_SOUND_SE_OFF"));
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 0.0f);
    EXPECT_EQ(GameModel::getSPValue("SE"), 0);
    const auto sounds = eventsNamed("sound");
    ASSERT_FALSE(sounds.empty());
    // The click is still recorded as a sound event although it cannot be heard; only its volume
    // tells that the effects were switched off before it was played.
    EXPECT_EQ(sounds.back().value("file", ""), "System_BtnPush.wav");
    // The fallback of -1 keeps an event without a volume from passing as a silent one.
    EXPECT_EQ(sounds.back().value("volume", -1.0), 0.0);

    // A screen built afresh reads the stored values.
    sound = open<SettingSoundLayer>(kLayerStateSound);
    // The toggles are looked up again because the earlier pointers belong to the previous screen.
    // Both indexes are now the reverse of the start: music went from 0 to 1, effects from 1 to 0.
    EXPECT_EQ(dynamic_cast<eng::MenuItemToggle*>(buttonOf(sound, SettingSoundLayer::kTagBgmToggle))
                  ->getSelectedIndex(),
              1u);
    EXPECT_EQ(dynamic_cast<eng::MenuItemToggle*>(buttonOf(sound, SettingSoundLayer::kTagSeToggle))
                  ->getSelectedIndex(),
              0u);
}

TEST_F(SettingScreensTest, LeaderboardButtonsShowTheirBoardsFromTheLocalFile) {
    GameController::sharedInstance()->postScore(1234, "embervale.distance");
    auto* scores = open<SettingScoreLayer>(kLayerStateScore);
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(tagsOf(scores), (std::vector<int>{3, 4, 5}));
    // Each board shows in an overlay titled with its button's caption; a tap anywhere closes
    // the first, Escape (the back key) the second and the third, and none reaches the screen.
    struct Shown {
        int tag;
        const char* title;
        std::string body;
        bool closeWithBack;
    };
    const Shown cases[] = {
        {3, "SETTING_SCORE_SCORE", "1. 1234", false},
        {4, "SETTING_SCORE_MONSTER", LocalizedString("NOTICE_NO_SCORES", nullptr), true},
        {5, "SETTING_SCORE_CLEAR", LocalizedString("NOTICE_NO_SCORES", nullptr), true},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.title);
        tapNode(buttonOf(scores, c.tag));
        frames(1);
        eng::Notice* panel = eng::Notice::currentPanel();
        ASSERT_NE(panel, nullptr);
        const std::string shown = panel->getText();
        EXPECT_EQ(shown.substr(0, shown.find('\n')), LocalizedString(c.title, nullptr));
        EXPECT_NE(shown.find(c.body), std::string::npos) << shown;
        EXPECT_EQ(shown.find("embervale."), std::string::npos) << "a board's id is not for players";
        const size_t before = eventsNamed("leaderboard").size();
        if (c.closeWithBack) {
            eng::Director::getInstance()->getKeypadDispatcher()->backClicked();
        } else {
            tapNode(buttonOf(scores, 5));  // over the next button: the overlay takes the tap
        }
        frames(1);
        EXPECT_EQ(eng::Notice::currentPanel(), nullptr);
        EXPECT_EQ(eventsNamed("leaderboard").size(), before);
        EXPECT_EQ(hub()->getLayerState(), kLayerStateScore) << "the back key only closed it";
    }
    std::vector<std::string> boards;
    for (const auto& e : eventsNamed("leaderboard")) boards.push_back(e.value("board", ""));
    EXPECT_EQ(boards, (std::vector<std::string>{"embervale.distance", "embervale.monsters",
                                                "embervale.clears"}));
    const std::string text = log();
    EXPECT_NE(text.find("Leaderboard embervale.distance:"), std::string::npos) << text;
    EXPECT_NE(text.find("1. 1234"), std::string::npos) << text;
    EXPECT_NE(text.find("Leaderboard embervale.clears: no scores yet"), std::string::npos) << text;
}

struct OtherCase {
    LanguageType language;
    TargetPlatform platform;
    std::vector<int> tags;
    // Whether the button can be seen and pressed; it is present in the menu in either case.
    bool lineShown;
};

void PrintTo(const OtherCase& c, std::ostream* os) {
    *os << "language " << static_cast<int>(c.language) << " platform "
        << static_cast<int>(c.platform);
}

class SettingOtherTest : public SettingScreensTest,
                         public ::testing::WithParamInterface<OtherCase> {};

TEST_P(SettingOtherTest, JapaneseDevicesGetTheAdvertWallAndOnlyIosInJapaneseGetsLine) {
    const OtherCase c = GetParam();
    // Language and platform both decide which buttons are built, so they are set before the screen
    // is opened.
    eng::platform::setCurrentLanguage(c.language);
    eng::platform::setTargetPlatform(c.platform);
    auto* other = open<SettingOtherLayer>(kLayerStateOther);
    ASSERT_NE(other, nullptr);
    // The number of tags also tells where the review button belongs at the end of this test: with
    // five tags it is at list position 2, with four, where tag 4 is missing, it moves up to
    // position 1.
    EXPECT_EQ(tagsOf(other), c.tags);
    // The button has to exist even where it is not offered: it is disabled and fully transparent
    // instead of being left out.
    auto* line = dynamic_cast<SettingBtn*>(buttonOf(other, SettingOtherLayer::kBtnLine));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->isEnabled(), c.lineShown);
    EXPECT_EQ(line->getOpacity(), c.lineShown ? 255 : 0);
    // The caption is a child node with an opacity of its own, so it is checked apart from the
    // button; otherwise its text could stay visible on an invisible button.
    EXPECT_EQ(line->getChildByTag(SettingBtn::kCaptionTag)->getOpacity(), c.lineShown ? 255 : 0);
    // The review button takes the place of the advert wall where there is none.
    EXPECT_EQ(buttonOf(other, SettingOtherLayer::kBtnReview)->getPositionY(),
              SettingListLayer::listPosition(c.tags.size() == 5 ? 2 : 1, 320).y);
}

// The first three rows and the fourth vary one condition at a time: Japanese without iOS and iOS
// without Japanese both hide the line button, and only the last row meets both. Tag 4 follows the
// language alone.
INSTANTIATE_TEST_SUITE_P(
    Devices, SettingOtherTest,
    ::testing::Values(
        OtherCase{LanguageType::Japanese, TargetPlatform::Android, {3, 4, 5, 6, 7}, false},
        OtherCase{LanguageType::Japanese, TargetPlatform::Desktop, {3, 4, 5, 6, 7}, false},
        OtherCase{LanguageType::English, TargetPlatform::Desktop, {3, 5, 6, 7}, false},
        OtherCase{LanguageType::English, TargetPlatform::IPhone, {3, 5, 6, 7}, false},
        OtherCase{LanguageType::Japanese, TargetPlatform::IPhone, {3, 4, 5, 6, 7}, true}));

TEST_F(SettingScreensTest, TheLinksOpenTheWebPageTheStoreAndAMailWithAnEncodedSubject) {
    const std::string version = GameController::sharedInstance()->getAppVersion();
    // An empty version would be found in any text, so the search for it in the log below would
    // pass without proving anything.
    ASSERT_FALSE(version.empty());
    // The version goes in unencoded, which fits as long as it holds only characters that the
    // encoding leaves alone, such as digits and dots.
    const std::string subject = "Android%20ver%20" + version + "%20Embervale";
    // Raised before the taps, so that messages logged at Debug level reach the file as well.
    eng::setLogLevel(eng::LogLevel::Debug);
    auto* other = open<SettingOtherLayer>(kLayerStateOther);
    ASSERT_NE(other, nullptr);
    // Four buttons are tapped but only three links are expected. The line button is disabled on
    // the desktop, so its tap must add nothing to the record.
    for (int tag : {SettingOtherLayer::kBtnWeb, SettingOtherLayer::kBtnReview,
                    SettingOtherLayer::kBtnBug, SettingOtherLayer::kBtnLine}) {
        tapNode(buttonOf(other, tag));
        ChildProcess::waitForAll();  // one opener at a time, so the record keeps their order
    }
    // As the script writes a line per argument, three lines for three links also show that each
    // link reached the opener as a single argument.
    EXPECT_EQ(opened(),
              "https://embervale.example/apps/?la=en\n"
              "https://play.google.com/store/apps/details?id=net.kestrel.embervale\n"
              "mailto:support@embervale.example?subject=" +
                  subject + "\n");
    const std::string text = log();
    // The words are searched as they are logged, so "reccomendApps" must keep this spelling.
    for (const std::string& line : {std::string("reccomendApps"), std::string("review"),
                                    std::string("bug"), version, subject}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(UrlEncode, EveryByteButLettersDigitsAndFourMarksIsEncoded) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // The encoding works on bytes, not characters: é is two bytes in UTF-8 and becomes %C3%A9. Hex
    // digits are upper case and always two, so a newline gives %0A and not %A.
    for (const Case c : {Case{"a b/é", "a%20b%2F%C3%A9"}, Case{"AZaz09-._~", "AZaz09-._~"},
                         Case{"1.2&cc=x\n", "1.2%26cc%3Dx%0A"}, Case{"", ""}}) {
        EXPECT_EQ(GameController::sharedInstance()->urlEncode(c.text), c.encoded) << c.text;
    }
}

TEST_F(SettingScreensTest, TheLineShareIsTheEncodedTextOnIosOnly) {
    eng::platform::setCurrentLanguage(LanguageType::Japanese);
    // The text has two blanks in a row and non-ASCII letters; both blanks must survive, as %20%20
    // in the link.
    GameSettings::getInstance().setLineShareText("遊ぼう  https://embervale.example/?la=ja");
    auto* other = open<SettingOtherLayer>(kLayerStateOther);
    ASSERT_NE(other, nullptr);
    // Called directly because the button is disabled on this platform and a tap would not get
    // through.
    other->line();  // the desktop counts as Android: nothing is opened
    // The screen stays as it was built, so the second call shows that line() asks for the platform
    // when it runs and not when the screen is created.
    eng::platform::setTargetPlatform(TargetPlatform::IPhone);
    other->line();
    // The desktop opener refuses line: links; the log names the one that was asked for.
    EXPECT_EQ(opened(), "");
    const std::string text = log();
    // Each Japanese character is three bytes in UTF-8, so the first one, 遊, becomes %E9%81%8A.
    const std::string expected =
        "line://msg/text/"
        "%E9%81%8A%E3%81%BC%E3%81%86%20%20https%3A%2F%2Fembervale.example%2F%3Fla%3Dja";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // First and last occurrence at the same place mean exactly one link, so the desktop call
    // logged none. The check before it is needed, as both searches would also agree if there were
    // no link at all.
    EXPECT_EQ(text.find("line://"), text.rfind("line://")) << "one LINE link only";
}

}  // namespace
