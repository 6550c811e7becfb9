/*
 * Keeps a text display over its target, turns a press of its button into the step's callback, and
 * tells TutorialManager when the object dies before it was pressed through. Setup stores the data,
 * fills the text and picks the target; after that each LateUpdate repeats the same pass of follow,
 * Arrange and bubble layout.
 */
#include "app/tutorial/text_display.h"

#include "app/tutorial/speech_bubble.h"
#include "app/tutorial/tutorial_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace Kestrova::TutorialMaker {

engine::Transform* TextDisplay::GetTransform() { return transform(); }

void TextDisplay::Awake() { ListenToButton(); }

// Also at Start, for a display put together in code after it woke.
void TextDisplay::Start() { ListenToButton(); }

void TextDisplay::ListenToButton() {
  // A nonzero id means the listener is already added, so Awake and Start can both call this
  // without one press firing twice.
  if (m_buttonListener != 0) return;
  if (engine::Button* button = dialogueButton.Get()) {
    engine::Ref<TextDisplay> self = this;
    m_buttonListener = button->onClick.AddListener([self] {
      if (TextDisplay* display = self.Get()) display->OnDisplayClicked(true);
    });
  }
}

void TextDisplay::Setup(const TutorialData& data, engine::GameObject* initObject) {
  m_Data = data;
  if (engine::Label* label = textDialog.Get()) label->SetText(m_Data.textDialog);
  m_follow = followInitObject && initObject != nullptr ? initObject->transform() : nullptr;
  FollowAndLayout();
}

void TextDisplay::LateUpdate() { FollowAndLayout(); }

void TextDisplay::FollowAndLayout() {
  if (engine::Transform* target = m_follow.Get()) transform()->SetPosition(target->position());
  Arrange();
  if (SpeechBubble* bubble = speechBubble.Get()) bubble->Layout();
}

void TextDisplay::OnDisplayClicked(bool callbackToStepObj) {
  // A second press while the object waits for the end of the frame must not complete twice.
  if (gameObject()->IsDestroying()) return;
  // Cleared before the object is destroyed, or OnDestroy would report this normal close as an
  // unexpected end.
  isUnexpectedDestroy = false;
  if (callbackToStepObj) m_callbackToStepObject.Invoke();
  if (destroyOnDone) engine::Destroy(gameObject());
}

void TextDisplay::OnDestroy() {
  if (m_buttonListener != 0)
    if (engine::Button* button = dialogueButton.Get()) button->onClick.RemoveListener(m_buttonListener);
  if (isUnexpectedDestroy) TutorialManager::OnTutorialEndUnexpected(this);
}

}  // namespace Kestrova::TutorialMaker
