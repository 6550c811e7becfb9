#include "app/settings/setting_controller.h"

#include "app/analytics_hook.h"
#include "app/localization/localization_controller.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/localization/supported_language.h"
#include "app/settings/language_select_toggle.h"
#include "app/ui_kit_layout.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/grid_layout_group.h"

namespace {

void ShowOn(LanguageSelectToggle* entry, bool on) {
  if (entry != nullptr) entry->SetSelected(on);
}

}  // namespace

const std::vector<std::string>& SettingController::Languages() {
  // The order here is the order on screen, and the scene builder sizes the grid from the number of
  // entries.
  static const std::vector<std::string> languages = {
      SupportedLanguage::english,  SupportedLanguage::chinese_traditional, SupportedLanguage::french,
      SupportedLanguage::german,   SupportedLanguage::indonesian,          SupportedLanguage::italian,
      SupportedLanguage::japanese, SupportedLanguage::korean,              SupportedLanguage::malay,
      SupportedLanguage::portuguese, SupportedLanguage::spanish,           SupportedLanguage::thai,
      SupportedLanguage::vietnamese};
  return languages;
}

void SettingController::Start() { BuildLanguageList(); }

void SettingController::BuildLanguageList() {
  engine::Transform* container = languageSelectContainer.Get();
  if (!languageSelectPrefab || container == nullptr) {
    engine::Debug::LogError("SettingController: the language list has no entry template or container");
    return;
  }
  const std::string current = LocalizationController::CurrentLanguage();
  engine::Ref<SettingController> self = this;
  for (const std::string& language : Languages()) {
    engine::GameObject* object = engine::Instantiate(languageSelectPrefab, container);
    LanguageSelectToggle* entry = object != nullptr ? object->GetComponent<LanguageSelectToggle>() : nullptr;
    if (entry == nullptr) {
      engine::Debug::LogError("SettingController: the language entry template has no LanguageSelectToggle");
      if (object != nullptr) engine::Destroy(object);
      return;
    }
    object->SetName(language);
    entry->Setup(language);
    if (language == current) {
      ShowOn(entry, true);
      currentLanguageToggle = entry;
    }
    languageSelectToggles.emplace_back(entry);
  }
  UiKit::CentreLastRow(container->gameObject()->GetComponent<engine::GridLayoutGroup>());
  for (const engine::Ref<LanguageSelectToggle>& entry : languageSelectToggles)
    entry->onSelect = [self](LanguageSelectToggle* sender, const std::string& language) {
      if (SettingController* live = self.Get()) live->SelectLanguage(sender, language);
    };
}

void SettingController::SelectLanguage(LanguageSelectToggle* sender, const std::string& language) {
  // A second tap while the popup closes would close the screen below it.
  if (m_Closing) return;
  // Read before SetLanguage, because both the comparison and the event name need the language
  // being left.
  const std::string old = LocalizationController::CurrentLanguage();
  if (language != old) {
    if (LanguageSelectToggle* previous = currentLanguageToggle.Get()) {
      ShowOn(previous, false);
      currentLanguageToggle = sender;
    }
    ShowOn(sender, true);
    isSelectLanguage = true;
    LocalizationController::SetLanguage(language);
    // Has to follow SetLanguage, so that the labels are refreshed in the new language.
    LocalizedRichTextDirect::UpdateAllLoaded();
    AnalyticsHook::LogEvent("Change_" + old + "_" + language);
  }
  // Tapping the language already in use skips the switch and its event but still closes the popup.
  OnKeyBack();
}

void SettingController::OnShown() { AnalyticsHook::LogEvent(EVENT_SHOW); }

void SettingController::OnKeyBack() {
  if (m_Closing) return;
  // Set before the base class starts closing, so a repeated back press, close tap or language tap
  // is ignored from here on and the close event is logged once.
  m_Closing = true;
  Controller::OnKeyBack();
  AnalyticsHook::LogEvent(EVENT_CLOSE);
}
