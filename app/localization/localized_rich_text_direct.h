#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Font;
class Label;
}  // namespace engine

// Localizes a rich-text label whose own text, as built, is its key. When it wakes it takes
// the label's text as `localizeKey` (a key set beforehand stays when the label is empty),
// the current language's font and, with `stylePresetTag`, the matching preset's look.
class LocalizedRichTextDirect : public engine::Behaviour {
 public:
  std::string stylePresetTag;
  bool hasParam = false;
  std::vector<std::string> paramString;
  std::string localizeKey;
  // The label; its own object's when not set.
  engine::Ref<engine::Label> m_Text;

  void Awake() override;
  // Localizes again in the current language (after a language change).
  void UpdateText();
  // Every one in the loaded scenes that has woken updates itself, hidden ones included.
  static void UpdateAllLoaded();

 private:
  void ApplyLanguageFont(engine::Label& label);

  bool m_ready = false;
  // The font this component gave the label, to take back when a language needs none.
  std::shared_ptr<engine::Font> m_appliedFont;
};
