#include "app/maintenance/policy_agreement_controller.h"

#include <algorithm>

#include "app/localization/localization_controller.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/scene_animation.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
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
constexpr float kBodyTop = UiKit::Metrics::HeaderHeight + 56.f;
constexpr float kBodyHeight = 420.f;
constexpr float kLinkHeight = 96.f;
constexpr float kBottom = 56.f;
constexpr float kPanelHeight =
    kBodyTop + kBodyHeight + UiKit::Metrics::Gap + kLinkHeight + 40.f + UiKit::Metrics::ButtonHeight + kBottom;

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

namespace PolicyAgreementScene {

void Build() {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas");
  engine::GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<PolicyAgreementController>();
  controller->SetCanvas(canvas);

  engine::RectTransform* panel = UiKit::CreatePanel(root->transform(), "Panel", {kPanelWidth, kPanelHeight});
  engine::Image* header = UiKit::CreatePanelHeader(panel);
  header->raycastTarget = false;
  engine::Label* title = UiKit::CreateFittedLabel(header->rectTransform(), "Title", LocalizationController::Localize("POLICY_TITLE"), UiKit::TextStyle::Title,
                                     UiKit::Colors::OnAccent, 40);
  UiKit::Stretch(title->rectTransform(), {40.f, 8.f}, {40.f, 0.f});
  UiKit::FitText(title, UiKit::TextFit::OneLineElseWrap, 40);

  engine::Label* body = UiKit::CreateFittedLabel(panel, "Message", LocalizationController::Localize("POLICY_TEXT"), UiKit::TextStyle::Body, UiKit::Colors::Plum, 28);
  body->lineSpacing = 1.15f;
  engine::RectTransform* bodyRect = body->rectTransform();
  bodyRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  bodyRect->SetPivot({0.5f, 1.f});
  bodyRect->SetSizeDelta({kTextWidth, kBodyHeight});
  bodyRect->SetAnchoredPosition({0.f, -kBodyTop});

  engine::RectTransform* linkRect = UiKit::CreateRect(panel, "ReadPolicyLink");
  linkRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  linkRect->SetPivot({0.5f, 1.f});
  linkRect->SetSizeDelta({kTextWidth, kLinkHeight});
  linkRect->SetAnchoredPosition({0.f, -(kBodyTop + kBodyHeight + UiKit::Metrics::Gap)});
  // A clear image takes the taps over the whole line.
  engine::Image* linkFace = linkRect->gameObject()->AddComponent<engine::Image>();
  linkFace->color = UiKit::Hex(0xFFFFFF, 0.f);
  auto* linkButton = linkRect->gameObject()->AddComponent<engine::Button>();
  engine::Label* link = UiKit::CreateFittedLabel(linkRect, "Label", LocalizationController::Localize("POLICY_READ"), UiKit::TextStyle::Body,
                                    UiKit::Colors::LavenderDeep, 28);
  link->fontStyle = engine::FontStyle::Bold;
  UiKit::Stretch(link->rectTransform());
  UiKit::FitText(link, UiKit::TextFit::OneLineElseWrap, 34);
  engine::Image* underline = UiKit::CreateImage(linkRect, "Underline", "", UiKit::Colors::Lavender);
  underline->raycastTarget = false;
  engine::RectTransform* underlineRect = underline->rectTransform();
  underlineRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  // As long as the words, however long the language makes them.
  const bool oneLine = link->horizontalOverflow == engine::HorizontalWrapMode::Overflow;
  const float wordsWidth = std::min(link->preferredSize().x, kTextWidth);
  underlineRect->SetSizeDelta({wordsWidth > 0.f ? wordsWidth : kTextWidth * 0.6f, 4.f});
  underline->gameObject()->SetActive(oneLine);
  underlineRect->SetAnchoredPosition({0.f, 14.f});

  engine::Button* accept = UiKit::CreateButton(panel, "AcceptButton", LocalizationController::Localize("POLICY_ACCEPT"),
                                               UiKit::ButtonStyle::Primary, {520.f, UiKit::Metrics::ButtonHeight});
  auto* acceptRect = accept->gameObject()->GetComponent<engine::RectTransform>();
  acceptRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  acceptRect->SetPivot({0.5f, 0.f});
  acceptRect->SetAnchoredPosition({0.f, kBottom});

  engine::Ref<PolicyAgreementController> self(controller);
  accept->onClick.AddListener([self] {
    if (PolicyAgreementController* own = self.Get()) own->OnAccept();
  });
  linkButton->onClick.AddListener([self] {
    if (PolicyAgreementController* own = self.Get()) own->OnReadPolicy();
  });

  Zel::View::AddPopupScaleAnimation(panel->gameObject(), controller);
}

}  // namespace PolicyAgreementScene
