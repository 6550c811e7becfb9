/*
 * Runs one scene in a test world with the engine systems switched on and follows a tap from the
 * input driver to a button's click listener. The same world then runs a position tween to its end
 * and is asked for its audio recorder. Frames are stepped after each action, because queued input
 * and tweens take effect as frames run.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_driver.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// The systems the game installs work together in a test world: a tap reaches a button
// through input and the UI events, a tween moves, and audio records.
TEST(EngineSystems, InputReachesUiAndTweensAndAudioRun) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.screenWidth = 270;
  options.screenHeight = 480;
  TestWorld tw(options);
  int clicks = 0;
  tw.world().RegisterScene("S", [&clicks](Scene) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->SetLayer(LayerMask::NameToLayer("UI"));
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    GameObject* buttonObject = GameObject::Create("Button", canvasObject->transform());
    auto* rect = buttonObject->AddComponent<RectTransform>();
    // Equal anchors at one half tie the button to the middle of its parent, so on the 270×480
    // screen the tap at (135, 240) lands on it and the one at (10, 10) falls outside.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({100, 60});
    buttonObject->AddComponent<Image>();
    buttonObject->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    GameObject::Create("Mover");
  });
  SceneManager::LoadScene("S");
  tw.Step(2);

  tw.input().Tap({135, 240});
  // A driver tap presses on one frame and releases on the next, so a click needs at least two
  // steps.
  tw.Step(3);
  EXPECT_EQ(clicks, 1);
  tw.input().Tap({10, 10});
  tw.Step(3);
  EXPECT_EQ(clicks, 1) << "a tap beside the button does not click";

  Transform* mover = tw.Find("S/Mover")->transform();
  DOMove(mover, Vector3{2, 0, 0}, 0.5f);
  // Runs past the 0.5 s duration, so the mover is checked at its end value.
  tw.StepSeconds(0.6);
  EXPECT_NEAR(mover->position().x, 2.f, 1e-4);

  ASSERT_NE(AudioSystem::CurrentIfExists(), nullptr);
  EXPECT_NE(AudioSystem::CurrentIfExists()->recorder(), nullptr) << "tests record audio";
}

}  // namespace
