// The edit box driven by injected touches and keys: focus by tap, typing, maximum length in
// characters, delegate events in order, single line versus multi-line, and the desktop router
// that turns SDL keyboard events into those calls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WidgetTestUtil.h"
#include "desktop/app/TextInputRouter.h"
#include "desktop/app/WindowHost.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// Turns each callback into a string in one list, so a test can compare the kind, text and order of
// the events at once.
struct Recorder : EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        events.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Runs a scene with one edit box, 160 x 30 around (160, 340), so it covers x 80 to 240 and y 325
// to 355. Events land in recorder_ and keyboard requests in keyboard_.
class EditBoxTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        std::string assets = dataDir() + "assets";
        // The asset root, font, picture and default font must be in place before addBox(), since
        // creating a box whose picture is missing gives null.
        FileUtils::getInstance()->setAssetRoot(assets);
        testsupport::writeBoxFont(assets, "Test");
        widgettest::writePng(assets + "/HD/Box_EditBox.png", 30, 30,
                             [](int, int) { return Color4B(40, 40, 40, 255); });
        EditBox::setDefaultFontFile("Test.fnt");
        EditBox::setKeyboardHandler([this](EditBox* box) { keyboard_.push_back(box); });

        scene_ = Scene::create();
        // addBox() attaches the box to scene_, so the scene has to exist by now.
        box_ = addBox(Vec2(160, 340));
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        // The handler and the default font are static and would outlive this fixture; the handler
        // also holds its `this`.
        EditBox::setKeyboardHandler(nullptr);
        EditBox::setDefaultFontFile("");
        HeadlessFixture::TearDown();
        // Other tests write files under the same names, so nothing loaded here may stay cached.
        TextureCache::getInstance()->removeAllTextures();
        BMFontConfiguration::purgeCache();
    }

    // A 160 x 30 box centred at `centre`, at most 8 characters, the way a dialog asks for one.
    EditBox* addBox(Vec2 centre, Recorder* recorder = nullptr) {
        EditBox* box = EditBox::create(Size(160, 30), "Box_EditBox.png");
        EXPECT_NE(box, nullptr);
        box->setPosition(centre);
        box->setFont("HiraKakuProN-W3", 16);
        box->setFontColor(Color3B(255, 255, 255));
        box->setMaxLength(8);
        box->setInputMode(EditBox::InputMode::SingleLine);
        box->setReturnType(EditBox::KeyboardReturnType::Done);
        // A test with a second box passes its own recorder to keep the two event lists apart.
        box->setDelegate(recorder ? recorder : &recorder_);
        scene_->addChild(box, 1);
        return box;
    }

    // Plain pointers that own nothing; box_ lives as a child of the scene.
    Scene* scene_ = nullptr;
    EditBox* box_ = nullptr;
    Recorder recorder_;
    // The handler's arguments in order: a box when the keyboard is wanted for it, null when it is
    // put away.
    std::vector<EditBox*> keyboard_;
};

// The refused insert before the tap leaves no event. A deletion is reported as a change like an
// insertion, and the return key ends editing first, so "end" comes before "return".
TEST_F(EditBoxTest, TapTypeAndReturnTellTheDelegateInOrder) {
    EXPECT_FALSE(box_->isEditing());
    EXPECT_FALSE(box_->insertText("no"));  // not editing yet: ignored
    tap(Vec2(160, 340));
    EXPECT_TRUE(box_->isEditing());
    EXPECT_EQ(EditBox::getEditingBox(), box_);
    EXPECT_TRUE(box_->insertText("ab"));
    EXPECT_TRUE(box_->insertText("c"));
    EXPECT_TRUE(box_->deleteBackward());
    box_->returnKey();
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(EditBox::getEditingBox(), nullptr);
    EXPECT_EQ(box_->getText(), "ab");
    EXPECT_EQ(recorder_.events,
              (Events{"begin", "changed:ab", "changed:abc", "changed:ab", "end", "return"}));
    EXPECT_EQ(keyboard_, (std::vector<EditBox*>{box_, nullptr}));
    EXPECT_EQ(box_->getLabel()->getString(), "ab");
}

TEST_F(EditBoxTest, MaximumLengthCountsCharactersNotBytes) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The limit is the 8 set in addBox(). The mixed text keeps 3 letters and 5 kana; the last one
    // keeps its 4-byte character and 7 digits. That literal is split because a \x escape would
    // take the digits after it as part of its number.
    const Case cases[] = {
        {"あいうえおかきくけこ", "あいうえおかきく"},  // 10 characters of 3 bytes: 8 kept
        {"abcdefghij", "abcdefgh"},
        {"abcあいうえおかき", "abcあいうえお"},
        {"\xF0\x9F\x98\x80"
         "1234567890",
         "\xF0\x9F\x98\x80"
         "1234567"},  // a 4-byte character
    };
    for (const auto& c : cases) {
        box_->setText("");
        box_->beginEditing();
        // Drops the "begin" event, so the list below holds the one change and shows that the
        // refused "x" added nothing.
        recorder_.events.clear();
        EXPECT_TRUE(box_->insertText(c.typed));
        EXPECT_EQ(box_->getText(), c.kept) << c.typed;
        EXPECT_FALSE(box_->insertText("x"));  // full: nothing added, nothing reported
        EXPECT_EQ(recorder_.events, Events{std::string("changed:") + c.kept});
        box_->endEditing();
    }
    // Deleting takes a whole character off, however many bytes it has.
    box_->setText("あい");
    // The text shrinks from 6 bytes to 3 and then to 0; a third deletion finds nothing and returns
    // false.
    box_->beginEditing();
    EXPECT_TRUE(box_->deleteBackward());
    EXPECT_EQ(box_->getText(), "あ");
    EXPECT_TRUE(box_->deleteBackward());
    EXPECT_FALSE(box_->deleteBackward());
    EXPECT_EQ(box_->getText(), "");
    // setText obeys the limit too, and lowering the limit cuts the text.
    box_->setText("1234567890");
    EXPECT_EQ(box_->getText(), "12345678");
    box_->setMaxLength(3);
    EXPECT_EQ(box_->getText(), "123");
    // Zero means no limit: all ten characters stay.
    box_->setMaxLength(0);
    box_->setText("1234567890");
    EXPECT_EQ(box_->getText(), "1234567890");
}

TEST_F(EditBoxTest, TypedTextIsCleanedForTheBoxMode) {
    struct Case {
        EditBox::InputMode mode;
        std::string typed;
        std::string kept;
    };
    // Each case pairs a mode with what its filter leaves. Single line drops both kinds of line
    // break; Numeric drops the point that Decimal keeps. In the broken text only the bad bytes go,
    // so the "(" after one of them survives. "c" stands in its own literal because it is a hex
    // digit and would join the escape before it.
    const Case cases[] = {
        {EditBox::InputMode::SingleLine, "ab\ncd\r\te", "abcde"},
        {EditBox::InputMode::SingleLine, "a\xFF\xC3(b\xE3\x81", "a(b"},  // broken UTF-8 dropped
        {EditBox::InputMode::SingleLine,
         "\xC0\xAF"
         "c",
         "c"},  // overlong '/'
        {EditBox::InputMode::Numeric, "1a2.3", "123"},
        {EditBox::InputMode::Decimal, "1a2.3", "12.3"},
        {EditBox::InputMode::Any, "ab\ncd", "ab\ncd"},
    };
    for (const auto& c : cases) {
        // Without a limit, a shorter text can only come from the filter.
        box_->setMaxLength(0);
        box_->setText("");
        box_->setInputMode(c.mode);
        box_->beginEditing();
        box_->insertText(c.typed);
        EXPECT_EQ(box_->getText(), c.kept) << c.typed;
        box_->endEditing();
    }
}

// Here the return key is an ordinary edit: it reports a change, and neither "end" nor "return"
// follows.
TEST_F(EditBoxTest, ReturnKeyOnAMultiLineBoxStartsANewLine) {
    box_->setInputMode(EditBox::InputMode::Any);
    box_->beginEditing();
    box_->insertText("a");
    box_->returnKey();
    EXPECT_TRUE(box_->isEditing());
    EXPECT_EQ(box_->getText(), "a\n");
    EXPECT_EQ(recorder_.events, (Events{"begin", "changed:a", "changed:a\n"}));
}

TEST_F(EditBoxTest, FocusMovesBetweenBoxesAndATapElsewhereEndsEditing) {
    Recorder second;
    EditBox* other = addBox(Vec2(160, 200), &second);
    tap(Vec2(160, 340));
    // Inside the second box, which covers x 80 to 240 and y 185 to 215.
    tap(Vec2(100, 205));  // on the other box
    EXPECT_FALSE(box_->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_EQ(recorder_.events, (Events{"begin", "end"}));
    EXPECT_EQ(second.events, Events{"begin"});
    tap(Vec2(10, 10));  // nowhere
    EXPECT_EQ(EditBox::getEditingBox(), nullptr);
    EXPECT_EQ(second.events, (Events{"begin", "end"}));
    // The null between the two boxes shows that the first lets go of the keyboard before the
    // second asks for it.
    EXPECT_EQ(keyboard_, (std::vector<EditBox*>{box_, nullptr, other, nullptr}));
}

TEST_F(EditBoxTest, TouchMustStartAndEndOnTheBox) {
    // Sent by hand rather than with tap(), because this touch has to end away from where it began:
    // y 400 is above the box's top edge at 355.
    Director::getInstance()->getTouchDispatcher()->touchBegan(Vec2(160, 340));
    Director::getInstance()->getTouchDispatcher()->touchMoved(Vec2(160, 400));
    Director::getInstance()->getTouchDispatcher()->touchEnded(Vec2(160, 400));
    EXPECT_FALSE(box_->isEditing());
    tap(Vec2(160 + 81, 340));  // just right of the box (80 units each side of the centre)
    EXPECT_FALSE(box_->isEditing());
    box_->setTouchEnabled(false);
    tap(Vec2(160, 340));
    EXPECT_FALSE(box_->isEditing());
    box_->setTouchEnabled(true);
    // (239, 326) is one unit inside the right and bottom edges, the counterpart of the miss at x
    // 241.
    tap(Vec2(160 + 79, 340 - 14));
    EXPECT_TRUE(box_->isEditing());
}

// Removal counts as the end of editing: the delegate hears "end" but no "return", and the keyboard
// is put away.
TEST_F(EditBoxTest, BoxLeavingTheSceneWhileEditingLetsGoOfTheKeyboard) {
    tap(Vec2(160, 340));
    box_->removeFromParent();
    EXPECT_EQ(EditBox::getEditingBox(), nullptr);
    EXPECT_EQ(recorder_.events, (Events{"begin", "end"}));
    EXPECT_EQ(keyboard_.back(), nullptr);
    frames(2);  // the box is gone; nothing refers to it
}

// The label is only a view of the text: an empty box shows the placeholder in its own colour, and
// a password shows one star per character, two for these 6 bytes, while getText() stays the same.
// A 20 pixel line at size 16 is scaled by 16 / 20 = 0.8.
TEST_F(EditBoxTest, LabelShowsPlaceholderPasswordStarsAndTheFontColour) {
    box_->setPlaceHolder("ID");
    box_->setPlaceholderFontColor(Color3B(100, 100, 100));
    EXPECT_EQ(box_->getLabel()->getString(), "ID");
    EXPECT_EQ(box_->getLabel()->getColor(), Color3B(100, 100, 100));
    box_->setText("あい");
    EXPECT_EQ(box_->getLabel()->getString(), "あい");
    EXPECT_EQ(box_->getLabel()->getColor(), Color3B(255, 255, 255));
    box_->setInputFlag(EditBox::InputFlag::Password);
    EXPECT_EQ(box_->getLabel()->getString(), "**");
    EXPECT_EQ(box_->getText(), "あい");
    // The line is scaled to the font size: 16 units for a font whose line is 20 pixels.
    EXPECT_NEAR(box_->getLabel()->getContentSize().height * box_->getLabel()->getScaleY(), 16,
                0.01);
}

// A named picture that cannot be found fails the creation; an empty name asks for none and still
// gives a box.
TEST_F(EditBoxTest, MissingBackgroundPictureGivesNull) {
    EXPECT_EQ(EditBox::create(Size(100, 30), "NoSuchBox.png"), nullptr);
    EXPECT_NE(EditBox::create(Size(100, 30), ""), nullptr);  // no background asked for
}

// The event starts zeroed and the copy stops one byte short of the array, so the text always ends
// in a zero; longer text is cut.
SDL_Event textEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Sets just the type, key and modifiers; the other fields stay zero.
SDL_Event keyEvent(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// The router returns true for an event it used up and false for one the host may handle. That
// depends on both focus and key: Escape is refused while nobody edits, and the left arrow is
// refused even during editing.
TEST_F(EditBoxTest, DesktopKeyboardReachesTheEditingBoxOnly) {
    using embervale::desktop::routeTextInputEvent;
    // Nobody editing: the host keeps its keys (Escape stays the back key).
    EXPECT_FALSE(routeTextInputEvent(textEvent("a")));
    EXPECT_FALSE(routeTextInputEvent(keyEvent(SDLK_ESCAPE)));

    tap(Vec2(160, 340));
    EXPECT_TRUE(routeTextInputEvent(textEvent("あい")));
    EXPECT_TRUE(routeTextInputEvent(textEvent("x")));
    EXPECT_TRUE(routeTextInputEvent(keyEvent(SDLK_BACKSPACE)));
    EXPECT_FALSE(routeTextInputEvent(keyEvent(SDLK_LEFT)));  // not ours
    EXPECT_EQ(box_->getText(), "あい");
    EXPECT_TRUE(routeTextInputEvent(keyEvent(SDLK_RETURN)));
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(recorder_.events.back(), "return");

    // A second round of editing, because Return ended the first. Escape ends it as well, but the
    // last event is then "end", not "return".
    tap(Vec2(160, 340));
    EXPECT_TRUE(routeTextInputEvent(keyEvent(SDLK_ESCAPE)));  // puts the keyboard away
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(recorder_.events.back(), "end");
}

// Counts the back key presses that get past the text router.
class BackCounter : public Layer {
  public:
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// Positions are window pixels with y pointing down, unlike the scene's units.
SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The window host as the program sets it up: the router sees events first, so Escape while
// typing puts the keyboard away instead of acting as the back key.
TEST_F(EditBoxTest, WindowHostSendsClicksToTheBoxAndKeysToTheRouterFirst) {
    BackCounter* keys = createWithInit<BackCounter>();
    // The layer has to ask for keys, or the final count of 1 could not be reached.
    keys->setKeypadEnabled(true);
    scene_->addChild(keys);
    embervale::desktop::Options options;
    embervale::desktop::WindowHost host(options);
    // At two pixels per unit this window shows 320 x 568 units, so y 340 lies (568 - 340) * 2 =
    // 456 pixels from the top.
    host.setWindowSize(640, 1136);
    host.addEventHandler(embervale::desktop::routeTextInputEvent);

    // The box's centre (160, 340) is window pixel (320, 456) at two pixels per unit.
    host.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 456));
    host.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 320, 456));
    // An ASSERT, since the key checks below mean nothing unless the click gave the box focus.
    ASSERT_TRUE(box_->isEditing());
    host.handleEvent(textEvent("id42"));
    host.handleEvent(keyEvent(SDLK_ESCAPE));
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(box_->getText(), "id42");
    // The first Escape was used up by the router, so the layer has not seen it.
    EXPECT_EQ(keys->backs, 0);
    host.handleEvent(keyEvent(SDLK_ESCAPE));  // nobody typing: the back key again
    EXPECT_EQ(keys->backs, 1);
}

}  // namespace
