/*
 * Shows error text in a label and persists across scene loads until Close destroys its object.
 * Without a label, text is dropped silently.
 */
#include "app/diagnostics/error_dialog.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/label.h"

void ErrorDialog::Start() {
  // Detached first, so that it no longer depends on its parent's lifetime.
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
}

void ErrorDialog::SetText(const std::string& text) {
  if (engine::Label* label = errorText.Get()) label->SetText(text);
}

void ErrorDialog::AddText(const std::string& text) {
  if (engine::Label* label = errorText.Get()) label->SetText(label->text() + text);
}

void ErrorDialog::Close() { engine::Destroy(gameObject()); }
