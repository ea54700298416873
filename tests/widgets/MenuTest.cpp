// Menus, items and toggles driven by injected touches through the real dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// A window-sized layer that claims every touch that reaches it (at its priority).
class Backdrop : public Layer {
  public:
    // The priority and the swallowing are set before touches are switched on, so both are in place
    // by the time the layer can be offered a touch.
    static Backdrop* create(int priority) {
        Backdrop* layer = createWithInit<Backdrop>();
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        return layer;
    }
    // Returning true claims the touch, so began counts just the touches that got past everything
    // with an earlier priority. A touch the menu swallowed leaves it unchanged.
    bool onTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { ++ended; }
    int began = 0, ended = 0;
};

// A bare node with a size is enough to stand for a picture here, because these tests look at
// visibility, size and parentage and never at pixels.
Node* box(float w, float h) {
    Node* node = Node::create();
    node->setContentSize(Size(w, h));
    return node;
}

// The scene holds a backdrop at priority 0 and a menu drawn above it, so each touch ends either as
// an activation or as a backdrop count. The scene, backdrop and menu are plain pointers that live
// as long as the running scene holds them; a test that detaches one and still needs it must take
// its own reference first.
class MenuTest : public testsupport::HeadlessFixture {
  public:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene_ = Scene::create();
        backdrop_ = Backdrop::create(0);
        scene_->addChild(backdrop_);
        menu_ = Menu::create();
        // A new menu sits at the window centre. Moving it to the origin makes an item's position
        // equal to its window position, so tests can tap the same numbers they place items at.
        menu_->setPosition(Vec2(0, 0));
        scene_->addChild(menu_, 1);
        Director::getInstance()->runWithScene(scene_);
    }

    // A 40 x 40 item centred at `centre`, recording its activations by name.
    MenuItemSprite* addItem(const std::string& name, Vec2 centre, Menu* menu = nullptr) {
        // The three states get three separate nodes, since one node given twice would count as the
        // normal picture only. The name is captured by value because the callback runs long after
        // this call has returned. An item centred at (100, 100) takes touches from 80 to 120 on
        // both axes.
        MenuItemSprite* item = MenuItemSprite::create(box(40, 40), box(40, 40), box(40, 40),
                                                      [this, name](Ref* sender) {
                                                          activated_.push_back(name);
                                                          senders_.push_back(sender);
                                                      });
        item->setPosition(centre);
        (menu ? menu : menu_)->addChild(item);
        return item;
    }

    // Driving the dispatcher directly lets a test stop between began, moved and ended and look at
    // the state, which a whole tap() would hide.
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }

    Scene* scene_ = nullptr;
    Backdrop* backdrop_ = nullptr;
    Menu* menu_ = nullptr;
    std::vector<std::string> activated_;
    std::vector<Ref*> senders_;
};

// The touch at (110, 90) is 10 units off the centre on each axis, well inside the item's half size
// of 20.
TEST_F(MenuTest, TapSelectsThenActivatesTheItemWithItselfAsSender) {
    MenuItemSprite* item = addItem("play", Vec2(100, 100));
    touches()->touchBegan(Vec2(110, 90));
    frames(1);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(activated_.empty());  // nothing happens before the finger lifts

    touches()->touchEnded(Vec2(110, 90));
    frames(1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    // This has to stop the test on failure, because the next line reads senders_[0], which does
    // not exist if nothing was activated.
    ASSERT_EQ(activated_, std::vector<std::string>{"play"});
    EXPECT_EQ(senders_[0], item);
    EXPECT_EQ(backdrop_->began, 0);  // the menu swallowed the touch
}

// Each case breaks one condition for claiming a touch, and the backdrop's count shows that the
// unclaimed touch was passed on rather than lost.
TEST_F(MenuTest, MenuOnlyClaimsWhenVisibleEnabledRunningAndOnAnEnabledItem) {
    // The arrange function gets the test, the item and the menu's parent, so a case can spoil
    // whichever of them it is about.
    struct Case {
        const char* name;
        std::function<void(MenuTest&, MenuItemSprite*, Node*)> arrange;
        Vec2 touch;
    };
    // The first case changes nothing and moves the touch instead: (200, 200) is outside the item's
    // 80..120. The others touch the item's centre, so position cannot be the reason they fail to
    // activate.
    const Case cases[] = {
        {"off every item", [](MenuTest&, MenuItemSprite*, Node*) {}, Vec2(200, 200)},
        {"item disabled", [](MenuTest&, MenuItemSprite* i, Node*) { i->setEnabled(false); },
         Vec2(100, 100)},
        {"item hidden", [](MenuTest&, MenuItemSprite* i, Node*) { i->setVisible(false); },
         Vec2(100, 100)},
        {"menu disabled", [](MenuTest& t, MenuItemSprite*, Node*) { t.menu_->setEnabled(false); },
         Vec2(100, 100)},
        {"menu hidden", [](MenuTest& t, MenuItemSprite*, Node*) { t.menu_->setVisible(false); },
         Vec2(100, 100)},
        {"ancestor hidden", [](MenuTest&, MenuItemSprite*, Node* p) { p->setVisible(false); },
         Vec2(100, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A menu two levels down, so an ancestor can be hidden.
        Node* parent = Node::create();
        scene_->addChild(parent, 2);
        Menu* menu = Menu::create();
        menu->setPosition(Vec2(0, 0));
        parent->addChild(menu);
        // The menu cases reach their target through t.menu_, so the nested menu takes that place
        // for the length of the case. Otherwise they would switch off the fixture's empty menu and
        // the nested item would still take the tap.
        Menu* saved = menu_;
        menu_ = menu;
        MenuItemSprite* item = addItem("x", Vec2(100, 100), menu);
        c.arrange(*this, item, parent);
        // The backdrop lives through all the cases, so its count restarts here to make exactly 1
        // the right answer each time.
        backdrop_->began = 0;
        tap(c.touch);
        EXPECT_TRUE(activated_.empty());
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(backdrop_->began, 1);  // the touch went on to the layer below
        menu_ = saved;
        // The first case leaves an enabled item at (100, 100). If its parent stayed in the scene,
        // that item would take the taps of the cases after it.
        parent->removeFromParent();
    }
}

TEST_F(MenuTest, MenuRemovedFromTheSceneNoLongerTakesTouches) {
    addItem("gone", Vec2(100, 100));
    // The extra reference keeps the menu alive after removal, so the test shows that leaving the
    // scene is enough to stop its touches, without the menu being destroyed.
    RefPtr<Menu> keep(menu_);
    menu_->removeFromParent();
    tap(Vec2(100, 100));
    EXPECT_TRUE(activated_.empty());
    EXPECT_EQ(backdrop_->began, 1);
}

// Item a covers x 80..120 and item b 180..220, so x 150 lies on neither. One touch may start on a,
// cross the gap and finish by activating b.
TEST_F(MenuTest, SelectionFollowsTheFingerAndOnlyTheItemUnderItAtTheEndActivates) {
    MenuItemSprite* a = addItem("a", Vec2(100, 100));
    MenuItemSprite* b = addItem("b", Vec2(200, 100));
    touches()->touchBegan(Vec2(100, 100));
    touches()->touchMoved(Vec2(150, 100));  // between the two: nothing selected
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    touches()->touchMoved(Vec2(195, 105));
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    touches()->touchEnded(Vec2(195, 105));
    EXPECT_EQ(activated_, std::vector<std::string>{"b"});

    // Ending off every item activates nothing.
    touches()->touchBegan(Vec2(100, 100));
    // This move leaves item a upwards, past its top edge at y 120, before the finger lifts.
    touches()->touchMoved(Vec2(100, 300));
    touches()->touchEnded(Vec2(100, 300));
    // The one entry is still the "b" from the first touch; a count of 1 means nothing was added.
    EXPECT_EQ(activated_.size(), 1u);

    // A cancelled touch unselects and activates nothing.
    touches()->touchBegan(Vec2(100, 100));
    EXPECT_TRUE(a->isSelected());
    touches()->touchCancelled(Vec2(100, 100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(activated_.size(), 1u);
}

// Touches are offered by priority, with lower numbers first, and not by registration or drawing
// order.
TEST_F(MenuTest, MenusComeBeforeLayersWhateverTheOrderOfRegistration) {
    addItem("menu", Vec2(100, 100));
    // This layer is also drawn above the menu, at z-order 5 against 1, and still must not see the
    // tap.
    Backdrop* late = Backdrop::create(0);  // registered after the menu, same as the backdrop
    scene_->addChild(late, 5);
    tap(Vec2(100, 100));
    EXPECT_EQ(activated_, std::vector<std::string>{"menu"});
    EXPECT_EQ(late->began, 0);

    // One below the menus' priority puts this layer ahead of them. As it swallows what it claims,
    // the menu never sees the second tap and the activation count stays at 1.
    Backdrop* ahead = Backdrop::create(kMenuHandlerPriority - 1);
    scene_->addChild(ahead, 6);
    tap(Vec2(100, 100));
    EXPECT_EQ(ahead->began, 1);
    EXPECT_EQ(activated_.size(), 1u);
}

// The menu's origin lands at 50 + 2 x 10 = 70 across and 60 + 2 x 10 = 80 up. The item's centre is
// then at (70 + 2 x 20, 80 + 2 x 20) = (110, 120), and its half size of 20 doubles to 40.
TEST_F(MenuTest, HitTestFollowsEveryAncestorsTransform) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(50, 60));
    parent->setScale(2.0f);
    scene_->addChild(parent, 2);
    Menu* menu = Menu::create();
    menu->setPosition(Vec2(10, 10));
    parent->addChild(menu);
    addItem("scaled", Vec2(20, 20), menu);  // 40 x 40 at 2x: world x 70..150, y 80..160
    // The first two taps are 2 units inside opposite corners. They would miss if the scale were
    // applied to the position but not to the size.
    tap(Vec2(72, 82));
    tap(Vec2(148, 158));
    tap(Vec2(152, 120));  // just outside
    tap(Vec2(110, 78));   // just below
    EXPECT_EQ(activated_, (std::vector<std::string>{"scaled", "scaled"}));
}

// A zero scale on either axis gives a transform with no inverse, so a touch cannot be mapped back
// into the item's own space. The item must count as not hit, whether the zero is its own or an
// ancestor's.
TEST_F(MenuTest, AnItemSqueezedToNothingTakesNoTap) {
    // An alert picture popping up starts at scale 0: until it grows, none of its buttons may
    // take a tap, least of all one near the window's bottom-left corner.
    struct Case {
        const char* name;
        bool onItem;  // the zero scale is on the item itself, or on an ancestor of the menu
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {"ancestor at scale 0", false, 0, 0},
        {"ancestor squeezed flat", false, 1, 0},
        {"ancestor squeezed thin", false, 0, 1},
        {"item at scale 0", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with one successful press, which must not count against the next case.
        activated_.clear();
        Node* popup = Node::create();
        popup->setPosition(Vec2(160, 284));
        scene_->addChild(popup, 2);
        Menu* menu = Menu::create();
        menu->setPosition(Vec2(0, 0));
        popup->addChild(menu);
        // The popup's position plus the item's gives the centre: 160 - 60 = 100 across and 284 -
        // 40 = 244 up.
        MenuItemSprite* ok = addItem("ok", Vec2(-60, -40), menu);  // world 80..120 x 224..264
        Node* squeezed = c.onItem ? static_cast<Node*>(ok) : popup;
        squeezed->setScaleX(c.scaleX);
        squeezed->setScaleY(c.scaleY);
        // The first three points lie within 0..40, the item's own box, and would hit if the touch
        // were taken as already being in the item's space. (100, 244) is the item's centre at full
        // size, and (160, 284) is the point the popup shrinks to at scale 0.
        for (Vec2 p : {Vec2(1, 1), Vec2(20, 20), Vec2(39, 39), Vec2(100, 244), Vec2(160, 284)})
            tap(p);
        EXPECT_TRUE(activated_.empty()) << activated_.size() << " taps pressed it";
        // The same item is pressed again at full size, which shows that only the scale was holding
        // it back.
        squeezed->setScale(1);
        tap(Vec2(100, 244));
        EXPECT_EQ(activated_, std::vector<std::string>{"ok"}) << "grown, it works";
        popup->removeFromParent();
    }
}

// An item at (0, 0) in an untouched menu is centred on the menu's position, so a tap at the window
// centre has to hit it.
TEST_F(MenuTest, DefaultMenuSitsAtTheWindowCentre) {
    Menu* menu = Menu::create();
    Size win = Director::getInstance()->getWinSize();
    EXPECT_EQ(menu->getPosition(), Vec2(win.width / 2, win.height / 2));
    addItem("centre", Vec2(0, 0), menu);
    scene_->addChild(menu, 3);
    tap(Vec2(win.width / 2, win.height / 2));
    EXPECT_EQ(activated_, std::vector<std::string>{"centre"});
}

// The callback destroys the tree it was called from, so dispatch must not depend on the scene
// still holding the menu or the item when the callback returns.
TEST_F(MenuTest, CallbackMayTearDownTheMenuAndTheLayer) {
    Layer* holder = Layer::create();
    scene_->addChild(holder, 4);
    Menu* menu = Menu::create();
    menu->setPosition(Vec2(0, 0));
    holder->addChild(menu);
    // The captures are used again after the holder is removed, so the callable itself has to
    // survive until it returns. Capturing locals by reference works because the tap runs inside
    // this function.
    MenuItemSprite* item = MenuItemSprite::create(box(40, 40), nullptr, nullptr, [&](Ref*) {
        holder->removeFromParent();  // the last owner of menu and item goes
        activated_.push_back("bye");
    });
    item->setPosition(Vec2(100, 100));
    menu->addChild(item);
    tap(Vec2(100, 100));
    EXPECT_EQ(activated_, std::vector<std::string>{"bye"});
    EXPECT_EQ(scene_->getChildrenCount(), 2u);  // backdrop and the test's own menu
    tap(Vec2(100, 100));                        // nothing left to press
    EXPECT_EQ(activated_.size(), 1u);
}

// Disabled outranks selected: an item that is both shows the disabled picture if it has one. A
// state without a picture falls back to the normal one.
TEST_F(MenuTest, ItemPicturesFollowEnabledAndSelectedStates) {
    struct Case {
        bool enabled, selected;
        bool withDisabled, withSelected;
        int shown;  // 0 normal, 1 selected, 2 disabled
    };
    const Case cases[] =
        {
            {true, false, true, true, 0},   {true, true, true, true, 1},
            {false, false, true, true, 2},  {false, true, true, true, 2},
            {false, false, false, true, 0},  // no disabled picture: the normal one
            {true, true, true, false, 0},    // no selected picture: the normal one
        };
    for (const auto& c : cases) {
        // The array order matches the numbers in Case::shown, and a null entry stands for a state
        // that was given no picture.
        Node* pictures[] = {box(30, 20), c.withSelected ? box(30, 20) : nullptr,
                            c.withDisabled ? box(30, 20) : nullptr};
        MenuItemSprite* item = MenuItemSprite::create(pictures[0], pictures[1], pictures[2]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getContentSize(), Size(30, 20));
        item->setEnabled(c.enabled);
        if (c.selected) item->selected();
        // Each picture supplied must be visible exactly when its index is the expected one, which
        // also rules out two showing at once.
        for (int i = 0; i < 3; ++i) {
            if (pictures[i]) {
                EXPECT_EQ(pictures[i]->isVisible(), i == c.shown)
                    << "picture " << i << " enabled " << c.enabled << " selected " << c.selected;
            }
        }
    }
    // The normal picture is the one an item cannot do without, so a null there gives no item even
    // when a selected picture is supplied.
    EXPECT_EQ(MenuItemSprite::create(nullptr, box(1, 1)), nullptr);
    // One node given for two states stays the normal picture only.
    Node* shared = box(30, 20);
    // A node can have only one parent, so the second use is dropped and the item ends up with one
    // child instead of two.
    MenuItemSprite* item = MenuItemSprite::create(shared, shared);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
}

// The pictures are children of the item, so a tag on them could be mistaken for one the caller
// chose.
TEST_F(MenuTest, ItemPicturesDoNotAnswerToTheCallersTags) {
    MenuItemSprite* item = MenuItemSprite::create(box(30, 20), box(30, 20), box(30, 20));
    Node* caption = Node::create();
    item->addChild(caption, 1, 3);
    // Only tag 3, given to the caption above, may find anything; the other tags from 0 to 9 must
    // find nothing, even with three pictures present.
    for (int tag = 0; tag < 10; ++tag) {
        EXPECT_EQ(item->getChildByTag(tag), tag == 3 ? caption : nullptr) << tag;
    }
}

// Calling activate() directly leaves the menu and its hit test out, so the refusal has to come
// from the item itself.
TEST_F(MenuTest, DisabledItemIsNeitherSelectedNorActivated) {
    MenuItemSprite* item = addItem("off", Vec2(100, 100));
    item->setEnabled(false);
    item->activate();
    EXPECT_TRUE(activated_.empty());
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ(activated_, std::vector<std::string>{"off"});
}

// One handler per parameter type, each with its own list, so a call shows which handler ran and
// what pointer it was given.
struct Target : Ref {
    void pressed(Ref* sender) { senders.push_back(sender); }
    void pressedItem(MenuItem* item) { items.push_back(item); }
    void pressedToggle(MenuItemToggle* toggle) { toggles.push_back(toggle); }
    std::vector<Ref*> senders;
    std::vector<MenuItem*> items;
    std::vector<MenuItemToggle*> toggles;
};

TEST_F(MenuTest, TargetAndHandlerPairIsCalledWithTheItem) {
    // The new object starts with one reference and the RefPtr adds another. Releasing the first
    // leaves the RefPtr as sole owner, so the target goes when the test ends.
    RefPtr<Target> target(new Target());
    target->release();
    MenuItemSprite* item =
        MenuItemSprite::create(box(40, 40), nullptr, nullptr, target.get(), &Target::pressed);
    item->setPosition(Vec2(100, 100));
    menu_->addChild(item);
    MenuItemSprite* typed =
        MenuItemSprite::create(box(40, 40), nullptr, nullptr, target.get(), &Target::pressedItem);
    typed->setPosition(Vec2(200, 100));
    menu_->addChild(typed);
    MenuItemToggle* toggle = MenuItemToggle::create(target.get(), &Target::pressedToggle,
                                                    {MenuItemSprite::create(box(40, 40), nullptr)});
    toggle->setPosition(Vec2(100, 200));
    menu_->addChild(toggle);
    // A handler for a type the item is not gets null rather than a wrong pointer.
    MenuItemSprite* wrong =
        MenuItemSprite::create(box(40, 40), nullptr, nullptr, target.get(), &Target::pressedToggle);
    wrong->setPosition(Vec2(200, 200));
    menu_->addChild(wrong);

    tap(Vec2(100, 100));
    tap(Vec2(200, 100));
    tap(Vec2(100, 200));
    tap(Vec2(200, 200));
    EXPECT_EQ(target->senders, std::vector<Ref*>{item});
    EXPECT_EQ(target->items, std::vector<MenuItem*>{typed});
    // The toggle was tapped third and the mismatched item fourth, so the real pointer comes first
    // and the null after it.
    EXPECT_EQ(target->toggles, (std::vector<MenuItemToggle*>{toggle, nullptr}));
}

// ---- toggles ----

class ToggleTest : public MenuTest {
  public:
    // The sub-items are 40, 50 and 60 units wide for a count of 3, all 30 high. The toggle is
    // centred at (100, 100), so a tap there hits it whichever one is shown.
    MenuItemToggle* makeToggle(int count) {
        std::vector<MenuItem*> items;
        for (int i = 0; i < count; ++i) {
            // Sub-items of different sizes, to see the toggle take the shown one's size.
            items.push_back(MenuItemSprite::create(box(40 + 10.0f * i, 30), nullptr, nullptr));
        }
        // The index is read inside the callback, so what is recorded is the state the toggle had
        // when it called back.
        MenuItemToggle* toggle = MenuItemToggle::create(
            [this](Ref* sender) {
                indexes_.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
            },
            items);
        toggle->setPosition(Vec2(100, 100));
        menu_->addChild(toggle);
        return toggle;
    }
    std::vector<unsigned> indexes_;
};

// Four taps on three sub-items go 1, 2 and then wrap to 0 and 1. A callback made before the change
// would have recorded 0 first.
TEST_F(ToggleTest, EachActivationShowsTheNextSubItemBeforeTheCallback) {
    MenuItemToggle* toggle = makeToggle(3);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    for (int i = 0; i < 4; ++i) tap(Vec2(100, 100));
    EXPECT_EQ(indexes_, (std::vector<unsigned>{1, 2, 0, 1}));
    EXPECT_EQ(toggle->selectedItem(), toggle->getSubItems()[1].get());
    // Index 1 is the sub-item of width 40 + 10 = 50.
    EXPECT_EQ(toggle->getContentSize(), Size(50, 30));
    // Only the shown sub-item is a child, centred in the toggle.
    size_t shown = 0;
    for (const auto& child : toggle->getChildren()) {
        shown += child.get() == toggle->selectedItem();
    }
    EXPECT_EQ(shown, 1u);
    // Half of the toggle's 50 x 30 is (25, 15).
    EXPECT_EQ(toggle->selectedItem()->getPosition(), Vec2(25, 15));
}

// Setting the index from code is silent. The tap at the end then moves on from index 1 and, with
// two sub-items, wraps to 0.
TEST_F(ToggleTest, SelectedIndexCanBeSetWithoutCallingBack) {
    MenuItemToggle* toggle = makeToggle(2);
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(indexes_.empty());
    tap(Vec2(100, 100));
    EXPECT_EQ(indexes_, std::vector<unsigned>{0});
}

// A cancelled touch takes the selection off again without advancing the toggle or calling back.
TEST_F(ToggleTest, SelectionReachesTheShownSubItemAndDisablingReachesAll) {
    MenuItemToggle* toggle = makeToggle(2);
    touches()->touchBegan(Vec2(100, 100));
    EXPECT_TRUE(toggle->selectedItem()->isSelected());
    touches()->touchCancelled(Vec2(100, 100));
    EXPECT_FALSE(toggle->selectedItem()->isSelected());
    EXPECT_TRUE(indexes_.empty());

    toggle->setEnabled(false);
    // This list includes the sub-item that is not shown, so it cannot come up enabled later.
    for (const auto& sub : toggle->getSubItems()) EXPECT_FALSE(sub->isEnabled());
    tap(Vec2(100, 100));
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(indexes_.empty());
}

TEST_F(ToggleTest, ToggleNeedsAtLeastOneSubItem) {
    EXPECT_EQ(MenuItemToggle::create(nullptr, std::vector<MenuItem*>{}), nullptr);
    // A null entry does not count as a sub-item, so a list holding nothing else is treated like an
    // empty one.
    EXPECT_EQ(MenuItemToggle::create(nullptr, {nullptr}), nullptr);
}

}  // namespace
