#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Label;
class Toggle;
}  // namespace engine

// One entry of the settings screen's language list: names its language in that language.
// The template "LanguageSelectToggle" builds it.
class LanguageSelectToggle : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "LanguageSelectToggle";

  std::string language;
  std::function<void(LanguageSelectToggle* sender, const std::string& language)> onSelect;
  engine::Ref<engine::Toggle> m_Toggle;  // null: the toggle on the same object
  engine::Ref<engine::Label> txtOn;
  engine::Ref<engine::Label> txtOff;

  // Both labels take the language's own name for itself, in that language's face.
  void Setup(const std::string& p_Language);
  void OnClick();
  // Shows the entry chosen or not: the toggle, and the label of that look.
  void SetSelected(bool selected);
  engine::Toggle* toggle();

  void Awake() override;
};
