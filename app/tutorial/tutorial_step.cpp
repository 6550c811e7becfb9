#include "app/tutorial/tutorial_step.h"

#include "app/tutorial/tutorial_display.h"
#include "app/tutorial/tutorial_manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"

namespace Kestrova::TutorialMaker {

namespace {

ITutorialDisplay* FindDisplay(engine::GameObject* root) {
  for (const auto& component : root->components())
    if (auto* display = dynamic_cast<ITutorialDisplay*>(component.get())) return display;
  return nullptr;
}

}  // namespace

const TutorialData& TutorialStep::GetData() const { return scriptableData ? scriptableData->tutorialData : m_Data; }

ITutorialDisplay* TutorialStep::GetTutorialDisplay() const { return dynamic_cast<ITutorialDisplay*>(m_TutorialDisplay.Get()); }

void TutorialStep::Start() {
  const TutorialData& data = GetData();
  if (!isDone && TutorialManager::HasSeenTutorial(data)) {
    isDone = true;
    if (deactivateOnDone) gameObject()->SetActive(false);
  } else if (checkOnStart) {
    Init();
  }
}

void TutorialStep::Init() {
  const TutorialData& data = GetData();
  if (isDone || !TutorialManager::CanShowTutorial(data)) return;
  // A display that cannot be made is reported before the lock is taken, so that a broken
  // step never keeps the tutorials after it waiting.
  if (!data.displayObject) {
    engine::Debug::LogError("Step " + gameObject()->name() + " has no display object for tutorial " + data.id);
    return;
  }
  engine::GameObject* created = engine::Instantiate(data.displayObject, transform());
  if (created == nullptr) {
    engine::Debug::LogError("Step " + gameObject()->name() + " could not create its display " + data.displayObject->path());
    return;
  }
  ITutorialDisplay* display = FindDisplay(created);
  if (display == nullptr) {
    engine::Debug::LogError(data.displayObject->name() + "'s displayObject doesn't have ITutorialDisplay component");
    engine::Destroy(created);
    return;
  }
  m_TutorialDisplay = dynamic_cast<engine::Component*>(display);
  TutorialManager::OnShowTutorial(data, display);
  engine::Transform* container = displayContainer ? displayContainer.Get() : transform();
  if (container != transform()) display->GetTransform()->SetParent(container, true);
  display->Setup(data, gameObject());
  engine::Ref<TutorialStep> self = this;
  display->callbackToStepObject().AddListener([self] {
    if (TutorialStep* step = self.Get(); step != nullptr && !step->isDone) step->CompleteStep();
  });
  isUnexpectedDestroy = true;
  initialized = true;
  onBegin.Invoke();
}

void TutorialStep::CompleteStep() {
  isDone = true;
  const TutorialData& data = GetData();
  // Counts only when the tutorial is not seen yet; once seen, it still frees the lock that
  // this step's display may hold.
  TutorialManager::CompleteTutorial(data);
  isUnexpectedDestroy = false;
  onComplete.Invoke();
  if (nextStep) nextStep->Init();
}

void TutorialStep::CompleteStepAndClearDisplay() {
  if (isDone) return;
  if (!initialized) {
    engine::Debug::LogError("Step " + gameObject()->name() + " need to be initialized first before completing");
    return;
  }
  if (ITutorialDisplay* display = GetTutorialDisplay()) display->OnDisplayClicked(false);
  CompleteStep();
}

void TutorialStep::OnDestroy() {
  if (!initialized || isDone || !isUnexpectedDestroy) return;
  // The step goes while its display shows elsewhere: nothing would complete that display,
  // so it goes too and the lock is freed.
  ITutorialDisplay* display = GetTutorialDisplay();
  if (display != nullptr) {
    engine::Component* component = m_TutorialDisplay.Get();
    if (!component->gameObject()->IsDestroying()) engine::Destroy(component->gameObject());
  }
  TutorialManager::OnTutorialEndUnexpected(display);
}

}  // namespace Kestrova::TutorialMaker
