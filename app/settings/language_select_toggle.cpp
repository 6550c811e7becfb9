#include "app/settings/language_select_toggle.h"

#include "app/localization/localization_controller.h"
#include "engine/core/game_object.h"
#include "engine/render/font_library.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"

namespace {

constexpr const char* kLanguageNameKey = "LANGUAGE_NAME";

}  // namespace

void LanguageSelectToggle::Awake() {
  if (!m_Toggle) m_Toggle = GetComponent<engine::Toggle>();
  engine::Button* button = GetComponent<engine::Button>();
  if (button == nullptr) return;
  engine::Ref<LanguageSelectToggle> self = this;
  button->onClick.AddListener([self] {
    if (LanguageSelectToggle* live = self.Get()) live->OnClick();
  });
}

engine::Toggle* LanguageSelectToggle::toggle() {
  if (!m_Toggle) m_Toggle = GetComponent<engine::Toggle>();
  return m_Toggle.Get();
}

void LanguageSelectToggle::Setup(const std::string& p_Language) {
  language = p_Language;
  const std::string text = LocalizationController::GetString(kLanguageNameKey, language);
  // The name is in its own script whatever the game's language, and Han characters want
  // the face of their own language.
  std::shared_ptr<engine::Font> font = engine::FontLibrary::ForLanguage(language);
  for (engine::Label* label : {txtOn.Get(), txtOff.Get()}) {
    if (label == nullptr) continue;
    label->font = font;
    label->SetText(text);
  }
  SetSelected(toggle() != nullptr && toggle()->isOn());
}

void LanguageSelectToggle::SetSelected(bool selected) {
  if (engine::Toggle* shown = toggle()) shown->SetIsOnWithoutNotify(selected);
  // The toggle hides only its own graphic, not the label over it.
  if (engine::Label* label = txtOn.Get()) label->gameObject()->SetActive(selected);
  if (engine::Label* label = txtOff.Get()) label->gameObject()->SetActive(!selected);
}

void LanguageSelectToggle::OnClick() {
  if (onSelect) onSelect(this, language);
}
