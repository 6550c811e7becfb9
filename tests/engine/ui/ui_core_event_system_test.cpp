/*
 * Sends simulated pointer and finger input through the event system and checks which object
 * receives it. A test builds canvases and images with the harness, steps the world, presses, moves
 * or releases through the driver, and steps again after each action so that the input is handled
 * in a frame of its own. Two helper components record pointer events and count drags, and
 * ButtonScene gives many tests the same single button with a click counter. Positions for input
 * are screen pixels, while sizes and offsets of images are canvas units, four to a pixel on the
 * 270×480 screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

// Writes every pointer event it receives as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Not owned. Several recorders may share one list, which then shows the order of events across
  // objects.
  std::vector<std::string>* log = nullptr;
  std::vector<int> clickCounts;
  void OnPointerEnter(PointerEventData&) override { Write("enter"); }
  void OnPointerExit(PointerEventData&) override { Write("exit"); }
  void OnPointerDown(PointerEventData&) override { Write("down"); }
  void OnPointerUp(PointerEventData&) override { Write("up"); }
  void OnPointerClick(PointerEventData& e) override {
    Write("click");
    // Counts are kept even when no log is set.
    clickCounts.push_back(e.clickCount);
  }
  void OnBeginDrag(PointerEventData&) override { Write("begin"); }
  void OnDrag(PointerEventData&) override { Write("drag"); }
  void OnEndDrag(PointerEventData&) override { Write("end"); }

 private:
  void Write(const char* what) {
    if (log != nullptr) log->push_back(name() + ":" + what);
  }
};

// Only drags: the list behind a row of buttons.
class DragOnly : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  int begun = 0, dragged = 0, ended = 0;
  Vector2 lastDelta;
  void OnBeginDrag(PointerEventData&) override { ++begun; }
  void OnDrag(PointerEventData& e) override {
    ++dragged;
    // Overwritten by each drag event, so a test sees the movement of the last one.
    lastDelta = e.delta;
  }
  void OnEndDrag(PointerEventData&) override { ++ended; }
};

const Color kPink{0.98f, 0.75f, 0.82f, 1.f};

// A 270×480 screen (a quarter of the reference) with a 400×200 button in the middle of the
// canvas: on screen 100×50 around (135, 240).
struct ButtonScene {
  // Declared first, so the harness and its world exist before the constructor body creates
  // objects, and they are torn down after the subscription.
  UiHarness ui;
  Canvas* canvas;
  Button* button;
  int clicks = 0;
  Subscription subscription;

  ButtonScene() : ui(270, 480) {
    canvas = UiHarness::NewCanvas("Canvas", 0, true);
    Image* image = UiHarness::NewImage("Button", canvas->transform(), {0, 0}, {400, 200}, kPink);
    button = image->gameObject()->AddComponent<Button>();
    // The listener captures this, so a ButtonScene has to stay where it was built; a copy would go
    // on counting in the original.
    subscription = button->onClick.Subscribe([this] { ++clicks; });
    ui.world.Step();
  }
};

}  // namespace

TEST(UiCoreEventSystem, AClickAtTheCentreFiresOnceAndBesideItNot) {
  ButtonScene scene;
  scene.ui.Click({135, 240});
  EXPECT_EQ(scene.clicks, 1);
  // On screen the button spans x 85 to 185 and y 215 to 265. This click at x = 187 and the next at
  // y = 213 each miss it by 2 pixels.
  scene.ui.Click({135 + 52, 240});
  scene.ui.Click({135, 240 - 27});
  EXPECT_EQ(scene.clicks, 1);
  // Pressed on the button but released beside it: no click.
  scene.ui.driver->Press({135, 240});
  scene.ui.world.Step();
  // x = 250 is well outside the button's right edge at 185, so press and release do not end on the
  // same object.
  scene.ui.driver->Move({250, 240});
  scene.ui.world.Step();
  scene.ui.driver->Release();
  scene.ui.world.Step();
  EXPECT_EQ(scene.clicks, 1);
  // A touch finger clicks too.
  scene.ui.Click({140, 245}, 1);
  EXPECT_EQ(scene.clicks, 2);
}

TEST(UiCoreEventSystem, WhatTakesTheClickAboveAButton) {
  // cover adds something to a fresh scene, and clicks is what the button should have counted after
  // one click on its centre: 0 where the cover takes the click, 1 where it lets it through.
  struct Case {
    const char* name;
    std::function<void(ButtonScene&)> cover;
    int clicks;
  };
  const Case cases[] = {
      {"nothing", [](ButtonScene&) {}, 1},
      {"a popup canvas of higher order",
       [](ButtonScene&) {
         Canvas* popup = UiHarness::NewCanvas("Popup", 1, true);
         UiHarness::NewImage("Panel", popup->transform(), {0, 0}, {600, 600}, Color::white());
       },
       0},
      {"a popup canvas of lower order",
       [](ButtonScene&) {
         Canvas* popup = UiHarness::NewCanvas("Behind", -1, true);
         UiHarness::NewImage("Panel", popup->transform(), {0, 0}, {600, 600}, Color::white());
       },
       1},
      {"a clear shield in a blocking group",
       [](ButtonScene& s) {
         // The image is fully transparent and covers the whole 1080×1920 canvas. Being invisible
         // does not stop it from taking the click.
         Image* shield = UiHarness::NewImage("Shield", s.canvas->transform(), {0, 0}, {1080, 1920}, Color::clear());
         shield->gameObject()->AddComponent<CanvasGroup>();
       },
       0},
      {"a shield in a group that lets raycasts through",
       [](ButtonScene& s) {
         Image* shield = UiHarness::NewImage("Shield", s.canvas->transform(), {0, 0}, {1080, 1920}, Color::black());
         // The image is opaque and on top, yet the flag on its group lets the click reach the
         // button behind it.
         shield->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       1},
      {"an image that is no raycast target",
       [](ButtonScene& s) {
         UiHarness::NewImage("Picture", s.canvas->transform(), {0, 0}, {600, 600}, Color::white())->raycastTarget = false;
       },
       1},
      {"an earlier sibling",
       [](ButtonScene& s) {
         Image* under = UiHarness::NewImage("Under", s.canvas->transform(), {0, 0}, {600, 600}, Color::white());
         // A new image joins as the last sibling, above the button. Moving it to the front of the
         // list puts it beneath.
         under->transform()->SetAsFirstSibling();
       },
       1},
      {"a nested canvas sorting above",
       [](ButtonScene& s) {
         RectTransform* holder = UiHarness::NewCentred("Holder", s.canvas->transform(), {0, 0}, {10, 10});
         // Sibling order alone would put the holder beneath the button, so the click is blocked
         // because of the nested canvas's own sorting order of 5.
         holder->transform()->SetAsFirstSibling();
         auto* nested = holder->gameObject()->AddComponent<Canvas>();
         nested->overrideSorting = true;
         nested->sortingOrder = 5;
         UiHarness::NewImage("Cover", holder, {0, 0}, {600, 600}, Color::white());
       },
       0},
      {"an inactive popup",
       [](ButtonScene&) {
         Canvas* popup = UiHarness::NewCanvas("Popup", 1, true);
         UiHarness::NewImage("Panel", popup->transform(), {0, 0}, {600, 600}, Color::white());
         popup->gameObject()->SetActive(false);
       },
       1},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps the covers from piling up.
    ButtonScene scene;
    c.cover(scene);
    scene.ui.world.Step();
    scene.ui.Click({135, 240});
    EXPECT_EQ(scene.clicks, c.clicks) << c.name;
  }
}

TEST(UiCoreEventSystem, NonInteractableButtonsIgnoreClicks) {
  ButtonScene scene;
  scene.button->SetInteractable(false);
  scene.ui.Click({135, 240});
  // Calls the button directly, without a pointer, to show that the flag is checked there as well.
  scene.button->Click();
  EXPECT_EQ(scene.clicks, 0);

  scene.button->SetInteractable(true);
  // The group sits on the canvas, above the button in the hierarchy, and switches it off although
  // the button's own flag is true again.
  auto* group = scene.canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  scene.ui.Click({135, 240});
  EXPECT_EQ(scene.clicks, 0);
  EXPECT_EQ(scene.button->currentSelectionState(), Selectable::SelectionState::Disabled);

  group->interactable = true;
  scene.ui.Click({135, 240});
  scene.button->Click();
  // One click comes from the pointer and one from the direct call.
  EXPECT_EQ(scene.clicks, 2);
  scene.button->gameObject()->SetActive(false);
  scene.button->Click();
  EXPECT_EQ(scene.clicks, 2);
}

TEST(UiCoreEventSystem, EventsBubbleToTheNearestHandler) {
  ButtonScene scene;
  std::vector<std::string> log;
  // A label-like child with no handlers of its own, over the button's centre.
  UiHarness::NewImage("Icon", scene.button->transform(), {0, 0}, {100, 100}, Color::white());
  // The recorder handles presses and clicks too, but the button lies nearer to the icon that is
  // hit, so those events stop there.
  auto* outer = scene.canvas->gameObject()->AddComponent<Recorder>();
  outer->log = &log;
  scene.ui.world.Step();
  scene.ui.Click({135, 240});
  EXPECT_EQ(scene.clicks, 1);
  // The canvas only hears what the button does not handle: entering, leaving.
  for (const std::string& entry : log) EXPECT_TRUE(entry == "Canvas:enter" || entry == "Canvas:exit") << entry;
}

TEST(UiCoreEventSystem, PressReleaseClickAndHoverOrder) {
  UiHarness ui(270, 480);
  Canvas* canvas = UiHarness::NewCanvas("Canvas", 0, true);
  std::vector<std::string> log;
  // A is 50 pixels wide around x = 85 and B around x = 185, so they span 60 to 110 and 160 to 210
  // and do not touch.
  auto* a = UiHarness::NewImage("A", canvas->transform(), {-200, 0}, {200, 200}, kPink)->gameObject()->AddComponent<Recorder>();
  auto* b = UiHarness::NewImage("B", canvas->transform(), {200, 0}, {200, 200}, kPink)->gameObject()->AddComponent<Recorder>();
  a->log = b->log = &log;
  ui.world.Step();

  ui.driver->Hover({85, 240});
  ui.world.Step();
  ui.driver->Hover({185, 240});
  ui.world.Step();
  ui.driver->Press({185, 240});
  ui.world.Step();
  ui.driver->Release();
  ui.world.Step();
  // Neither image reaches (10, 10), so B is left and nothing new is entered.
  ui.driver->Hover({10, 10});
  ui.world.Step();
  const std::vector<std::string> expected{"A:enter", "A:exit", "B:enter", "B:down", "B:up", "B:click", "B:exit"};
  EXPECT_EQ(log, expected);

  // Quick clicks count up; a slow one starts again.
  ui.Click({185, 240});
  ui.Click({185, 240});
  ui.world.StepSeconds(1.0);
  ui.Click({185, 240});
  // The leading 1 is from the press and release above. The two quick clicks continue it to 2 and
  // 3, and the second of waiting makes the last one a 1 again.
  EXPECT_EQ(b->clickCounts, (std::vector<int>{1, 2, 3, 1}));
}

TEST(UiCoreEventSystem, ADragPastTheThresholdCancelsTheClick) {
  struct Case {
    float distance;  // screen pixels moved while pressed
    int clicks, drags;
  };
  // The limit is 10 pixels and belongs to the drag: 9.9 still clicks, while 10 starts a drag and
  // loses the click.
  const Case cases[] = {{0, 1, 0}, {6, 1, 0}, {9.9f, 1, 0}, {10, 0, 1}, {40, 0, 1}};
  for (const Case& c : cases) {
    ButtonScene scene;
    // The button does not handle drags, so they climb to this component on the canvas, much as a
    // list behind its buttons would get them.
    auto* list = scene.canvas->gameObject()->AddComponent<DragOnly>();
    scene.ui.driver->Press({135, 240});
    scene.ui.world.Step();
    // The distance is covered in two equal moves. For 10 pixels the first move of 5 is too short
    // and the second reaches the limit; for 40 the first move of 20 is already enough.
    scene.ui.driver->Move({135 + c.distance / 2, 240});
    scene.ui.world.Step();
    scene.ui.driver->Move({135 + c.distance, 240});
    scene.ui.world.Step();
    scene.ui.driver->Release();
    scene.ui.world.Step();
    EXPECT_EQ(scene.clicks, c.clicks) << c.distance;
    EXPECT_EQ(list->begun, c.drags) << c.distance;
    EXPECT_EQ(list->ended, c.drags) << c.distance;
    if (c.drags > 0) {
      // The delta is the movement since the previous frame, half of the distance, and not the
      // total since the press.
      EXPECT_NEAR(list->lastDelta.x, c.distance / 2, 1e-3f);
    }
    // The press ended with the drag, so the button is not left pressed.
    EXPECT_NE(scene.button->currentSelectionState(), Selectable::SelectionState::Pressed) << c.distance;
  }
}

TEST(UiCoreEventSystem, MasksHideTheirChildrenFromRaycasts) {
  UiHarness ui(270, 480);
  Canvas* canvas = UiHarness::NewCanvas("Canvas", 0, true);
  // The viewport covers x 85 to 185 on screen. The row is centred on 185 and 100 pixels wide, from
  // 135 to 235, so its right half sticks out.
  RectTransform* viewport = UiHarness::NewCentred("Viewport", canvas->transform(), {0, 0}, {400, 400});
  viewport->gameObject()->AddComponent<RectMask2D>();
  // A row that sticks out of the viewport on the right.
  Image* row = UiHarness::NewImage("Row", viewport, {200, 0}, {400, 100}, kPink);
  auto* button = row->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  ui.world.Step();
  ui.Click({135 + 25, 240});  // inside the viewport
  ui.Click({135 + 75, 240});  // on the row but outside the viewport
  EXPECT_EQ(clicks, 1);
  // The same two points are tested without a button in between, to show that the mask works on the
  // raycast itself.
  EXPECT_TRUE(EventSystem::current()->Raycast({135 + 25, 240}).isValid());
  EXPECT_FALSE(EventSystem::current()->Raycast({135 + 75, 240}).isValid());
}

TEST(UiCoreEventSystem, OverlaysComeBeforeCameraCanvasesAndFingersKnowTheyStartedOverUi) {
  UiHarness ui(270, 480);
  GameObject* cameraObject = GameObject::Create("UICamera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  // The camera canvas has the higher order, 10 against 0, and still has to come second: an overlay
  // wins whatever the sorting orders say.
  Canvas* screen = UiHarness::NewCanvas("Screen", 10, true);
  screen->renderMode = RenderMode::ScreenSpaceCamera;
  screen->SetWorldCamera(camera);
  Image* back = UiHarness::NewImage("Back", screen->transform(), {0, 0}, {1080, 400}, kPink);
  Canvas* overlay = UiHarness::NewCanvas("Overlay", 0, true);
  Image* front = UiHarness::NewImage("Front", overlay->transform(), {0, 0}, {200, 200}, Color::white());
  ui.world.Step();

  EXPECT_EQ(EventSystem::current()->Raycast({135, 240}).gameObject.Get(), front->gameObject());
  // This point is beside the small front image, so the hit falls on the wide one of the camera
  // canvas and carries the camera it was seen through.
  const RaycastResult onCamera = EventSystem::current()->Raycast({20, 240});
  EXPECT_EQ(onCamera.gameObject.Get(), back->gameObject());
  EXPECT_EQ(onCamera.eventCamera.Get(), camera);
  std::vector<RaycastResult> all;
  EventSystem::current()->RaycastAll({135, 240}, all);
  // RaycastAll also lists what is covered, with the topmost hit first.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].gameObject.Get(), back->gameObject());

  ui.driver->Press({20, 240}, 1);
  // The second finger lands below the wide image, where there is no UI, so the two fingers must be
  // told apart.
  ui.driver->Press({20, 20}, 2);
  ui.world.Step();
  EXPECT_TRUE(Input::GetFinger(1)->startedOverGui);
  EXPECT_FALSE(Input::GetFinger(2)->startedOverGui);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(1));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(2));
  // Turning the camera off takes its canvas out of raycasts.
  camera->SetEnabled(false);
  // No frame is stepped after switching the camera off; the raycast has to take it into account at
  // once.
  EXPECT_FALSE(EventSystem::current()->Raycast({20, 240}).isValid());
}

TEST(UiCoreEventSystem, PressingElsewhereDeselects) {
  ButtonScene scene;
  scene.ui.Click({135, 240});
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), scene.button->gameObject());
  EXPECT_EQ(scene.button->currentSelectionState(), Selectable::SelectionState::Selected);
  // Nothing lies at (10, 10), so the press there clears the selection instead of moving it to
  // another object.
  scene.ui.Click({10, 10});
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(scene.button->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST(UiCoreEventSystem, ADestroyedButtonInTheMiddleOfAPressIsForgotten) {
  ButtonScene scene;
  scene.ui.driver->Press({135, 240});
  scene.ui.world.Step();
  // The pointer is still down, so the event system has this button on record as pressed when it
  // goes.
  Destroy(scene.button->gameObject());
  scene.ui.world.Step();
  // The release arrives after the button was freed, and must neither count as a click nor leave
  // the pointer over an object that no longer exists.
  scene.ui.driver->Release();
  scene.ui.world.Step();
  EXPECT_EQ(scene.clicks, 0);
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(0));
}
