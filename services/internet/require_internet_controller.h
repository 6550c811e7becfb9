#pragma once

#include <string>

#include "app/view/screen.h"

namespace engine {
class World;
}

// The popup "RequireInternet": the game needs a connection. Its button closes it; the gate
// opens it again the next frame while the device is still offline.
class RequireInternetController : public Zel::View::Screen<Scenes::RequireInternet> {
 public:
  static constexpr const char* REQUIRE_INTERNET_SCENE_NAME = Scenes::RequireInternet::name;

  void OnRetryButton();

 protected:
  // The popup has closed and gone: the gate may open it again.
  void OnDestroy() override;

 private:
  bool m_closing = false;
};

// Registers the scene "RequireInternet".
void RegisterRequireInternetScene(engine::World& world);
