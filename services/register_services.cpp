/*
 * Passes the work on to each service group in two separate steps: registration fills the world
 * with templates and scenes, and creation later makes the live objects. Outreach takes part in the
 * first step only.
 */
#include "services/register_services.h"

#include "engine/core/world.h"
#include "services/consent/register_consent.h"
#include "services/firebase/register_firebase.h"
#include "services/outreach/register_outreach.h"
#include "services/register_launch.h"
#include "services/register_review.h"
#include "services/remote_config/register_remote_config.h"

void RegisterServices(engine::World& world) {
  RegisterFirebase(world);
  RegisterRemoteConfig(world);
  RegisterConsent(world);
  RegisterLaunch(world);
  RegisterOutreach(world);
  RegisterReview(world);
}

void CreateServiceObjects() {
  // Analytics first: the others wait on its readiness.
  CreateFirebaseObjects();
  CreateRemoteConfigObjects();
  CreateConsentObjects();
  CreateLaunchObjects();
  CreateInternetGateObjects();
}
