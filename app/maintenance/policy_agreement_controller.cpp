#include "app/maintenance/policy_agreement_controller.h"

#include <algorithm>

#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/screen_kit.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

struct PolicyHooks {
  std::function<void()> linkOpener;
};

// Kept per world and not per screen, so the opener can be set before a controller exists.
engine::WorldLocal<PolicyHooks> g_policy;

constexpr float kPanelWidth = 880.f;
constexpr float kTextWidth = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kBodyTop = UiKit::Metrics::HeaderHeight + 56.f;
constexpr float kBodyHeight = 420.f;
constexpr float kLinkHeight = 96.f;
constexpr float kBottom = 56.f;
// Adds up the layout from top to bottom; the 40 is the space between the link line and the accept
// button. Build places the parts from the same constants, so a part that changes height must
// change here too.
constexpr float kPanelHeight =
    kBodyTop + kBodyHeight + UiKit::Metrics::Gap + kLinkHeight + 40.f + UiKit::Metrics::ButtonHeight + kBottom;

}  // namespace

void PolicyAgreementController::SetPolicyLinkOpener(std::function<void()> opener) {
  g_policy.Get().linkOpener = std::move(opener);
}

// The flag is saved before the screen closes, so an acceptance is not lost if the app ends right
// after.
void PolicyAgreementController::OnAccept() {
  engine::PlayerPrefs::SetInt(PREF_HAS_ACCEPTED_POLICY, 1);
  engine::PlayerPrefs::Save();
  Zel::View::Manager::Close();
}

// Reading the policy does not count as accepting it: no preference is written here.
void PolicyAgreementController::OnReadPolicy() {
  if (const auto& opener = g_policy.Get().linkOpener)
    opener();
  else
    engine::Debug::Log("PolicyAgreement: no policy link opener is installed");
}

namespace {

void BuildPolicyAgreement(Zel::View::ScreenBuild<PolicyAgreementController>& s) {
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, kPanelHeight},
                                       LocalizationController::Localize("POLICY_TITLE"));
  UiKit::FitText(card.title, UiKit::TextFit::OneLineElseWrap, 40);

  engine::Label* body = UiKit::CreateFittedLabel(card.panel, "Message", LocalizationController::Localize("POLICY_TEXT"),
                                                 UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  UiKit::PlaceFromTop(body->rectTransform(), kBodyTop, {kTextWidth, kBodyHeight});

  // A clear face takes the taps over the whole line.
  engine::Image* linkFace = UiKit::CreateImage(card.panel, "ReadPolicyLink", "", UiKit::Hex(0xFFFFFF, 0.f));
  UiKit::PlaceFromTop(linkFace->rectTransform(), kBodyTop + kBodyHeight + UiKit::Metrics::Gap, {kTextWidth, kLinkHeight});
  engine::Button* linkButton = UiKit::MakeButton(linkFace);
  engine::Label* link = UiKit::CreateLabel(linkFace->rectTransform(), "Label", LocalizationController::Localize("POLICY_READ"),
                                           UiKit::TextStyle::Body, UiKit::Colors::LavenderDeep);
  link->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(link->rectTransform());
  UiKit::FitText(link, UiKit::TextFit::OneLineElseWrap, 34);
  engine::Image* underline = UiKit::CreateImage(linkFace->rectTransform(), "Underline", "", UiKit::Colors::Lavender);
  underline->raycastTarget = false;
  // As long as the words, however long the language makes them; none under wrapped lines.
  const float wordsWidth = std::min(link->preferredSize().x, kTextWidth);
  UiKit::Place(underline->rectTransform(), UiKit::Anchor::Bottom, {wordsWidth > 0.f ? wordsWidth : kTextWidth * 0.6f, 4.f},
               {0.f, 12.f});
  underline->gameObject()->SetActive(link->horizontalOverflow == engine::HorizontalWrapMode::Overflow);

  const engine::Vector2 acceptSize{520.f, UiKit::Metrics::ButtonHeight};
  engine::Button* accept = UiKit::CreateButton(card.panel, "AcceptButton", LocalizationController::Localize("POLICY_ACCEPT"),
                                               UiKit::ButtonStyle::Primary, acceptSize);
  UiKit::Place(UiKit::RectOf(accept), UiKit::Anchor::Bottom, acceptSize, {0.f, kBottom});

  s.On(accept, &PolicyAgreementController::OnAccept);
  s.On(linkButton, &PolicyAgreementController::OnReadPolicy);
  s.animated = card.panel;
}

}  // namespace

void RegisterPolicyAgreementScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::PolicyAgreement, PolicyAgreementController>(
      world, Zel::View::ScreenDef().IgnoringBackKey(), BuildPolicyAgreement);
}
