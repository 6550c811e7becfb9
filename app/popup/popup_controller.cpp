/*
 * Builds the popup scene in code and drives it from activation to the final callback. OnActive
 * passes the record to ApplyRecord, which copies it, sets buttons and texts, refits the panel and
 * wires the clicks. A tap goes through the virtual OnOkButton or OnCancelButton to Choose, which
 * accepts the first one and asks the view manager to close. OnHidden then picks the callback from
 * the stored copy. The scene builder has to fill the controller's references before activation,
 * because ApplyRecord reaches the scene only through them.
 */
#include "app/popup/popup_controller.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kPanelWidth = 880.f;
constexpr float kTextWidth = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kTextTop = UiKit::Metrics::HeaderHeight + 56.f;
constexpr float kButtonsBottom = 56.f;
constexpr float kTextToButtons = 64.f;
constexpr float kMinTextHeight = 120.f;
constexpr float kMaxTextHeight = 1100.f;
constexpr int kMinBodySize = 26;
// Two buttons of this width plus one gap fill kTextWidth exactly, so the Yes/No pair lines up with
// the message's edges.
constexpr float kPairWidth = (kTextWidth - UiKit::Metrics::Gap) / 2.f;

void SetCaption(engine::Button* button, const std::string& caption) {
  // An empty caption keeps the text the scene was built with, so a record need not supply
  // captions.
  if (button == nullptr || caption.empty()) return;
  if (auto* label = button->gameObject()->GetComponentInChildren<engine::Label>(true)) label->SetText(caption);
}

void SetShown(engine::Button* button, bool shown) {
  if (button != nullptr) button->gameObject()->SetActive(shown);
}

engine::Button* PlaceButton(engine::RectTransform* panel, const char* name, const char* caption,
                            UiKit::ButtonStyle style, float width, float x) {
  engine::Button* button =
      UiKit::CreateButton(panel, name, caption, style, {width, UiKit::Metrics::ButtonHeight});
  auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
  // Anchor and pivot both sit at the bottom centre: x is measured from the panel's middle, and the
  // button follows the bottom edge when FitPanelToText changes the height.
  rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  rect->SetPivot({0.5f, 0.f});
  rect->SetAnchoredPosition({x, kButtonsBottom});
  return button;
}

void BuildPopupScene() {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<PopupController>();
  controller->SetCanvas(canvas);

  // The height of 600 is provisional; ApplyRecord replaces it through FitPanelToText.
  engine::RectTransform* panel = UiKit::CreatePanel(root->transform(), "Panel", {kPanelWidth, 600.f});
  engine::Image* header = UiKit::CreatePanelHeader(panel);
  header->raycastTarget = false;

  engine::Label* title = UiKit::CreateLabel(header->rectTransform(), "Title", "NOTICE", UiKit::TextStyle::Title,
                                            UiKit::Colors::OnAccent);
  UiKit::Stretch(title->rectTransform(), {40.f, 8.f}, {40.f, 0.f});
  title->resizeTextForBestFit = true;
  title->resizeTextMinSize = 40;
  title->resizeTextMaxSize = UiKit::Metrics::TitleSize;

  engine::Label* text = UiKit::CreateLabel(panel, "Message", "", UiKit::TextStyle::Body);
  engine::RectTransform* textRect = text->rectTransform();
  // Hung from the panel's top edge, the message keeps its distance to the header while its height
  // and the panel's change.
  textRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  textRect->SetPivot({0.5f, 1.f});
  textRect->SetSizeDelta({kTextWidth, kMinTextHeight});
  textRect->SetAnchoredPosition({0.f, -kTextTop});

  // Half a button plus half a gap: with centres at plus and minus this offset, the inner edges lie
  // half a gap either side of the middle.
  const float pairOffset = (kPairWidth + UiKit::Metrics::Gap) / 2.f;
  engine::Button* ok = PlaceButton(panel, "OkButton", "OK", UiKit::ButtonStyle::Primary, 520.f, 0.f);
  engine::Button* no = PlaceButton(panel, "NoButton", "No", UiKit::ButtonStyle::Secondary, kPairWidth, -pairOffset);
  engine::Button* yes = PlaceButton(panel, "YesButton", "Yes", UiKit::ButtonStyle::Primary, kPairWidth, pairOffset);
  // The scene starts with OK alone, which is what shows when there is no record or when
  // activateButtonsOnActive is off.
  no->gameObject()->SetActive(false);
  yes->gameObject()->SetActive(false);

  Zel::View::AddPopupScaleAnimation(panel->gameObject(), controller);
  controller->m_Title = title;
  controller->m_Text = text;
  controller->m_OkButton = ok;
  controller->m_YesButton = yes;
  controller->m_NoButton = no;
  controller->m_Panel = panel;
}

}  // namespace

void PopupController::OnActive(const std::any& data) {
  Controller::OnActive(data);
  ApplyRecord(Zel::View::DataAs<PopupData>(data));
}

void PopupController::ApplyRecord(const PopupData* record) {
  if (record != nullptr) {
    // A copy, because the callbacks run in OnHidden, long after this call has returned.
    m_PopupData = *record;
    if (activateButtonsOnActive) {
      if (record->type == PopupType::OK) {
        SetShown(m_OkButton.Get(), true);
        SetShown(m_YesButton.Get(), false);
        SetShown(m_NoButton.Get(), false);
      } else if (record->type == PopupType::YES_NO) {
        SetShown(m_OkButton.Get(), false);
        SetShown(m_YesButton.Get(), true);
        SetShown(m_NoButton.Get(), true);
      }
    }
    if (engine::Label* title = m_Title.Get()) title->SetText(record->title);
    if (engine::Label* text = m_Text.Get()) text->SetText(record->text);
    // Yes and OK share okText, so the caption is right whichever of the two the type shows.
    SetCaption(m_YesButton.Get(), record->okText);
    SetCaption(m_OkButton.Get(), record->okText);
    SetCaption(m_NoButton.Get(), record->cancelText);
  } else {
    // Drops any earlier record, so that OnHidden does not run its callbacks.
    m_PopupData.reset();
  }
  // Comes after the texts are set, since the fit measures the message as it now stands.
  FitPanelToText();
  WireButtons();
}

void PopupController::WireButtons() {
  // ApplyRecord may run more than once on the same popup; the flag keeps the listeners from piling
  // up.
  if (m_ButtonsWired) return;
  m_ButtonsWired = true;
  // Handles, not `this`: a click reaching a button whose popup has gone does nothing.
  engine::Ref<PopupController> self(this);
  // OK and Yes both end in the virtual OnOkButton, so a popup that overrides it handles both
  // buttons.
  auto ok = [self] {
    if (PopupController* popup = self.Get()) popup->OnOkButton();
  };
  if (engine::Button* button = m_OkButton.Get()) button->onClick.AddListener(ok);
  if (engine::Button* button = m_YesButton.Get()) button->onClick.AddListener(ok);
  if (engine::Button* button = m_NoButton.Get()) button->onClick.AddListener([self] {
      if (PopupController* popup = self.Get()) popup->OnCancelButton();
    });
}

void PopupController::FitPanelToText() {
  engine::RectTransform* panel = m_Panel.Get();
  engine::Label* text = m_Text.Get();
  if (panel == nullptr || text == nullptr) return;
  engine::RectTransform* textRect = text->rectTransform();
  // Undoes the shrinking a longer, earlier message may have switched on, so the height is measured
  // at the normal type size.
  text->resizeTextForBestFit = false;
  const float wanted = text->preferredSize().y;
  // A message too long for the screen shrinks its type rather than losing its end.
  if (wanted > kMaxTextHeight) {
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = kMinBodySize;
    text->resizeTextMaxSize = UiKit::Metrics::BodySize;
  }
  // A message wanting 80 still gets 120, and one wanting 1500 gets 1100 with best fit turned on
  // above.
  const float height = std::clamp(wanted, kMinTextHeight, kMaxTextHeight);
  textRect->SetSizeDelta({textRect->sizeDelta().x, height});
  // The sum runs down the panel: header and top margin, message, space, button row, bottom margin.
  // A new element between message and buttons needs its height added here.
  panel->SetSizeDelta({panel->sizeDelta().x,
                       kTextTop + height + kTextToButtons + UiKit::Metrics::ButtonHeight + kButtonsBottom});
}

void PopupController::OnOkButton() { Choose(true); }

void PopupController::OnCancelButton() { Choose(false); }

void PopupController::Choose(bool ok) {
  // The first tap decides; a second one in the frames before the navigation shield is up
  // would close whatever lies below.
  if (m_Chosen) return;
  // Nothing here resets the flag, so one popup instance takes one decision.
  m_Chosen = true;
  Zel::View::Manager::Close();
  m_OkTapped = ok;
}

void PopupController::OnHidden() {
  if (!m_PopupData) return;
  // m_OkTapped starts out false, so unless something sets it, a popup hidden without an OK or Yes
  // tap takes the onCancel branch.
  const Zel::View::Manager::Callback& callback = m_OkTapped ? m_PopupData->onOk : m_PopupData->onCancel;
  if (callback) callback();
}

void RegisterPopupScene(engine::World& world) {
  world.RegisterScene(PopupController::POPUP_SCENE_NAME, [](engine::Scene) { BuildPopupScene(); });
}
