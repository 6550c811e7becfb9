#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/view/screen.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Template;
class Transform;
}  // namespace engine

class LanguageSelectToggle;

// The settings popup: sound and vibration switches, the language list and the social
// buttons. One scene per theme, "Setting_<theme>". Choosing a language switches the game to
// it, re-localizes the labels on screen and closes the popup.
class SettingController : public Zel::View::Screen<Scenes::Setting> {
 public:
  static constexpr const char* kSceneBaseName = Scenes::Setting::name;
  static constexpr const char* EVENT_SHOW = "ShowRoom_PopupSetting_Show";
  static constexpr const char* EVENT_CLOSE = "ShowRoom_Btn_SettingClose_Click";

  // The settings scene of the current theme ("Setting_default" when the theme has none).
  static std::string SETTING_SCENE_NAME() { return Zel::View::SceneNameOf<Scenes::Setting>(); }
  // The languages the list offers, in its order.
  static const std::vector<std::string>& Languages();

  engine::Ref<engine::Button> FanpageBtn;
  engine::Ref<engine::Button> TiktokBtn;
  std::shared_ptr<engine::Template> languageSelectPrefab;
  engine::Ref<engine::Transform> languageSelectContainer;
  engine::Ref<LanguageSelectToggle> currentLanguageToggle;
  std::vector<engine::Ref<LanguageSelectToggle>> languageSelectToggles;
  bool isSelectLanguage = false;

  void SelectLanguage(LanguageSelectToggle* sender, const std::string& language);

  void Start() override;
  void OnShown() override;
  void OnKeyBack() override;

 private:
  void BuildLanguageList();

  bool m_Closing = false;
};
