/*
 * Writes the text for a key into a label at each enable, so a language changed while it was hidden
 * shows when it returns.
 */
#include "app/localization/localized_text.h"

#include "app/localization/localization_controller.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"

void LocalizedText::OnEnable() {
  if (!m_Text) m_Text = GetComponent<engine::Label>();
  engine::Label* label = m_Text.Get();
  if (label == nullptr) {
    engine::Debug::LogWarning("LocalizedText on " + gameObject()->name() + " has no label to localize");
    return;
  }
  label->SetText(LocalizationController::GetString(id));
  label->Refresh();
}
