/*
 * Shows the review through a component of its own and opens the store page from the result
 * callback when that fails.
 */
#include "services/review/review_runner.h"

#include "engine/core/game_object.h"
#include "services/outreach/open_url_script.h"
#include "services/review/in_app_review.h"

void ReviewRunner::OnSingletonAwake() {
  auto* review = gameObject()->AddComponent<InAppReview>();
  review->requestOnStart = false;
  m_review = review;
  m_store = gameObject()->AddComponent<OpenUrlMyStore>();
}

void ReviewRunner::Run(const InAppReview* from) {
  InAppReview* review = m_review.Get();
  if (review == nullptr) return;
  // Adopted before the show, which then waits on a fetch already under way instead of asking
  // again.
  if (from != nullptr) review->Adopt(*from);
  engine::Ref<OpenUrlMyStore> store = m_store;
  review->ShowReview([store](bool success) {
    if (success) return;
    if (OpenUrlMyStore* page = store.Get()) page->OpenUrl();
  });
}
