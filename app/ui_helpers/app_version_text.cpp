/*
 * Builds the version string from the engine's version and the build code constant, and writes it
 * into the label once, at start, so a prefix changed later does not show by itself.
 */
#include "app/ui_helpers/app_version_text.h"

#include "data/const.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/label.h"

std::string AppVersionText::VersionString(const std::string& prefix) {
  return prefix + "v" + engine::Application::version() + " (" + std::to_string(Const::BUILD_VERSION_CODE) + ")";
}

void AppVersionText::Start() {
  if (!versionText) versionText = GetComponent<engine::Label>();
  if (engine::Label* label = versionText.Get()) label->SetText(VersionString(prefix));
  if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
}
