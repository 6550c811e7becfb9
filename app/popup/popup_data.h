#pragma once

#include <any>
#include <string>

#include "app/view/manager.h"

enum class PopupType { OK = 0, YES_NO = 1 };

// What the generic popup "Popup" shows and what it runs after the player's choice. Texts
// arrive already localized and are shown as they are.
struct PopupData {
  PopupData() = default;
  PopupData(PopupType type, std::string title, std::string text, Zel::View::Manager::Callback onOk = {},
            Zel::View::Manager::Callback onCancel = {})
      : title(std::move(title)), text(std::move(text)), type(type), onOk(std::move(onOk)), onCancel(std::move(onCancel)) {}
  PopupData(PopupType type, std::string text, Zel::View::Manager::Callback onOk = {},
            Zel::View::Manager::Callback onCancel = {})
      : PopupData(type, "NOTICE", std::move(text), std::move(onOk), std::move(onCancel)) {}

  void SetOkText(std::string caption) { okText = std::move(caption); }
  void SetCancelText(std::string caption) { cancelText = std::move(caption); }

  std::string title = "NOTICE";
  std::string text;
  PopupType type = PopupType::OK;
  Zel::View::Manager::Callback onOk;      // after an OK or Yes tap, once the popup is hidden
  Zel::View::Manager::Callback onCancel;  // after a No tap, once the popup is hidden
  std::string okText;                     // empty: the scene's captions of OK and Yes
  std::string cancelText;                 // empty: the scene's caption of No
  std::any obj;                           // extra payload for popups built on this one
};
