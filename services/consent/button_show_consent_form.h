#pragma once

#include "engine/core/component.h"

// The privacy-options button: lets the player reopen the consent form. Hidden where the
// player's region needs no consent.
class ButtonShowConsentForm : public engine::Behaviour {
 public:
  bool disableIfNotRequired = true;
  bool autoAddListener = true;

  void Show();
  // Shows the loading overlay while the form loads, then shows the form.
  void LoadAndShow();

 protected:
  void Start() override;
};
