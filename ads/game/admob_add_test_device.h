#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace Kestrova::AdsMediation {

// Registers the tester's device with the mobile ad SDK, so that it is only ever served test
// ads. The id is kept in the preferences under "admob_device_id".
class AdmobAddTestDevice : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "AdmobAddTestDevice";
  static constexpr const char* ppDeviceId = "admob_device_id";

  // Design-time: the object holding the id's text input, and whether a saved id applies
  // when this object starts.
  engine::Ref<engine::GameObject> inputField;
  bool initOnStart = false;

  // Gives the SDK the saved id as its one test device; nothing when no id is saved.
  static void Init();
  void ToggleDeviceIdInputField(bool active);
  // Saves the id, applies it and hides the input.
  void OnDeviceIdInput(const std::string& id);

  void Start() override;
};

}  // namespace Kestrova::AdsMediation
