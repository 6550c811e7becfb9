#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

// Opens an outside page: the owning app's link first when there is one, then, unless the
// player left the game for that app within a second, the web address.
class OpenUrlScript : public engine::Behaviour {
 public:
  std::string url;     // web address
  std::string appUrl;  // app link; empty means none
  bool leftApp = false;
  bool clicked = false;

  void OpenUrl();

 protected:
  void Start() override { OnStartUrl(); }
  void OnApplicationFocus(bool focused) override;
  // Fills the addresses when the component starts; nothing here.
  virtual void OnStartUrl() {}

 private:
  static engine::Routine FallBackToWeb(OpenUrlScript* self);
  static void Open(const std::string& address);

  engine::Coroutine m_fallBack;  // the wait after an app link; a new click restarts it
};

// Points the addresses at the game's own store page.
class OpenUrlMyStore : public OpenUrlScript {
 public:
  static std::string PLAY_STORE_APP_URL();
  static std::string PLAY_STORE_URL();

 protected:
  // Filled as soon as the component exists, so that OpenUrl works in its first frame.
  void Awake() override { OnStartUrl(); }
  void OnStartUrl() override;
};
