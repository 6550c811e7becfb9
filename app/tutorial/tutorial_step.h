#pragma once

#include <memory>

#include "app/tutorial/tutorial_data.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace Kestrova::TutorialMaker {

class ITutorialDisplay;

// A tutorial placed in a screen: shows its display once the tutorial may show, and
// completes it when the display is pressed through or the game says so.
class TutorialStep : public engine::Behaviour {
 public:
  TutorialData m_Data;                                    // used when scriptableData is empty
  std::shared_ptr<ScriptableTutorialData> scriptableData;  // takes precedence over m_Data
  engine::Ref<engine::Transform> displayContainer;        // empty: this step's own transform
  engine::Ref<TutorialStep> nextStep;
  bool checkOnStart = true;
  bool deactivateOnDone = false;
  bool isRepeatTutorial = false;
  engine::Event<> onBegin;
  engine::Event<> onComplete;

  bool IsDone() const { return isDone; }
  bool IsInitialized() const { return initialized; }
  const TutorialData& GetData() const;
  // The display on screen; null before Init or once it is gone.
  ITutorialDisplay* GetTutorialDisplay() const;

  // Shows the display when the step is not done and the tutorial may show now.
  void Init();
  void CompleteStep();
  // The game finishes the tutorial itself: closes the display without its callback, then
  // completes.
  void CompleteStepAndClearDisplay();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Component> m_TutorialDisplay;
  bool isDone = false;
  bool isUnexpectedDestroy = false;  // showing and not yet completed
  bool initialized = false;
};

}  // namespace Kestrova::TutorialMaker
