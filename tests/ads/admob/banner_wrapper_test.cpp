/*
 * Checks how banner objects wrap the network's views: what a request sends, what happens to the
 * view when its load fails, and how showing an object differs when it is ready or failed.
 * RequestBanner hands back the object at once and answers through the callback once the load has
 * ended. ShowBanner then works on that same object, and loads it again with a new view if its
 * state is LoadFailed.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/ad_objects.h"
#include "tests/ads/admob/admob_fixture.h"

namespace {

using admob_test::AdMobTest;
using Kestrova::AdMob::AdmobBannerAdObject;
using Kestrova::AdMob::AdMobManager;
using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AdPosition;
using Kestrova::AdsMediation::BannerAdObject;
using Kestrova::AdsMediation::BannerTransform;
using mobile_ads::AdFormat;
using mobile_ads::BannerPosition;
using mobile_ads::LoadOutcome;

class BannerWrapperTest : public AdMobTest {
 protected:
  // Searches from the newest record back, since loads of other formats may lie in between. Returns
  // null if no banner was loaded; the pointer leads into the fake's record and is not a copy.
  const mobile_ads::FakeMobileAds::LoadRecord* LastBannerLoad() const {
    const auto& loads = fake->loads();
    for (auto it = loads.rbegin(); it != loads.rend(); ++it)
      if (it->format == AdFormat::Banner) return &*it;
    return nullptr;
  }
};

TEST_F(BannerWrapperTest, CollapsibleRequestsCarryTheirEdgeAndUnsetShowsAtTheBottom) {
  // The view's position and the "collapsible" extra are chosen separately. TopRight keeps its own
  // position, yet its extra is "bottom": "top" is sent for Top alone. Unset becomes Bottom in
  // both. Without the collapsible flag the extra is absent, not empty.
  const struct {
    AdPosition position;
    bool collapsible;
    BannerPosition sdkPosition;
    const char* extra;  // null: no "collapsible" extra
  } cases[] = {
      {AdPosition::Bottom, true, BannerPosition::Bottom, "bottom"},
      {AdPosition::Top, true, BannerPosition::Top, "top"},
      {AdPosition::Unset, true, BannerPosition::Bottom, "bottom"},
      {AdPosition::TopRight, true, BannerPosition::TopRight, "bottom"},
      {AdPosition::Top, false, BannerPosition::Top, nullptr},
      {AdPosition::Unset, false, BannerPosition::Bottom, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    BannerTransform transform(c.position);
    transform.Collapsible = c.collapsible;
    std::shared_ptr<BannerAdObject> object;
    int answers = 0;
    admob->RequestBanner(AdPlacement::Gameplay_BannerCollapsible, transform, object,
                         [&](bool ok, const std::shared_ptr<BannerAdObject>& loaded) {
                           ++answers;
                           EXPECT_TRUE(ok);
                           EXPECT_EQ(loaded, object);
                         });
    // No frame has run yet: the object, its view and the load record must all exist when
    // RequestBanner returns.
    ASSERT_NE(std::dynamic_pointer_cast<AdmobBannerAdObject>(object), nullptr);
    ASSERT_FALSE(fake->bannerViews().empty());
    EXPECT_EQ(fake->bannerViews().back()->GetPosition(), c.sdkPosition);
    EXPECT_TRUE(fake->bannerViews().back()->GetAdSize().adaptive);
    const auto* load = LastBannerLoad();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->adUnitId, "unit/collapsible");
    if (c.extra) {
      ASSERT_EQ(load->request.Extras.count("collapsible"), 1u);
      EXPECT_EQ(load->request.Extras.at("collapsible"), c.extra);
    } else {
      EXPECT_EQ(load->request.Extras.count("collapsible"), 0u);
    }
    // Waiting here also keeps the callback from running after `object` and `answers` of this
    // iteration are gone.
    ASSERT_TRUE(StepUntil([&] { return answers == 1; }));
  }
}

TEST_F(BannerWrapperTest, AFailedLoadAnswersOnceAndLosesItsView) {
  fake->ScriptLoads(AdFormat::Banner, {LoadOutcome::NoFill()});
  std::vector<std::string> order;
  engine::Subscription failed = admob->onBannerFailedToLoad.Subscribe(
      [&](AdPlacement::Type, const AdMobManager::BannerPtr& view, const mobile_ads::LoadAdError&) {
        order.push_back("event");
        EXPECT_FALSE(view->IsDestroyed()) << "the event comes before the view goes";
      });
  std::shared_ptr<BannerAdObject> object;
  admob->RequestBanner(AdPlacement::Gameplay_Banner, BannerTransform(), object,
                       [&](bool ok, const std::shared_ptr<BannerAdObject>&) { order.push_back(ok ? "true" : "false"); });
  // Takes hold of the view before any frame runs, because the wrapper lets go of it when the load
  // fails and it could not be checked afterwards.
  auto view = fake->bannerViews().back();
  ASSERT_TRUE(StepUntil([&] { return !order.empty(); }));
  // The wait ends at the first entry; the extra frames let the rest happen and would show a
  // repeated answer.
  world->Step(5);
  // The caller hears first, then the event runs with the view still alive, and the view is
  // destroyed last, so listeners can still use the view they are given.
  EXPECT_EQ(order, (std::vector<std::string>{"false", "event"}));
  EXPECT_TRUE(view->IsDestroyed());
  EXPECT_EQ(std::static_pointer_cast<AdmobBannerAdObject>(object)->BannerView(), nullptr);
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "ad load failed, message: "));
}

TEST_F(BannerWrapperTest, ShowAndReloadOfAnObject) {
  std::shared_ptr<BannerAdObject> object;
  int loads = 0;
  admob->RequestBanner(AdPlacement::Gameplay_Banner, BannerTransform(AdPosition::Top), object,
                       [&](bool ok, const std::shared_ptr<BannerAdObject>& loaded) {
                         ++loads;
                         // The state is set here by the caller's callback; ShowBanner reads it to
                         // decide between showing the view and loading again.
                         loaded->SetState(ok ? AdObjectState::Ready : AdObjectState::LoadFailed);
                       });
  ASSERT_TRUE(StepUntil([&] { return loads == 1; }));
  int shows = 0;
  engine::Subscription shown = admob->onBannerShow.Subscribe([&](AdPlacement::Type, const AdMobManager::BannerPtr&) { ++shows; });

  int answers = 0;
  admob->ShowBanner(AdPlacement::Gameplay_Banner, BannerTransform(AdPosition::Top), object,
                    [&](bool ok, const std::shared_ptr<BannerAdObject>&) { answers += ok ? 1 : 100; });
  // A ready object is shown and answered inside the call, without a frame.
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(shows, 1);

  // A failed object is loaded again and shown when the load answers.
  object->SetState(AdObjectState::LoadFailed);
  const size_t viewsBefore = fake->bannerViews().size();
  admob->ShowBanner(AdPlacement::Gameplay_Banner, BannerTransform(AdPosition::Top), object,
                    [&](bool ok, const std::shared_ptr<BannerAdObject>&) { answers += ok ? 1 : 100; });
  EXPECT_EQ(fake->bannerViews().size(), viewsBefore + 1);
  // The old view goes when the new one is created and not when the new load answers, so two views
  // never stay up for one object.
  EXPECT_TRUE(fake->bannerViews()[viewsBefore - 1]->IsDestroyed()) << "the replaced view is gone";
  ASSERT_TRUE(StepUntil([&] { return answers == 2; }));
  EXPECT_EQ(shows, 2);

  // A reload answers nothing more when the network refreshes the view.
  fake->bannerRefreshSeconds = 2.0;
  // Seven seconds span about three refreshes of 2 s. A callback still tied to the view's loaded
  // event would raise `answers` above 2.
  world->StepSeconds(7.0);
  EXPECT_EQ(answers, 2);
  // The reload answers the show callback alone; the callback from the first request is not called
  // again.
  EXPECT_EQ(loads, 1);
}

}  // namespace
