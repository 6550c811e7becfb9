/*
 * Looks up the text for the key, fills in the number if there is one, and hands the result to the
 * label.
 */
#include "app/localization/localized_rich_text_by_id.h"

#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"

void LocalizedRichTextById::OnEnable() {
  if (!m_Text) m_Text = GetComponent<engine::Label>();
  engine::Label* label = m_Text.Get();
  if (label == nullptr) {
    engine::Debug::LogWarning("LocalizedRichTextById on " + gameObject()->name() + " has no label to localize");
    return;
  }
  std::string text = LocalizationController::GetString(id);
  // Filled after the lookup, so each translation can place the number itself: "{0} x" with 5 gives
  // "5 x".
  if (hasParam) text = StringFormat(text, {std::to_string(param)});
  label->SetText(std::move(text));
  label->Refresh();
}
