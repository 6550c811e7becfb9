/*
 * Builds the testers' panel in code and keeps its device ids as one text in the player
 * preferences. BuildPanel lays out the controls and ties the buttons to the component, Start fills
 * the field from the saved text, and SetDeviceId saves the text, sends a consent update and closes
 * the panel. The same saved text is written by the remote-configuration loader and read as a list
 * by UMPManager, so its comma-separated form is shared between them.
 */
#include "services/consent/ump_debugger.h"

#include <utility>

#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "services/consent/ump_manager.h"

namespace {

constexpr float kPanelWidth = 880.f;
constexpr float kInnerWidth = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kHintTop = UiKit::Metrics::HeaderHeight + 40.f;
constexpr float kHintHeight = 100.f;
constexpr float kTitleInset = 132.f;  // clear of the close button
constexpr float kFieldTop = kHintTop + kHintHeight + UiKit::Metrics::Gap;
constexpr float kFieldHeight = 120.f;
constexpr float kButtonsBottom = 56.f;
// Adds up the layout from top to bottom: the end of the field, a space of 56, the button row and
// the margin below it. A change to one of these parts resizes the panel with it.
constexpr float kPanelHeight =
    kFieldTop + kFieldHeight + 56.f + UiKit::Metrics::ButtonHeight + kButtonsBottom;
// Two buttons and the gap between them fill the inner width exactly.
constexpr float kButtonWidth = (kInnerWidth - UiKit::Metrics::Gap) / 2.f;
constexpr int kSortingOrder = 900;  // over every screen and popup: a tool for testers

// Cuts the blanks at both ends and keeps those inside: in " a b " first is 1 and last is 3, so
// three characters remain. Text made of blanks alone gives an empty string, which the list builder
// drops.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

engine::Button* PlaceButton(engine::RectTransform* panel, const char* name, const char* caption, UiKit::ButtonStyle style,
                            float x) {
  engine::Button* button = UiKit::CreateButton(panel, name, caption, style, {kButtonWidth, UiKit::Metrics::ButtonHeight});
  auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
  // Anchor and pivot are both bottom centre, so x is the distance from the panel's middle to the
  // button's middle, and the row stays at the same height above the bottom edge if the panel
  // grows.
  rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  rect->SetPivot({0.5f, 0.f});
  rect->SetAnchoredPosition({x, kButtonsBottom});
  return button;
}

engine::InputField* CreateField(engine::RectTransform* panel) {
  engine::InputField* field = UiKit::CreateTextField(panel, "DeviceIdInput", "Device id");
  UiKit::PlaceFromTop(field->gameObject()->GetComponent<engine::RectTransform>(), kFieldTop, {kInnerWidth, kFieldHeight});
  return field;
}

engine::GameObject* BuildPanel(engine::Transform* parent) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(UMPDebugger::kTemplate, parent);
  canvas->sortingOrder = kSortingOrder;
  engine::GameObject* root = canvas->gameObject();
  auto* debugger = root->AddComponent<UMPDebugger>();

  engine::Image* shield = UiKit::CreateImage(root->transform(), "Shield", "", UiKit::Colors::Shield);
  UiKit::Stretch(shield->rectTransform());

  engine::RectTransform* panel = UiKit::CreatePanel(root->transform(), "Panel", {kPanelWidth, kPanelHeight});
  engine::Image* header = UiKit::CreatePanelHeader(panel, UiKit::Colors::Lavender);
  header->raycastTarget = false;
  engine::Label* title = UiKit::CreateLabel(header->rectTransform(), "Title", "Consent Testing",
                                            UiKit::TextStyle::Title, UiKit::Colors::OnAccent);
  // The equal insets leave 880 - 2 * 132 = 616 units for the title. The loop below takes 2 off the
  // font size until the line fits or the size is 40 or less, so a very long title can still
  // overflow.
  UiKit::Stretch(title->rectTransform(), {kTitleInset, 8.f}, {kTitleInset, 0.f});
  // One line between the corner button and its mirror on the left.
  title->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  while (title->preferredSize().x > kPanelWidth - 2.f * kTitleInset && title->fontSize > 40) title->fontSize -= 2;

  engine::Button* close = UiKit::CreatePanelCloseButton(panel);

  engine::Label* hint = UiKit::CreateLabel(panel, "Hint",
                                           "Ids separated by commas. Set makes them test devices in the EEA.",
                                           UiKit::TextStyle::Small, UiKit::Colors::PlumSoft);
  hint->lineSpacing = 1.15f;
  UiKit::PlaceFromTop(hint->rectTransform(), kHintTop, {kInnerWidth, kHintHeight});

  // Start and SetDeviceId reach the field through this reference; without it the panel would open
  // blank and save an empty text.
  debugger->deviceIdInput = CreateField(panel);

  // Half a button plus half a gap: with the centres at -offset and +offset, the facing edges lie
  // Gap / 2 on either side of the middle.
  const float offset = (kButtonWidth + UiKit::Metrics::Gap) / 2.f;
  engine::Button* reset = PlaceButton(panel, "ResetButton", "Reset", UiKit::ButtonStyle::Danger, -offset);
  engine::Button* set = PlaceButton(panel, "SetButton", "Set", UiKit::ButtonStyle::Primary, offset);

  // The listeners hold a Ref instead of the raw pointer, so a tap that arrives once the component
  // is gone does nothing.
  engine::Ref<UMPDebugger> self(debugger);
  set->onClick.AddListener([self] {
    if (UMPDebugger* own = self.Get()) own->SetDeviceId();
  });
  reset->onClick.AddListener([self] {
    if (UMPDebugger* own = self.Get()) own->Reset();
  });
  close->onClick.AddListener([self] {
    if (UMPDebugger* own = self.Get()) own->Close();
  });
  return root;
}

}  // namespace

void UMPDebugger::RegisterTemplate(engine::World& world) { world.resources().RegisterTemplate(kTemplate, BuildPanel); }

engine::GameObject* UMPDebugger::CreateDeviceInputField() {
  engine::Resources& resources = engine::World::Get().resources();
  if (!resources.HasTemplate(kTemplate)) {
    engine::Debug::LogError(std::string("UMPDebugger: the template \"") + kTemplate + "\" is missing");
    return nullptr;
  }
  return engine::Instantiate(engine::Resources::Load<engine::Template>(kTemplate));
}

std::string UMPDebugger::GetSavedDeviceIdDebug() { return engine::PlayerPrefs::GetString(DEVICE_ID_FOR_DEBUG_PP, ""); }

void UMPDebugger::SetSavedDeviceIdDebug(const std::string& value) {
  engine::PlayerPrefs::SetString(DEVICE_ID_FOR_DEBUG_PP, value);
  engine::PlayerPrefs::Save();
}

// Example: "a1, ,b2" is cut into "a1", " " and "b2"; the middle piece trims to nothing, and the
// result is {"a1", "b2"}. Order and duplicates are kept as saved.
std::vector<std::string> UMPDebugger::GetSavedDeviceIdDebugList() {
  std::vector<std::string> ids;
  const std::string saved = GetSavedDeviceIdDebug();
  size_t start = 0;
  // The last piece has no comma after it: end becomes the text's size, and start = end + 1 then
  // passes the size and ends the loop. An empty text takes one pass and adds nothing.
  while (start <= saved.size()) {
    size_t end = saved.find(DEVICE_ID_SPLIT_CHAR, start);
    if (end == std::string::npos) end = saved.size();
    std::string id = Trim(saved.substr(start, end - start));
    if (!id.empty()) ids.push_back(std::move(id));
    start = end + 1;
  }
  return ids;
}

void UMPDebugger::Start() {
  // Filling in the saved text is not an edit by the tester, so the field's change listeners are
  // not told.
  if (engine::InputField* input = deviceIdInput.Get()) input->SetTextWithoutNotify(GetSavedDeviceIdDebug());
}

void UMPDebugger::SetDeviceId() {
  const std::string text = deviceIdInput ? deviceIdInput->text() : std::string();
  // Saved before the update is sent, so the ids are kept even if the client reports an error.
  SetSavedDeviceIdDebug(text);
  ConsentRequest request;
  request.tagForUnderAgeOfConsent = false;
  request.debugGeography = DebugGeography::EEA;
  request.testDeviceIds = {text};
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  // The panel closes without waiting for the answer, so the completion captures the queue and the
  // error but nothing of this object. Logging is left to the posted job because the client may
  // answer on another thread.
  ConsentClient::Current().Update(request, [&queue](std::optional<FormError> error) {
    if (!error) return;
    queue.Post([error] {
      engine::Debug::LogWarning("UMPDebugger: the test-device update failed. Code: " + std::to_string(error->ErrorCode) +
                                ", message: " + error->Message);
    });
  });
  Close();
}

void UMPDebugger::OnConsentInfoUpdated(const std::optional<FormError>& error) {
  if (error) {
    Kestrova::Ump::UMPManager::LogError(*error);
    return;
  }
  Kestrova::Ump::UMPManager::LoadAndShowConsentFormIfRequired([](const Kestrova::Ump::UMPManager::CallbackData& data) {
    if (data.FormError)
      engine::Debug::LogError("UMPDebugger: the consent form failed. Code: " + std::to_string(data.FormError->ErrorCode) +
                              ", message: " + data.FormError->Message);
  });
}

// Clears the client's consent state but not the saved ids, which fill the field again when the
// panel is next opened.
void UMPDebugger::Reset() {
  ConsentClient::Current().Reset();
  Close();
}

// The component sits on the canvas root, so the shield and the panel below it go with the object.
void UMPDebugger::Close() { engine::Destroy(gameObject()); }
