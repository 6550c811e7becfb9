#pragma once

#include <deque>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class Label;
class Transform;
}  // namespace engine

class MissionData;

// The toast that says a daily mission was completed and claimed: one persistent object,
// made from its template on first use. Toasts queue and show one after another: each holds
// for 2 s, fades out in 0.5 s and goes 1 s later, in real time.
class ToastClaimMissionReward : public engine::Singleton<ToastClaimMissionReward> {
 public:
  static constexpr const char* kTemplate = "ToastClaimMissionReward";
  static constexpr float kHoldSeconds = 2.f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kGoneAfterSeconds = 1.f;

  engine::Ref<engine::Label> txtToastLine1;
  engine::Ref<engine::Label> txtToastLine2;
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::Image> toastImage;
  engine::Ref<engine::GameObject> toastObj;

  // Queues the toast of a claimed mission on the one toast object.
  static void Show(const std::shared_ptr<MissionData>& mission);

  // Queues `mission`; shows it at once when no toast is showing.
  void Setup(const std::shared_ptr<MissionData>& mission);
  // Toasts queued or showing.
  int count() const { return m_Count; }
  const MissionData* showing() const { return m_MissionData.get(); }
  size_t waiting() const { return m_MissionDatas.size(); }

 protected:
  void OnSingletonAwake() override;

 private:
  void ShowNext();
  engine::Routine HoldAndFade();
  void SetAlpha(float alpha);

  int m_Count = 0;
  std::shared_ptr<MissionData> m_MissionData;
  std::deque<std::shared_ptr<MissionData>> m_MissionDatas;
};

// Builds the toast's template: a card near the top of the screen with the coin icon and two lines.
engine::GameObject* BuildToastClaimMissionReward(engine::Transform* parent);
