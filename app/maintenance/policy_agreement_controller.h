#pragma once

#include <functional>
#include <string>

#include "app/view/controller.h"

// The privacy policy screen "PolicyAgreement": it can only be left by accepting.
class PolicyAgreementController : public Zel::View::Controller {
 public:
  static constexpr const char* POLICYAGREEMENT_SCENE_NAME = "PolicyAgreement";
  static constexpr const char* PREF_HAS_ACCEPTED_POLICY = "HasAcceptedPolicy";

  // What the "Read the Privacy Policy" line opens; the outreach services install it. With
  // none installed the line only logs.
  static void SetPolicyLinkOpener(std::function<void()> opener);

  std::string SceneName() const override { return POLICYAGREEMENT_SCENE_NAME; }
  // Records the acceptance and closes the screen.
  void OnAccept();
  void OnReadPolicy();
  void OnKeyBack() override {}
};

namespace PolicyAgreementScene {
// Builds the "PolicyAgreement" screen.
void Build();
}  // namespace PolicyAgreementScene
