#pragma once

#include "app/tutorial/tutorial_display.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace Kestrova::TutorialMaker {

class SpeechBubble;

// A display with a text and a button that presses it through. The base of the game's own
// displays.
class TextDisplay : public engine::Behaviour, public ITutorialDisplay {
 public:
  engine::Ref<engine::Label> textDialog;      // may be empty
  engine::Ref<engine::Button> dialogueButton;  // may be empty
  bool destroyOnDone = true;
  TutorialData m_Data;
  // Still set when the display goes away before its tutorial is done (its screen closed).
  bool isUnexpectedDestroy = true;
  // Keeps the display over the step's object as layouts settle and lists scroll, when the
  // display lives in a container elsewhere.
  bool followInitObject = false;
  engine::Ref<SpeechBubble> speechBubble;  // may be empty; laid out every frame

  engine::Event<>& callbackToStepObject() override { return m_callbackToStepObject; }
  engine::Transform* GetTransform() override;
  void Setup(const TutorialData& data, engine::GameObject* initObject) override;
  void OnDisplayClicked(bool callbackToStepObj) override;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 protected:
  void FollowAndLayout();
  // Runs once the display is over its target and before its bubble is laid out.
  virtual void Arrange() {}

 private:
  void ListenToButton();

  engine::Ref<engine::Transform> m_follow;
  engine::Event<> m_callbackToStepObject;
  int m_buttonListener = 0;
};

}  // namespace Kestrova::TutorialMaker
