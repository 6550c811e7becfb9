#pragma once

#include <functional>
#include <string>

#include "app/view/screen.h"

namespace engine {
class World;
}

// The privacy policy screen "PolicyAgreement": it can only be left by accepting.
class PolicyAgreementController : public Zel::View::Screen<Scenes::PolicyAgreement> {
 public:
  static constexpr const char* POLICYAGREEMENT_SCENE_NAME = Scenes::PolicyAgreement::name;
  static constexpr const char* PREF_HAS_ACCEPTED_POLICY = "HasAcceptedPolicy";

  // What the "Read the Privacy Policy" line opens; the outreach services install it. With
  // none installed the line only logs.
  static void SetPolicyLinkOpener(std::function<void()> opener);

  // Records the acceptance and closes the screen.
  void OnAccept();
  void OnReadPolicy();
};

// Registers the scene "PolicyAgreement"; the back key does nothing there.
void RegisterPolicyAgreementScene(engine::World& world);
