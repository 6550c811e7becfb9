#pragma once

#include <any>
#include <optional>
#include <string>

#include "app/popup/popup_data.h"
#include "app/view/controller.h"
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
// its buttons and flow, overriding OnOkButton and OnCancelButton.
class PopupController : public Zel::View::Controller {
 public:
  static constexpr const char* POPUP_SCENE_NAME = "Popup";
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

  std::string SceneName() const override { return POPUP_SCENE_NAME; }
  // `data` holds a PopupData (or a shared pointer to one); anything else, or nothing, keeps
  // the scene's own texts and buttons and runs no callback.
  void OnActive(const std::any& data) override;
  void OnHidden() override;
  // The back key never closes this popup.
  void OnKeyBack() override {}

  virtual void OnOkButton();
  virtual void OnCancelButton();

  const PopupData* popupData() const { return m_PopupData ? &*m_PopupData : nullptr; }
  bool okTapped() const { return m_OkTapped; }

 protected:
  // Shows `record` (null: none) and wires the buttons; OnActive of popups with their own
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
