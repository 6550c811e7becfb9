#include "app/maintenance/policy_agreement_controller.h"

#include <algorithm>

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

engine::WorldLocal<PolicyHooks> g_policy;

constexpr float kPanelWidth = 880.f;
constexpr float kTextWidth = kPanelWidth - 2.f * UiKit::Metrics::Padding;
constexpr float kBodyGap = 56.f;          // below the header
constexpr float kBodyHeight = 300.f;      // at least; a longer text grows it
constexpr float kLinkHeight = 96.f;
constexpr float kButtonGap = 40.f;
constexpr float kBottom = 56.f;

}  // namespace

void PolicyAgreementController::SetPolicyLinkOpener(std::function<void()> opener) {
  g_policy.Get().linkOpener = std::move(opener);
}

void PolicyAgreementController::OnAccept() {
  engine::PlayerPrefs::SetInt(PREF_HAS_ACCEPTED_POLICY, 1);
  engine::PlayerPrefs::Save();
  Zel::View::Manager::Close();
}

void PolicyAgreementController::OnReadPolicy() {
  if (const auto& opener = g_policy.Get().linkOpener)
    opener();
  else
    engine::Debug::Log("PolicyAgreement: no policy link opener is installed");
}

namespace {

// The link's underline as long as its words, however long the language makes them; none
// under wrapped lines.
void Underline(engine::Label* link, engine::Image* underline) {
  const float width = std::min(link->preferredSize().x, kTextWidth);
  UiKit::Place(underline->rectTransform(), UiKit::Anchor::Bottom, {width, 4.f}, {0.f, 12.f});
  underline->gameObject()->SetActive(link->horizontalOverflow == engine::HorizontalWrapMode::Overflow);
}

void BuildPolicyAgreement(Zel::View::ScreenBuild<PolicyAgreementController>& s) {
  UiKit::Card card = UiKit::CreateCard(&s.root, "Panel", {kPanelWidth, 900.f}, "POLICY_TITLE");
  UiKit::Localize(card.title);

  engine::Label* body = UiKit::CreateLocalizedLabel(card.panel, "Message", "POLICY_TEXT", UiKit::TextStyle::Body,
                                                    UiKit::Colors::Plum, UiKit::Metrics::MinBodySize);
  UiKit::PlaceFromTop(body->rectTransform(), 0.f, {kTextWidth, kBodyHeight});

  // A clear face takes the taps over the whole line.
  engine::Image* linkFace = UiKit::CreateImage(card.panel, "ReadPolicyLink", "", UiKit::Hex(0xFFFFFF, 0.f));
  linkFace->rectTransform()->SetSizeDelta({kTextWidth, kLinkHeight});
  engine::Button* linkButton = UiKit::MakeButton(linkFace);
  engine::Label* link = UiKit::CreateLocalizedLabel(linkFace->rectTransform(), "Label", "POLICY_READ", UiKit::TextStyle::Body,
                                                    UiKit::Colors::LavenderDeep, UiKit::Metrics::MinBodySize);
  link->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(link->rectTransform());
  engine::Image* underline = UiKit::CreateImage(linkFace->rectTransform(), "Underline", "", UiKit::Colors::Lavender);
  underline->raycastTarget = false;

  const engine::Vector2 acceptSize{520.f, UiKit::Metrics::ButtonHeight};
  engine::Button* accept = UiKit::CreateButton(card.panel, "AcceptButton", "POLICY_ACCEPT", UiKit::ButtonStyle::Primary,
                                               acceptSize);
  UiKit::FitText(UiKit::Localize(UiKit::CaptionOf(accept)), UiKit::TextFit::OneLine, UiKit::Metrics::MinButtonSize);

  // The card grows with its text: laid out again whenever its texts are fitted.
  engine::Ref<engine::RectTransform> panel = card.panel, bodyRect = body->rectTransform(),
                                     linkRect = linkFace->rectTransform(), acceptRect = UiKit::RectOf(accept);
  auto layOut = [panel, bodyRect, linkRect, acceptRect](float headerHeight) {
    if (!panel) return;
    const UiKit::Stacked pieces[] = {
        {bodyRect.Get(), kBodyGap}, {linkRect.Get(), UiKit::Metrics::Gap}, {acceptRect.Get(), kButtonGap}};
    const float height = UiKit::StackFromTop(pieces, headerHeight) + kBottom;
    panel->SetSizeDelta({panel->sizeDelta().x, height});
  };
  UiKit::FitTitleAndBody(card, body, layOut);
  auto* linkFit = card.panel->gameObject()->AddComponent<UiKit::LabelGroup>();
  linkFit->Add(link, UiKit::TextFit::OneLineElseWrap, UiKit::Metrics::MinBodySize);
  linkFit->onFitted = [label = engine::Ref<engine::Label>(link), line = engine::Ref<engine::Image>(underline)] {
    if (label && line) Underline(label.Get(), line.Get());
  };
  layOut(UiKit::Metrics::HeaderHeight);

  s.On(accept, &PolicyAgreementController::OnAccept);
  s.On(linkButton, &PolicyAgreementController::OnReadPolicy);
  s.animated = card.panel;
}

}  // namespace

void RegisterPolicyAgreementScene(engine::World& world) {
  Zel::View::RegisterScreen<Scenes::PolicyAgreement, PolicyAgreementController>(
      world, Zel::View::ScreenDef().IgnoringBackKey(), BuildPolicyAgreement);
}
