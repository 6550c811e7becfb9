#include "app/popup/popup_controller.h"

#include <algorithm>
#include <vector>

#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/screen_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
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

void BuildPopup(Zel::View::ScreenBuild<PopupController>& s) {
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, 600.f}, "NOTICE");
  engine::Label* text = UiKit::CreateLabel(card.panel, "Message", "", UiKit::TextStyle::Body);
  UiKit::PlaceFromTop(text->rectTransform(), kTextTop, {kTextWidth, kMinTextHeight});

  const engine::Vector2 pair{kPairWidth, UiKit::Metrics::ButtonHeight};
  engine::Button* ok = UiKit::CreateButton(card.panel, "OkButton", "OK", UiKit::ButtonStyle::Primary,
                                           {520.f, UiKit::Metrics::ButtonHeight});
  UiKit::Place(UiKit::RectOf(ok), UiKit::Anchor::Bottom, {520.f, UiKit::Metrics::ButtonHeight}, {0.f, kButtonsBottom});
  engine::Button* no = UiKit::CreateButton(card.panel, "NoButton", "No", UiKit::ButtonStyle::Secondary, pair);
  engine::Button* yes = UiKit::CreateButton(card.panel, "YesButton", "Yes", UiKit::ButtonStyle::Primary, pair);
  UiKit::PlaceInRow(std::vector{UiKit::RectOf(no), UiKit::RectOf(yes)}, UiKit::Metrics::Gap, UiKit::Anchor::Bottom,
                    {0.f, kButtonsBottom});
  no->gameObject()->SetActive(false);
  yes->gameObject()->SetActive(false);

  s.animated = card.panel;
  s.controller.m_Title = card.title;
  s.controller.m_Text = text;
  s.controller.m_OkButton = ok;
  s.controller.m_YesButton = yes;
  s.controller.m_NoButton = no;
  s.controller.m_Panel = card.panel;
}

}  // namespace

void PopupController::OnOpen() { ApplyRecord(payload()); }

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
  Zel::View::RegisterScreen<Scenes::Popup, PopupController>(world, {}, BuildPopup);
}
