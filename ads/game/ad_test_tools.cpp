#include "ads/game/ad_test_tools.h"

#include <optional>
#include <string>

#include "ads/admob/admob_manager.h"
#include "ads/game/admob_add_test_device.h"
#include "app/ui_kit.h"
#include "app/view/screen_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "platform/mobile_ads.h"

namespace Kestrova::AdsMediation {

void AdInspectorWrapper::OpenAdInspector() {
  engine::MainThreadQueue* queue = &AdMob::AdMobManager::CaptureMainThreadQueue();
  mobile_ads::MobileAds::Current().OpenAdInspector([queue](std::optional<mobile_ads::AdInspectorError> error) {
    if (!error) return;
    AdMob::AdMobManager::QueueMainThreadExecution(*queue, [error] {
      engine::Debug::LogError("Ad inspector error: code " + std::to_string(error->Code) + ", domain " + error->Domain +
                              ", message " + error->Message);
    });
  });
}

namespace {

constexpr float kPanelWidth = 880.f;
// Width left between the side paddings, shared by the caption and the id field.
constexpr float kInnerWidth = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kCaptionTop = UiKit::Metrics::HeaderHeight + 40.f;
constexpr float kCaptionHeight = 72.f;
// The vertical positions form a chain from the header down, each derived from the one above, so
// changing one height moves everything below it and resizes the panel.
constexpr float kRowTop = kCaptionTop + kCaptionHeight + UiKit::Metrics::Gap;
constexpr float kFieldHeight = 120.f;
constexpr float kRowHeight = UiKit::Metrics::ButtonHeight;
constexpr float kInspectorTop = kRowTop + kRowHeight + UiKit::Metrics::Gap;
constexpr float kButtonWidth = 640.f;
constexpr float kPanelHeight = kInspectorTop + UiKit::Metrics::ButtonHeight + UiKit::Metrics::Padding;
// Twice the 32 digits of a device id, so a full id is not cut off.
constexpr int kDeviceIdLimit = 64;
// A font size; that it equals the number of digits in an id has no meaning.
constexpr int kDeviceIdTextSize = 32;

engine::InputField* CreateDeviceIdField(engine::RectTransform* panel) {
  engine::InputField* field = UiKit::CreateTextField(panel, "DeviceIdInput", "Test device id, then Return",
                                                     UiKit::TextStyle::Small, UiKit::Colors::Blush);
  auto* face = field->gameObject()->GetComponent<engine::RectTransform>();
  // The field shares its row with the change button, so it is centred on the button's height: in a
  // row 140 high, a field of 120 would start 10 below the row's top.
  UiKit::PlaceFromTop(face, kRowTop + (kRowHeight - kFieldHeight) / 2.f, {kInnerWidth, kFieldHeight});
  field->characterLimit = kDeviceIdLimit;
  // A device id is 32 hex digits: at this size it fits the field with its caret.
  field->textComponent()->fontSize = kDeviceIdTextSize;
  return field;
}

// Without a size argument, PlaceFromTop is given only the top here; the button's size was already
// set when it was created.
engine::Button* PlaceButton(engine::RectTransform* panel, const char* name, const char* caption, UiKit::ButtonStyle style,
                            float top) {
  engine::Button* button = UiKit::CreateButton(panel, name, caption, style, {kButtonWidth, UiKit::Metrics::ButtonHeight});
  UiKit::PlaceFromTop(button->gameObject()->GetComponent<engine::RectTransform>(), top);
  return button;
}

}  // namespace

// Keeps one of the two in the row: true shows the field and hides the button, false does the
// reverse. Parts that are not set are skipped.
void AdTestToolsController::ShowDeviceIdInput(bool active) {
  if (AdmobAddTestDevice* device = testDevice.Get()) device->ToggleDeviceIdInputField(active);
  if (engine::GameObject* change = changeButton.Get()) change->SetActive(!active);
  if (!active || !testDevice) return;
  // Focus is given after the field's object has been activated above, so the tester can type
  // without tapping it first.
  if (engine::GameObject* input = testDevice->inputField.Get())
    if (auto* field = input->GetComponent<engine::InputField>()) field->ActivateInputField();
}

void AdTestToolsController::SubmitDeviceId(const std::string& id) {
  AdmobAddTestDevice* device = testDevice.Get();
  if (device == nullptr) return;
  // This call also hides the field, which is why only the change button has to be brought back
  // afterwards.
  device->OnDeviceIdInput(id);
  if (engine::GameObject* change = changeButton.Get()) change->SetActive(true);
  ShowSavedDeviceId();
}

void AdTestToolsController::ShowSavedDeviceId() {
  engine::Label* caption = deviceCaption.Get();
  if (caption == nullptr) return;
  // A missing key and a saved empty text both read as empty here, and both show as "none".
  const std::string id = engine::PlayerPrefs::GetString(AdmobAddTestDevice::ppDeviceId, "");
  caption->SetText("Test device: " + (id.empty() ? std::string("none") : id));
}

namespace {

void BuildAdTestTools(Zel::View::ScreenBuild<AdTestToolsController>& s) {
  AdTestToolsController& controller = s.controller;
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, kPanelHeight}, "Ad Test Tools",
                                       UiKit::Colors::Lavender, UiKit::CardClose::Button);
  s.BackOn(card.close);

  engine::Label* caption =
      UiKit::CreateFittedLabel(card.panel, "DeviceIdCaption", "", UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  UiKit::PlaceFromTop(caption->rectTransform(), kCaptionTop, {kInnerWidth, kCaptionHeight});
  controller.deviceCaption = caption;

  engine::InputField* field = CreateDeviceIdField(card.panel);
  auto* device = controller.gameObject()->AddComponent<AdmobAddTestDevice>();
  device->inputField = field->gameObject();
  device->initOnStart = false;
  controller.testDevice = device;

  engine::Button* change = PlaceButton(card.panel, "ChangeDeviceIdButton", "Set test device", UiKit::ButtonStyle::Primary, kRowTop);
  controller.changeButton = change->gameObject();
  engine::Button* inspector =
      PlaceButton(card.panel, "OpenAdInspectorButton", "Open ad inspector", UiKit::ButtonStyle::Secondary, kInspectorTop);
  auto* inspectorWrapper = controller.gameObject()->AddComponent<AdInspectorWrapper>();

  engine::Ref<AdTestToolsController> self(&controller);
  field->onSubmit.AddListener([self](const std::string& id) {
    if (AdTestToolsController* own = self.Get()) own->SubmitDeviceId(id);
  });
  change->onClick.AddListener([self] {
    if (AdTestToolsController* own = self.Get()) own->ShowDeviceIdInput(true);
  });
  engine::Ref<AdInspectorWrapper> wrapper(inspectorWrapper);
  inspector->onClick.AddListener([wrapper] {
    if (AdInspectorWrapper* own = wrapper.Get()) own->OpenAdInspector();
  });

  const std::string saved = engine::PlayerPrefs::GetString(AdmobAddTestDevice::ppDeviceId, "");
  field->SetTextWithoutNotify(saved);
  const bool editing = saved.empty();
  field->gameObject()->SetActive(editing);
  change->gameObject()->SetActive(!editing);
  controller.ShowSavedDeviceId();
  s.animated = card.panel;
}

}  // namespace

void RegisterAdTestToolsScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::AdTestTools, AdTestToolsController>(world, {}, BuildAdTestTools);
}

}  // namespace Kestrova::AdsMediation
