#include "progression/missions/toast_claim_mission_reward.h"

#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "progression/missions/mission_data.h"
#include "progression/rewards/reward_art.h"

namespace {

constexpr float kCardWidth = 880.f;
constexpr float kCardHeight = 208.f;
constexpr float kCardTop = 176.f;
constexpr float kIconSize = 120.f;

}  // namespace

void ToastClaimMissionReward::Show(const std::shared_ptr<MissionData>& mission) {
  if (!mission) return;
  if (ToastClaimMissionReward* toast = Instance()) toast->Setup(mission);
}

void ToastClaimMissionReward::OnSingletonAwake() {
  if (!toastObj) toastObj = gameObject();
  if (engine::GameObject* shown = toastObj.Get(); shown != nullptr && shown != gameObject()) shown->SetActive(false);
}

void ToastClaimMissionReward::Setup(const std::shared_ptr<MissionData>& mission) {
  if (!mission) return;
  m_MissionDatas.push_back(mission);
  const bool idle = m_Count == 0;
  ++m_Count;
  if (idle) ShowNext();
}

void ToastClaimMissionReward::ShowNext() {
  if (m_MissionDatas.empty()) return;
  m_MissionData = m_MissionDatas.front();
  m_MissionDatas.pop_front();
  if (engine::GameObject* shown = toastObj.Get()) shown->SetActive(true);
  if (engine::Label* line = txtToastLine1.Get())
    line->SetText(StringFormat(LocalizationController::Localize("{0} Completed"), {m_MissionData->LocalizedDescription()}));
  if (engine::Label* line = txtToastLine2.Get())
    line->SetText(StringFormat(LocalizationController::Localize("Received {0}"), {std::to_string(m_MissionData->moneysReward)}));
  SetAlpha(1.f);
  StartCoroutine(HoldAndFade());
}

engine::Routine ToastClaimMissionReward::HoldAndFade() {
  co_await engine::WaitForSecondsRealtime(kHoldSeconds);
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  for (;;) {
    const float t = static_cast<float>((engine::Time::realtimeSinceStartupAsDouble() - start) / kFadeSeconds);
    SetAlpha(1.f - engine::Mathf::Clamp01(t));
    if (t >= 1.f) break;
    co_await engine::NextFrame();
  }
  co_await engine::WaitForSecondsRealtime(kGoneAfterSeconds);
  if (engine::GameObject* shown = toastObj.Get(); shown != nullptr && shown != gameObject()) shown->SetActive(false);
  // The graphics are back at full strength, unseen, for the next toast.
  SetAlpha(1.f);
  m_MissionData.reset();
  if (m_Count > 1) ShowNext();
  --m_Count;
}

void ToastClaimMissionReward::SetAlpha(float alpha) {
  auto fade = [alpha](engine::Graphic* graphic) {
    if (graphic != nullptr) graphic->color.a = alpha;
  };
  fade(toastImage.Get());
  fade(txtToastLine1.Get());
  fade(txtToastLine2.Get());
  fade(imgIcon.Get());
}

engine::GameObject* BuildToastClaimMissionReward(engine::Transform* parent) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(ToastClaimMissionReward::kTemplate, parent);
  canvas->sortingOrder = 990;
  auto* toast = canvas->gameObject()->AddComponent<ToastClaimMissionReward>();

  engine::RectTransform* card = UiKit::CreatePanel(canvas->rectTransform(), "Toast", {kCardWidth, kCardHeight});
  card->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  card->SetPivot({0.5f, 1.f});
  card->SetAnchoredPosition({0.f, -kCardTop});
  toast->toastObj = card->gameObject();
  if (auto* background = card->Find("Background")) {
    if (auto* image = background->gameObject()->GetComponent<engine::Image>()) {
      image->raycastTarget = false;
      toast->toastImage = image;
    }
  }

  engine::Image* icon = UiKit::CreateImage(card, "Icon", RewardArt::kCoin);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  engine::RectTransform* iconRect = icon->rectTransform();
  iconRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  iconRect->SetPivot({0.f, 0.5f});
  iconRect->SetSizeDelta({kIconSize, kIconSize});
  iconRect->SetAnchoredPosition({48.f, 0.f});
  toast->imgIcon = icon;

  const float textLeft = 48.f + kIconSize + 32.f;
  engine::Label* line1 = UiKit::CreateFittedLabel(card, "Line1", "", UiKit::TextStyle::Body, UiKit::Colors::Plum, 26);
  line1->fontStyle = engine::FontStyle::Bold;
  line1->alignment = engine::TextAnchor::MiddleLeft;
  UiKit::Stretch(line1->rectTransform(), {textLeft, kCardHeight / 2.f}, {48.f, 24.f});
  toast->txtToastLine1 = line1;

  engine::Label* line2 = UiKit::CreateFittedLabel(card, "Line2", "", UiKit::TextStyle::Body, UiKit::Colors::RoseDeep, 26);
  line2->alignment = engine::TextAnchor::MiddleLeft;
  UiKit::Stretch(line2->rectTransform(), {textLeft, 24.f}, {48.f, kCardHeight / 2.f});
  toast->txtToastLine2 = line2;
  return canvas->gameObject();
}
