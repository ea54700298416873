// The desktop's back key: the host's exit advert is a quit prompt. In battle the field stands
// still under it and runs on after CANCEL; in the hub CANCEL leaves the player on the same tab;
// OK ends the program's main loop, and the real program then exits cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "bridge/HostKit.h"
#include "data/LocalizedString.h"
#include "desktop/app/QuitPrompt.h"
#include "desktop/host/DesktopHost.h"
#include "engine/base/Platform.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/MenuScene.h"
#include "menu/TarnAlertView.h"
#include "support/CommandRun.h"
#include "support/MenuFixture.h"
#include "support/TestFiles.h"

namespace {

using embervale::desktop::DesktopHost;
using embervale::desktop::QuitPrompt;

// Runs the prompt inside the test process on a host of its own. The quit request is read and
// cleared through static calls, so it belongs to the process and not to one fixture.
class QuitPromptTest : public testsupport::MenuFixture {
  protected:
    // The prompt is attached to the host before that host is installed, and the request is cleared
    // last, so each test starts with none pending.
    void SetUp() override {
        MenuFixture::SetUp();
        QuitPrompt::attachTo(host_);
        HostKit::install(&host_);
        QuitPrompt::clearQuitRequest();
    }
    // Cleared here too, or a test that stopped right after OK would leave its request to whatever
    // runs next in this process.
    void TearDown() override {
        QuitPrompt::clearQuitRequest();
        MenuFixture::TearDown();
    }

    /// Escape in the window: the device back key.
    void back() {
        // The key goes straight to the dispatcher, with no window event; the frame after it lets
        // the scene act on it before a test looks for the prompt.
        eng::Director::getInstance()->getKeypadDispatcher()->backClicked();
        frames(1);
    }
    // Null when the running scene has no direct child with the tag, which is how the tests see
    // that CANCEL took the prompt away.
    static QuitPrompt* prompt() {
        return dynamic_cast<QuitPrompt*>(
            eng::Director::getInstance()->getRunningScene()->getChildByTag(QuitPrompt::kTag));
    }
    /// The prompt's alert, opened: its message and both buttons checked.
    TarnAlertView* promptAlert() {
        // Null stands for no prompt or no alert, so callers assert on the result before they
        // answer it. A wrong text or a missing button fails the test but still returns the alert.
        QuitPrompt* p = prompt();
        if (!p) return nullptr;
        TarnAlertView* alert = openAlert(p);
        if (!alert) return nullptr;
        EXPECT_EQ(alertText(alert), LocalizedString("QUIT_PROMPT", nullptr));
        eng::Node* menu = alert->getChildByTag(TarnAlertView::kPictureTag)
                              ->getChildByTag(TarnAlertView::kMenuTag);
        EXPECT_NE(menu->getChildByTag(TarnAlertView::kOkButtonTag), nullptr);
        EXPECT_NE(menu->getChildByTag(TarnAlertView::kCancelButtonTag), nullptr);
        return alert;
    }

    DesktopHost host_;
};

TEST_F(QuitPromptTest, InBattleTheFieldStandsStillUnderThePromptAndRunsOnAfterCancel) {
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    step(1.0);
    MapTexture* map = scene->getmapTex();
    // The field scrolls towards negative y. It must be moving already, or standing still under the
    // prompt would prove nothing.
    const float before = map->getPositionY();
    ASSERT_LT(before, -100) << "the field scrolls";

    back();
    TarnAlertView* alert = promptAlert();
    ASSERT_NE(alert, nullptr);
    // Read only once the alert is open, so movement before that does not count against the freeze.
    const float frozenAt = map->getPositionY();
    const float heroX = scene->getplayer()->getPositionX();
    step(1.0);
    EXPECT_EQ(map->getPositionY(), frozenAt) << "the field stands still while the prompt shows";
    // Neither a drag nor a second back key gets through: the hero stays, one prompt.
    drag(eng::Vec2(160, 100), eng::Vec2(260, 100));
    EXPECT_EQ(scene->getplayer()->getPositionX(), heroX);
    back();
    EXPECT_EQ(alertMessages().size(), 1u);

    answerAlert(alert, TarnAlertView::kCancelButtonTag);
    frames(2);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(QuitPrompt::quitRequested());
    EXPECT_FALSE(scene->getisGameStop());
    // Read after CANCEL has had its two frames, so the distance below covers the half second
    // alone: 264 * 0.5 = 132 units further down.
    const float resumedAt = map->getPositionY();
    step(0.5);
    EXPECT_NEAR(map->getPositionY(), resumedAt - 132, 2) << "264 units a second again";
}

TEST_F(QuitPromptTest, AFieldPausedBeforeThePromptStaysPausedAfterCancel) {
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    step(0.5);
    // The game is stopped before the prompt comes up, so CANCEL has to bring back the state it
    // found and not simply start the field.
    scene->pauseGame();
    const float y = scene->getmapTex()->getPositionY();
    back();
    TarnAlertView* alert = promptAlert();
    ASSERT_NE(alert, nullptr);
    answerAlert(alert, TarnAlertView::kCancelButtonTag);
    step(0.5);
    EXPECT_TRUE(scene->getisGameStop());
    EXPECT_EQ(scene->getmapTex()->getPositionY(), y)
        << "CANCEL does not resume what the player paused";
}

TEST_F(QuitPromptTest, InTheHubCancelKeepsTheTabAndOkAsksTheProgramToEnd) {
    struct Case {
        eng::LanguageType language;
        const char* text;
    };
    for (const Case& c : {Case{eng::LanguageType::English, "Quit Embervale?"},
                          Case{eng::LanguageType::Japanese, "Embervaleを終了しますか？"}}) {
        SCOPED_TRACE(c.text);
        eng::platform::setCurrentLanguage(c.language);
        // The strings are reset after the language changes and before the hub is built, so that
        // both the hub and the prompt look them up in the new language.
        resetLocalizedStrings();
        MenuScene* menu = startHub();
        ASSERT_NE(menu, nullptr);
        const int state = menu->getLayerState();

        back();
        TarnAlertView* alert = promptAlert();
        ASSERT_NE(alert, nullptr);
        // promptAlert() compares with the same string table the prompt uses; the literal text
        // shows that the table really gave this language.
        EXPECT_EQ(alertText(alert), c.text);
        answerAlert(alert, TarnAlertView::kCancelButtonTag);
        frames(2);
        EXPECT_EQ(prompt(), nullptr);
        // The same scene object with the same layer state: the hub was neither left nor rebuilt.
        EXPECT_EQ(hub(), menu);
        EXPECT_EQ(menu->getLayerState(), state);
        EXPECT_FALSE(QuitPrompt::quitRequested());

        back();
        alert = promptAlert();
        ASSERT_NE(alert, nullptr);
        answerAlert(alert, TarnAlertView::kOkButtonTag);
        // OK only raises the request, so the test process runs on. It is cleared at once because
        // the next language's pass expects none after its CANCEL.
        EXPECT_TRUE(QuitPrompt::quitRequested());
        QuitPrompt::clearQuitRequest();
    }
    resetLocalizedStrings();
}

// The real program: Escape at 3 s, OK on the prompt, and it ends at once with exit code 0, its
// database in place, long before the 30 s it was given.
TEST_F(QuitPromptTest, OkEndsTheProgramCleanly) {
    const std::string script = dataDir() + "quit.txt";
    // The tap comes a second after the back key, when the prompt is up, and lands on its OK
    // button.
    testsupport::writeText(script, "3 back\n4 tap 230 232\n");
    const std::string command =
        std::string("SDL_AUDIODRIVER=dummy ") + EMBERVALE_BINARY_DIR +
        "/desktop/embervale --headless --seconds 30 --start stage:0 --seed 5 --data-dir " +
        dataDir() + "run/ --script " + script + " --log " + dataDir() + "run.log 2>&1";
    const testsupport::CommandRun run = testsupport::runCommand(command);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string log = testsupport::readText(dataDir() + "run.log");
    // Exit code 0 alone would also fit a run that used up its 30 s; this line shows that OK was
    // what ended it.
    EXPECT_NE(log.find("Quit prompt: OK"), std::string::npos) << log;
    // OK at 4 s and 60 frames a second makes about 240 frames; the open-ended match takes 240 to
    // 249, while the full 30 s would give 1800.
    EXPECT_NE(log.find("headless: 24"), std::string::npos) << "ended on the frame after OK:\n"
                                                           << log;
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "run/new.db"));
}

}  // namespace
