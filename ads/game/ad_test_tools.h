#pragma once

#include <string>

#include "app/view/screen.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Label;
class World;
}  // namespace engine

namespace Kestrova::AdsMediation {

class AdmobAddTestDevice;

// Opens the mobile ad SDK's ad inspector for testers; an error it reports when it closes is
// written to the log as an error.
class AdInspectorWrapper : public engine::Behaviour {
 public:
  void OpenAdInspector();
};

// The testers' ad popup "AdTestTools", opened from the cheat menu: the test-device id of the
// mobile ad SDK and its ad inspector.
class AdTestToolsController : public Zel::View::Screen<Scenes::AdTestTools> {
 public:
  static constexpr const char* kSceneName = Scenes::AdTestTools::name;

  engine::Ref<AdmobAddTestDevice> testDevice;
  engine::Ref<engine::Label> deviceCaption;
  // Shown in the input row's place while the row is hidden.
  engine::Ref<engine::GameObject> changeButton;

  // The input row shows or hides, and the change button takes the other turn.
  void ShowDeviceIdInput(bool active);
  void SubmitDeviceId(const std::string& id);
  // "Test device: <id>", or "none" when no id is saved.
  void ShowSavedDeviceId();
};

// Registers the popup "AdTestTools".
void RegisterAdTestToolsScene(engine::World& world);

}  // namespace Kestrova::AdsMediation
