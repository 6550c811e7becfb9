/*
 * Gives a page what it needs to be faded and clipped, then runs its fade on the Tweener's clock.
 * FadeIn starts the run, ApplyProgress turns progress into alpha, and OnEndAnimation reports the
 * page as shown.
 */
#include "app/view/tab_sub_controller.h"

#include "app/view/manager.h"
#include "app/view/tab_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"

namespace Zel::View {

namespace {

engine::Routine ShowAfter(engine::Ref<TabSubController> page, float seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  // The page may be gone after the wait, so the reference is read only now.
  if (TabSubController* own = page.Get()) own->OnShown();
}

}  // namespace

void TabSubController::Awake() {
  SetAnimationDuration(Manager::SceneAnimationDuration());
  engine::GameObject* object = gameObject();
  if (!m_CanvasGroup) {
    m_CanvasGroup = object->GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) m_CanvasGroup = object->AddComponent<engine::CanvasGroup>();
  }
  bool addedImage = false;
  if (object->GetComponent<engine::Image>() == nullptr) {
    object->AddComponent<engine::Image>();
    addedImage = true;
  }
  if (object->GetComponent<engine::Mask>() == nullptr) {
    auto* mask = object->AddComponent<engine::Mask>();
    // The image was only added for the mask to clip by: the page keeps its own look.
    if (addedImage) mask->showMaskGraphic = false;
  }
  if (gameObject()->GetComponentInParent<TabController>() == nullptr) {
    OnActive({});
    StartCoroutine(ShowAfter(this, animationDuration()));
  }
}

void TabSubController::FadeIn() {
  // Transparent at once, so the page is not seen opaque before the first update.
  if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0.f;
  m_FadingIn = true;
  Play();
}

void TabSubController::ApplyProgress(float progress) {
  // A run started by Play() alone leaves the alpha as it is and does not report OnShown.
  if (!m_FadingIn) return;
  if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = GetEasingFunction(m_ShowEase)(0.f, 1.f, progress);
}

void TabSubController::OnEndAnimation() {
  if (!m_FadingIn) return;
  // Cleared before OnShown, so that a new fade started in there keeps its flag.
  m_FadingIn = false;
  OnShown();
}

}  // namespace Zel::View
