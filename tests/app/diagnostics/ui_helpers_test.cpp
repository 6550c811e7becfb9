#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/audio/audio_manager.h"
#include "app/diagnostics/diagnostics.h"
#include "app/ui_helpers/app_version_text.h"
#include "app/ui_helpers/mouse_click_effect.h"
#include "app/ui_helpers/number_display.h"
#include "app/ui_helpers/scroll_rect_ensure_visible.h"
#include "app/ui_helpers/serialized_dictionary.h"
#include "app/ui_helpers/singleton_basic.h"
#include "app/ui_helpers/stopwatch_helper.h"
#include "app/ui_helpers/switch_tab_menu.h"
#include "app/ui_helpers/toggle_active_object.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_driver.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

// The test's own record of what it built. The menu has separate lists, so emptying an entry there,
// as one test does, leaves these pointers usable.
struct Tabs {
  SwitchTabMenu* menu = nullptr;
  std::vector<SwitchTabButton*> buttons;
  std::vector<engine::GameObject*> contents;
};

// Button i and content i are added in the same turn, because the menu pairs them by their place in
// the two lists. Setup is left to the caller, as the tests differ in how and when it runs.
Tabs MakeTabs(int count) {
  Tabs tabs;
  engine::GameObject* root = engine::GameObject::Create("Tabs");
  tabs.menu = root->AddComponent<SwitchTabMenu>();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* buttonObject = engine::GameObject::Create("Tab" + std::to_string(i), root->transform());
    auto* button = buttonObject->AddComponent<SwitchTabButton>();
    button->onDisplay = engine::GameObject::Create("On", buttonObject->transform());
    button->offDisplay = engine::GameObject::Create("Off", buttonObject->transform());
    engine::GameObject* content = engine::GameObject::Create("Content" + std::to_string(i), root->transform());
    tabs.menu->TabButtons().push_back(button);
    tabs.menu->TabObjects().push_back(content);
    tabs.buttons.push_back(button);
    tabs.contents.push_back(content);
  }
  return tabs;
}

// Which tab shows: the index whose content and on look are active, checking that every
// other tab is hidden with its off look; -1 when none, -2 when the looks disagree.
int ShownTab(const Tabs& tabs) {
  int shown = -1;
  for (size_t i = 0; i < tabs.buttons.size(); ++i) {
    const bool content = tabs.contents[i]->activeSelf();
    const bool on = tabs.buttons[i]->onDisplay->activeSelf();
    const bool off = tabs.buttons[i]->offDisplay->activeSelf();
    // A tab is consistent when its content and on look agree and the off look is their opposite.
    // On and off both active gives -2 even if the content is active too.
    if (content != on || on == off) return -2;
    if (on) {
      // A second active tab is also a disagreement, so a result of 0 or more means that exactly
      // one tab shows.
      if (shown != -1) return -2;
      shown = static_cast<int>(i);
    }
  }
  return shown;
}

TEST(SwitchTabMenu, ActivateTabShowsOneContentAndTheOnLookOfItsButtonOnly) {
  TestWorld w;
  Tabs tabs = MakeTabs(3);
  tabs.menu->Setup(false);
  // Setup numbers the buttons by their place in the list, and that number is what makes a click on
  // button 2 open tab 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.buttons[i]->Id(), i);
  tabs.menu->ActivateTab(1);
  EXPECT_EQ(ShownTab(tabs), 1);
  tabs.buttons[2]->OnClick();
  EXPECT_EQ(ShownTab(tabs), 2);
  tabs.menu->DeActiveAllTab();
  EXPECT_EQ(ShownTab(tabs), -1);
  tabs.menu->ActivateTab(7);  // no such tab: everything off
  EXPECT_EQ(ShownTab(tabs), -1);
}

TEST(SwitchTabMenu, SetupOnAwakeOpensTheFirstTabAndASecondSetupDoesNotDoubleTheClicks) {
  TestWorld w;
  Tabs tabs = MakeTabs(3);
  // The flag is set after AddComponent has returned, so the setup it asks for has to happen in the
  // first step and not while the component is being added.
  tabs.menu->setupOnAwake = true;
  w.Step();
  EXPECT_EQ(ShownTab(tabs), 0);

  // The menu has already set itself up once, so this call must not add another listener of its own
  // to the buttons.
  tabs.menu->Setup(false);
  int activations = 0;
  engine::Subscription counter = tabs.buttons[1]->onClick.Subscribe([&](SwitchTabButton*) { ++activations; });
  tabs.buttons[1]->OnClick();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(ShownTab(tabs), 1);
  // The two are the menu's own listener and the counter above; a doubled subscription would make
  // three.
  EXPECT_EQ(tabs.buttons[1]->onClick.ListenerCount(), 2u);
}

TEST(SwitchTabMenu, AnEmptyContentEntryStillSwitchesItsButton) {
  TestWorld w;
  Tabs tabs = MakeTabs(2);
  // The entry is emptied and not removed, so the lists keep equal lengths and button 1 still has a
  // place. Opening that tab must hide content 0 and switch both looks without touching the missing
  // content.
  tabs.menu->TabObjects()[1] = nullptr;
  tabs.menu->Setup(true);
  tabs.menu->ActivateTab(1);
  EXPECT_FALSE(tabs.contents[0]->activeSelf());
  EXPECT_TRUE(tabs.buttons[1]->onDisplay->activeSelf());
  EXPECT_FALSE(tabs.buttons[0]->onDisplay->activeSelf());
}

// Builds a number display with its label on a child object, which the display finds for itself:
// the tests read m_Text without setting it.
NumberDisplay* MakeNumber(const std::string& prefix) {
  engine::GameObject* object = engine::GameObject::Create("Coins");
  // The object stays inactive until the label and prefix are in place. Otherwise the display would
  // wake before it had its prefix, and its first text could not be "x0".
  object->SetActive(false);
  engine::GameObject* text = engine::GameObject::Create("Text", object->transform());
  text->AddComponent<engine::RectTransform>();
  text->AddComponent<engine::Label>();
  auto* display = object->AddComponent<NumberDisplay>();
  display->prefix = prefix;
  object->SetActive(true);
  return display;
}

TEST(NumberDisplay, ShowsThePrefixAndTheWholeNumberAndRebuildsOnlyWhenTheNumberChanges) {
  TestWorld w;
  NumberDisplay* display = MakeNumber("x");
  engine::Label* label = display->m_Text.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "x0");
  display->SetText(12.9f);
  EXPECT_EQ(label->text(), "x12");
  // Writes to the label behind the display's back. Since 12.1 and 12.9 both cut down to 12, the
  // next SetText has nothing to rebuild and this text survives.
  label->SetText("untouched");
  display->SetText(12.1f);
  EXPECT_EQ(label->text(), "untouched");
  EXPECT_EQ(display->currentValue(), 12);

  struct Case {
    float value;
    const char* shown;
  };
  // Fractions are cut toward zero, so -3.7 gives -3 and -0.5 gives 0 without a minus sign. Values
  // beyond the int range stop at its ends: 5e12 shows 2147483647.
  const Case cases[] = {{-3.7f, "x-3"}, {-0.5f, "x0"}, {1000000.f, "x1000000"}, {5e12f, "x2147483647"}, {-5e12f, "x-2147483648"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    display->SetText(c.value);
    EXPECT_EQ(label->text(), c.shown);
  }
  display->SetText(std::nanf(""));
  EXPECT_EQ(label->text(), "x-2147483648");
}

TEST(StopwatchHelper, LogsTheNamedTimeAndAnUnknownIdDoesNothing) {
  TestWorld w;
  StopwatchHelper::StopAndLog("never started");
  StopwatchHelper::Reset("never started");
  EXPECT_FALSE(w.Logged(engine::LogType::Log, "Stopwatch"));
  // An unknown id reads -1, which keeps it apart from a known stopwatch standing at 0.
  EXPECT_EQ(StopwatchHelper::ElapsedMilliseconds("never started"), -1);

  StopwatchHelper::Start("DressRoom");
  StopwatchHelper::StopAndLog("DressRoom");
  ASSERT_FALSE(w.logs().empty());
  const std::string message = w.logs().back().message;
  const std::string head = "Stopwatch: DressRoom - ";
  // Beyond the head and the two letters of "ms" there must be at least one more character. The
  // head has 23 characters, so "12ms" makes a message of 27 and leaves 27 - 23 - 2 = 2 digits.
  ASSERT_GT(message.size(), head.size() + 2);
  EXPECT_EQ(message.substr(0, head.size()), head);
  EXPECT_EQ(message.substr(message.size() - 2), "ms");
  const std::string digits = message.substr(head.size(), message.size() - head.size() - 2);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << message;
  StopwatchHelper::Reset("DressRoom");
  // Reset sets the time back but keeps the id known, hence 0 and not -1.
  EXPECT_EQ(StopwatchHelper::ElapsedMilliseconds("DressRoom"), 0);
  w.Restart();
  // The line logged before the restart would satisfy the search below, so it is cleared first. The
  // id itself must be forgotten with the old world.
  w.ClearLogs();
  StopwatchHelper::StopAndLog("DressRoom");
  EXPECT_FALSE(w.Logged(engine::LogType::Log, "Stopwatch"));
}

TEST(SerializedDictionary, RestoresPairsUpToTheShorterListAndALaterKeyWins) {
  SerializedDictionary<int, std::string> map;
  map.keyData = {1, 2, 3};
  map.valueData = {"a", "b"};
  // Pairs are made by position. Key 3 has no value at its place and is dropped, leaving two
  // entries.
  map.OnAfterDeserialize();
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(1), "a");
  EXPECT_EQ(map.at(2), "b");

  map.keyData = {5, 5};
  map.valueData = {"first", "second"};
  // Loading replaces the earlier contents, so keys 1 and 2 are gone, and the second value for key
  // 5 overwrites the first.
  map.OnAfterDeserialize();
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at(5), "second");

  map[9] = "nine";
  map.OnBeforeSerialize();
  // Saving rebuilds both lists from the map and does not append to them: the earlier {5, 5}
  // becomes {5, 9}.
  EXPECT_EQ(map.keyData, (std::vector<int>{5, 9}));
  EXPECT_EQ(map.valueData, (std::vector<std::string>{"second", "nine"}));
}

// A scroll view 600x800 with a full-size masked viewport and a content of `contentSize`
// anchored at its top-left, holding 200x200 items in a column and a row.
struct ScrollView {
  engine::ScrollRect* scroll = nullptr;
  ScrollRectEnsureVisible* ensure = nullptr;
  engine::RectTransform* content = nullptr;
  engine::RectTransform* viewport = nullptr;
  std::vector<engine::RectTransform*> items;
};

ScrollView MakeScrollView(engine::Vector2 contentSize) {
  ScrollView view;
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::RectTransform* rect = UiKit::CreateRect(canvas->rectTransform(), "Scroll");
  rect->SetSizeDelta({600.f, 800.f});
  view.scroll = rect->gameObject()->AddComponent<engine::ScrollRect>();
  // Clamped movement without inertia keeps the position where it is set, with no spring or drift
  // to blur the comparisons.
  view.scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  view.scroll->inertia = false;
  view.viewport = UiKit::CreateRect(rect, "Viewport");
  UiKit::Stretch(view.viewport);
  // ScrollRectEnsureVisible is not told its viewport here; this mask is what it has to find it by.
  view.viewport->gameObject()->AddComponent<engine::RectMask2D>();
  view.content = UiKit::CreateRect(view.viewport, "Content");
  // With anchors and pivot at the top left, an anchored position is the distance from that corner,
  // and going down is negative y.
  view.content->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  view.content->SetPivot({0.f, 1.f});
  view.content->SetSizeDelta(contentSize);
  view.scroll->SetViewport(view.viewport);
  view.scroll->SetContent(view.content);
  for (int i = 0; i < 10; ++i) {
    engine::RectTransform* item = UiKit::CreateRect(view.content, "Item" + std::to_string(i));
    item->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    item->SetPivot({0.f, 1.f});
    item->SetSizeDelta({200.f, 200.f});
    // Item i lies i steps to the right and i steps down, so the same items serve vertical,
    // horizontal and two-way cases. Its centre is 200 * i + 100 from each edge: item 6 has its
    // centre at (1300, -1300).
    item->SetAnchoredPosition({200.f * static_cast<float>(i), -200.f * static_cast<float>(i)});
    view.items.push_back(item);
  }
  view.ensure = rect->gameObject()->AddComponent<ScrollRectEnsureVisible>();
  return view;
}

// Takes the item's centre through world space into the viewport's space, then subtracts the
// viewport's centre, as local coordinates count from the pivot. A result of (0, 0) means the item
// is exactly in the middle, whatever the scroll position.
engine::Vector2 ItemCentreInViewport(const ScrollView& view, int index) {
  engine::Rect r = view.items[index]->rect();
  engine::Vector3 world = view.items[index]->TransformPoint({r.center().x, r.center().y, 0.f});
  engine::Vector3 local = view.viewport->InverseTransformPoint(world);
  engine::Rect v = view.viewport->rect();
  return {local.x - v.center().x, local.y - v.center().y};
}

TEST(ScrollRectEnsureVisible, CenterOnItemBringsTheItemToTheMiddleOfTheViewWhereThereIsRoomToScroll) {
  struct Case {
    const char* name;
    engine::Vector2 contentSize;
    bool horizontal, vertical;
    int item;
    engine::Vector2 expected;      // normalized position afterwards; -1: as it was
    bool centredX, centredY;       // the item ends in the middle on that axis
  };
  const Case cases[] = {
      // Item 6's centre is 1300 below the content's top, 900 below the view's centre: 900
      // of the 1200 of travel down.
      {"tall list", {600.f, 2000.f}, false, true, 6, {0.f, 0.25f}, false, true},
      // Item 4's centre is 600 right of the view's centre, of 1400 of travel.
      {"wide row", {2000.f, 800.f}, true, false, 4, {600.f / 1400.f, 1.f}, true, false},
      {"both axes", {2000.f, 2000.f}, true, true, 5, {800.f / 1400.f, 1.f - 700.f / 1200.f}, true, true},
      {"near the start: clamped", {600.f, 2000.f}, false, true, 0, {0.f, 1.f}, false, false},
      {"near the end: clamped", {600.f, 2000.f}, false, true, 9, {0.f, 0.f}, false, false},
      {"content as tall as the view", {600.f, 800.f}, false, true, 3, {0.f, -1.f}, false, false},
      {"content as large as the view both ways", {600.f, 800.f}, true, true, 3, {-1.f, -1.f}, false, false},
      {"content smaller than the view", {400.f, 500.f}, true, true, 1, {-1.f, -1.f}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh world, so no canvas or scroll position carries over from the one
    // before.
    TestWorld w;
    ScrollView view = MakeScrollView(c.contentSize);
    view.scroll->horizontal = c.horizontal;
    view.scroll->vertical = c.vertical;
    // Starts at the left and top. The vertical value counts from the bottom, so 1 is the top, and
    // scrolling down 900 of 1200 gives 1 - 0.75 = 0.25.
    view.scroll->SetNormalizedPosition({0.f, 1.f});
    // Read back and not assumed to be (0, 1), because content without room to scroll need not
    // report the value it was given.
    const engine::Vector2 before = view.scroll->normalizedPosition();
    view.ensure->CenterOnItem(view.items[c.item]);
    const engine::Vector2 after = view.scroll->normalizedPosition();
    // Content as tall as the view has 800 - 800 = 0 of travel, and dividing by that would give
    // infinity or NaN, which must not reach the scroll position.
    ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y));
    if (c.horizontal) {
      EXPECT_NEAR(after.x, c.expected.x < 0.f ? before.x : c.expected.x, 1e-4f);
    } else {
      // An axis the scroll view does not allow must stay put, even when the item is off centre on
      // it.
      EXPECT_FLOAT_EQ(after.x, before.x);
    }
    if (c.vertical) {
      EXPECT_NEAR(after.y, c.expected.y < 0.f ? before.y : c.expected.y, 1e-4f);
    } else {
      EXPECT_FLOAT_EQ(after.y, before.y);
    }
    const engine::Vector2 offset = ItemCentreInViewport(view, c.item);
    // Clamped cases leave this off: centring item 0 in the tall list would mean scrolling 300
    // above the top, so it stays off centre.
    if (c.centredX) {
      EXPECT_NEAR(offset.x, 0.f, 0.5f);
    }
    if (c.centredY) {
      EXPECT_NEAR(offset.y, 0.f, 0.5f);
    }
  }
}

TEST(ScrollRectEnsureVisible, FindsTheViewportThroughAMaskWhenNoneIsSet) {
  TestWorld w;
  ScrollView view = MakeScrollView({600.f, 2000.f});
  view.scroll->horizontal = false;
  view.ensure->CenterOnItem(view.items[6]);
  // The viewport that was found is kept in the field, so it can be read here after the call.
  EXPECT_EQ(view.ensure->maskTransform.Get(), view.viewport);
  EXPECT_NEAR(view.scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
  // A null item is ignored, so the position stays where item 6 left it.
  view.ensure->CenterOnItem(nullptr);
  EXPECT_NEAR(view.scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST(ScrollRectExtensions, TheSnapPositionBringsTheChildToTheViewportOriginOnAllowedAxes) {
  TestWorld w;
  ScrollView view = MakeScrollView({2000.f, 2000.f});
  // Moves the viewport off the origin so that its own position shows in the result. The snap is
  // minus the sum of both positions: -(10 + 600) = -610 and -(-20 - 600) = 620. An axis that is
  // not allowed gives 0.
  view.viewport->SetLocalPosition({10.f, -20.f, 0.f});
  struct Case {
    bool horizontal, vertical;
    engine::Vector2 expected;
  };
  // Item 3's local position is (600, -600).
  const Case cases[] = {{true, true, {-610.f, 620.f}}, {false, true, {0.f, 620.f}}, {true, false, {-610.f, 0.f}}, {false, false, {0.f, 0.f}}};
  for (const Case& c : cases) {
    view.scroll->horizontal = c.horizontal;
    view.scroll->vertical = c.vertical;
    const engine::Vector2 snap = ScrollRectExtensions::GetSnapToPositionToBringChildIntoView(view.scroll, view.items[3]);
    EXPECT_FLOAT_EQ(snap.x, c.expected.x);
    EXPECT_FLOAT_EQ(snap.y, c.expected.y);
  }
}

TEST(ToggleActiveObject, FollowsTheToggleAndGivesChangesAfterStartTheTapSound) {
  TestWorld w;
  engine::GameObject* object = engine::GameObject::Create("Music");
  // Inactive while the toggle and both objects are attached, so the follower first wakes with
  // everything it needs and can show the off state straight away.
  object->SetActive(false);
  auto* toggle = object->AddComponent<engine::Toggle>();
  auto* follower = object->AddComponent<ToggleActiveObject>();
  follower->onObject = engine::GameObject::Create("On");
  follower->offObject = engine::GameObject::Create("Off");
  object->SetActive(true);
  EXPECT_FALSE(follower->onObject->activeSelf());
  EXPECT_TRUE(follower->offObject->activeSelf());

  toggle->SetIsOn(true);  // before Start: shown, not sounded
  EXPECT_TRUE(follower->onObject->activeSelf());
  EXPECT_FALSE(follower->offObject->activeSelf());
  // The audio manager's existence stands in for the sound: it is absent while nothing has been
  // played and present after the first tap sound.
  EXPECT_EQ(AudioManager::InstanceIfExists(), nullptr);

  // Lets Start run, after which a change of the toggle counts as the user's and gets its sound.
  w.Step();
  toggle->SetIsOn(false);
  EXPECT_FALSE(follower->onObject->activeSelf());
  EXPECT_TRUE(follower->offObject->activeSelf());
  EXPECT_NE(AudioManager::InstanceIfExists(), nullptr);

  follower->SetInteractable(false);
  EXPECT_FALSE(toggle->interactable());
}

TEST(SingletonBasic, KeepsTheFirstObjectOfAnIdAcrossSceneLoadsAndDropsLaterOnes) {
  TestWorld w;
  w.world().RegisterScene("A", [](engine::Scene) {
    // The id is set after AddComponent has returned, so the component can't yet know it while
    // being added; deciding which object to keep has to wait until later.
    engine::GameObject::Create("Music")->AddComponent<SingletonBasic>()->id = "music";
    engine::GameObject::Create("Other")->AddComponent<SingletonBasic>()->id = "other";
  });
  w.world().LoadScene("A", engine::LoadSceneMode::Single);
  w.Step();
  // This reference turns empty if its object is destroyed, so checking it again after the second
  // load shows that the first object lived on.
  engine::Ref<engine::GameObject> first = SingletonBasic::Kept("music");
  ASSERT_TRUE(first);
  // Loading the scene again builds a second Music and a second Other, whose ids are already taken.
  w.world().LoadScene("A", engine::LoadSceneMode::Single);
  w.Step(2);
  EXPECT_TRUE(first);
  EXPECT_EQ(SingletonBasic::Kept("music"), first.Get());
  // One for each id: the later copies are gone, while two different ids do not push each other
  // out.
  EXPECT_EQ(engine::FindObjectsOfType<SingletonBasic>().size(), 2u);
  EXPECT_NE(w.Find("DontDestroyOnLoad/Music"), nullptr);
  EXPECT_EQ(w.Find("A/Music"), nullptr);
}

TEST(AppVersionText, ShowsThePrefixTheVersionAndTheBuildCode) {
  TestWorld w;
  engine::GameObject* object = engine::GameObject::Create("Version");
  object->AddComponent<engine::RectTransform>();
  auto* label = object->AddComponent<engine::Label>();
  object->AddComponent<AppVersionText>()->prefix = "Pellimore ";
  w.Step();
  // The space after the prefix comes from the prefix itself; the component adds the "v", the
  // version and the build code in brackets.
  EXPECT_EQ(label->text(), "Pellimore v1.0.0 (2)");
}

TEST(MouseClickEffect, AReleaseMovesTheCursorThereAndPlaysTheBurstAndOnlyOneCopyLives) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.engineSystems = true;
  TestWorld w(options);
  RegisterDiagnostics(w.world());
  engine::Instantiate(engine::Resources::Load<engine::Template>(MouseClickEffect::kTemplate));
  // The second copy is the one that has to go. The reference turns empty when that happens, which
  // is checked after a step.
  engine::Ref<engine::GameObject> copy =
      engine::Instantiate(engine::Resources::Load<engine::Template>(MouseClickEffect::kTemplate));
  w.Step();
  EXPECT_FALSE(copy);
  MouseClickEffect* effect = MouseClickEffect::instance();
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->clickEffect->isPlaying());

  w.input().Tap({300.f, 500.f});
  // Frames for the press and the release to be handled, since the effect answers the release.
  w.Step(2);
  engine::ParticleSystem* burst = effect->clickEffect.Get();
  EXPECT_TRUE(burst->isPlaying() || burst->particleCount() > 0);
  EXPECT_GT(burst->particleCount(), 0);
  engine::RectTransform* cursor = dynamic_cast<engine::RectTransform*>(effect->m_Cursor->transform());
  const engine::Vector2 onScreen = engine::RectTransform::WorldToScreenPoint(nullptr, cursor->position());
  // One pixel of leeway covers the rounding on the way from the tap through world space and back
  // to the screen.
  EXPECT_NEAR(onScreen.x, 300.f, 1.f);
  EXPECT_NEAR(onScreen.y, 500.f, 1.f);

  effect->ToggleCursor(false);
  EXPECT_FALSE(effect->m_Cursor->activeSelf());
  effect->ToggleCursor(true);
  EXPECT_TRUE(effect->m_Cursor->activeSelf());
}

}  // namespace

namespace {

TEST(MouseClickEffect, TheBurstShowsOverAScreenDrawnByTheNavigationCamera) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.engineSystems = true;
  options.rendering = TestWorld::Rendering::Software;
  TestWorld w(options);
  RegisterDiagnostics(w.world());
  Zel::View::Manager::EnsureStarted();
  w.Step();
  engine::Camera* uiCamera = Zel::View::Manager::Object()->UICamera();
  ASSERT_NE(uiCamera, nullptr);
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Screen");
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->SetWorldCamera(uiCamera);
  engine::Image* backdrop = UiKit::CreateImage(canvas->rectTransform(), "Backdrop", "", UiKit::Colors::Cream);
  UiKit::Stretch(backdrop->rectTransform());
  engine::RectTransform* panel = UiKit::CreatePanel(canvas->rectTransform(), "Panel", {880.f, 600.f});
  UiKit::CreateButton(panel, "Play", "Play");
  engine::Instantiate(engine::Resources::Load<engine::Template>(MouseClickEffect::kTemplate));
  w.Step();
  const auto before = w.CaptureScreen();
  ASSERT_NE(before, nullptr);
  w.input().Tap({640.f, 1060.f});
  w.Step(2 + 14);  // the tap, then a quarter of a second of the burst
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "mouse_click_effect");
  EXPECT_TRUE(picture::Differ(*before, *screen, {640 - 150, 1060 - 150, 300, 300})) << "the burst shows round the tap";
  EXPECT_TRUE(picture::Same(*before, *screen, {0, 0, 200, 200})) << "and nowhere far from it";
  EXPECT_GT(MouseClickEffect::instance()->clickEffect->particleCount(), 0);
}

}  // namespace
