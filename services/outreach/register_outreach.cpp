#include "services/outreach/register_outreach.h"

#include "app/maintenance/policy_agreement_controller.h"
#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "platform/outreach_settings.h"
#include "platform/url_opener.h"
#include "services/outreach/social_link_popup_controller.h"

void RegisterOutreach(engine::World& world) {
  RegisterSocialLinkPopupScene(world);
  PolicyAgreementController::SetPolicyLinkOpener([] {
    const std::string address = OutreachSettings::Config().Text("policyUrl", "");
    if (address.empty()) {
      engine::Debug::LogError("Outreach: outreach.json names no \"policyUrl\"; the policy cannot be opened");
      return;
    }
    UrlOpener::Current().OpenURL(address);
  });
}
