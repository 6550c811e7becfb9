/*
 * Hands the world to the two scene registrations, and asks for the internet gate's instance purely
 * to bring it into being.
 */
#include "services/register_review.h"

#include "engine/core/world.h"
#include "services/internet/check_no_internet.h"
#include "services/internet/require_internet_controller.h"
#include "services/review/rate_popup_controller.h"

void RegisterReview(engine::World& world) {
  RegisterRatePopupScene(world);
  RegisterRequireInternetScene(world);
}

void CreateInternetGateObjects() { CheckNoInternet::Instance(); }
