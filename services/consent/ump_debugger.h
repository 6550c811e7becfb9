#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/consent_client.h"

namespace engine {
class GameObject;
class InputField;
class World;
}  // namespace engine

// The testers' panel that registers this device as a consent test device: the ids typed in
// are kept under "DeviceIdDebug" and sent with the EEA debug geography.
class UMPDebugger : public engine::Behaviour {
 public:
  static constexpr const char* DEVICE_ID_FOR_DEBUG_PP = "DeviceIdDebug";
  static constexpr char DEVICE_ID_SPLIT_CHAR = ',';
  static constexpr const char* kTemplate = "UMPDeviceIdInput";

  engine::Ref<engine::InputField> deviceIdInput;

  // Makes the panel from its template; null, with an error, when the template is missing.
  static engine::GameObject* CreateDeviceInputField();

  static std::string GetSavedDeviceIdDebug();
  static void SetSavedDeviceIdDebug(const std::string& value);
  // The saved ids, split at ',' with the blanks around each trimmed; empty pieces are
  // dropped; empty when nothing is saved.
  static std::vector<std::string> GetSavedDeviceIdDebugList();

  // Saves the typed text and registers it as the one test device, then closes the panel.
  void SetDeviceId();
  void OnConsentInfoUpdated(const std::optional<FormError>& error);
  // Forgets the consent state and closes the panel.
  void Reset();
  void Close();

  // The "UMPDeviceIdInput" template.
  static void RegisterTemplate(engine::World& world);

 protected:
  void Start() override;
};
