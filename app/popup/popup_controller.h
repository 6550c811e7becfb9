#pragma once

#include <optional>
#include <string>

#include "app/popup/popup_data.h"
#include "app/view/screen.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Label;
class RectTransform;
class World;
}  // namespace engine

// The generic message popup: a title, a message, and an OK button or a Yes/No pair. A tap
// closes the popup; the chosen callback runs only once the hide animation has ended, so
// that whatever it opens never overlaps the closing popup. Popups built on this one reuse
// its buttons and flow (Screen<Scenes::ItemReceived, PopupController>), overriding
// OnOkButton and OnCancelButton.
class PopupController : public Zel::View::Screen<Scenes::Popup> {
 public:
  static constexpr const char* POPUP_SCENE_NAME = Scenes::Popup::name;
  // The buttons are always wired in OnActive.
  static constexpr bool autoAddListenerToButtons = true;

  // Design-time parts of the scene; the labels may be absent.
  engine::Ref<engine::Label> m_Title;
  engine::Ref<engine::Label> m_Text;
  engine::Ref<engine::Button> m_OkButton;
  engine::Ref<engine::Button> m_YesButton;
  engine::Ref<engine::Button> m_NoButton;
  // The panel the scene sizes to its message; may be absent.
  engine::Ref<engine::RectTransform> m_Panel;
  // OnActive shows the buttons of the record's type.
  bool activateButtonsOnActive = true;

  // Without a PopupData the scene keeps its own texts and buttons and runs no callback.
  void OnOpen() override;
  void OnHidden() override;
  // The back key never closes this popup.
  void OnKeyBack() override {}

  virtual void OnOkButton();
  virtual void OnCancelButton();

  const PopupData* popupData() const { return m_PopupData ? &*m_PopupData : nullptr; }
  bool okTapped() const { return m_OkTapped; }

 protected:
  // Shows `record` (null: none) and wires the buttons; OnOpen of popups with their own
  // data types calls it with the PopupData they carry.
  void ApplyRecord(const PopupData* record);
  // Grows or shrinks the panel to fit the message.
  void FitPanelToText();

  std::optional<PopupData> m_PopupData;
  bool m_OkTapped = false;

 private:
  void WireButtons();
  void Choose(bool ok);

  bool m_ButtonsWired = false;
  bool m_Chosen = false;
};

// Registers the scene "Popup".
void RegisterPopupScene(engine::World& world);
