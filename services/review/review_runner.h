#pragma once

#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "services/outreach/open_url_script.h"
#include "services/review/in_app_review.h"

// Shows the store's review card for the rate popup, which closes in the same step as the
// player rates: the review waits for its information and for the flow on this object, which
// is kept across scene loads, and on failure opens the game's store page from here.
class ReviewRunner : public engine::Singleton<ReviewRunner> {
 public:
  static constexpr const char* kTemplate = "ReviewRunner";

  // Takes over `from`'s fetch (null: fetches afresh) and shows the review; the store page
  // opens when it could not be shown.
  void Run(const InAppReview* from);

  InAppReview* review() const { return m_review.Get(); }
  OpenUrlMyStore* store() const { return m_store.Get(); }

 protected:
  void OnSingletonAwake() override;

 private:
  engine::Ref<InAppReview> m_review;
  engine::Ref<OpenUrlMyStore> m_store;
};
