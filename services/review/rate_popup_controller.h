#pragma once

#include <optional>
#include <string>

#include "app/popup/popup_data.h"
#include "app/view/screen.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Slider;
class World;
}  // namespace engine

class InAppReview;

// The popup "RatePopup": the player picks one to five stars and taps rate; the store's
// review card is then shown (or, when it cannot be, the game's store page), and "HasReviewed"
// keeps the showroom from offering the popup again.
class RatePopupController : public Zel::View::Screen<Scenes::RatePopup> {
 public:
  static constexpr const char* RATEPOPUP_SCENE_NAME = Scenes::RatePopup::name;
  static constexpr const char* PREF_HAS_REVIEWED = "HasReviewed";
  static constexpr float kNotNowDelay = 1.f;  // seconds of game time

  // Design-time parts of the scene.
  engine::Ref<engine::Slider> rateSlider;
  engine::Ref<engine::Button> rateButton;
  engine::Ref<engine::Button> notNowBtn;  // hidden until a second after the popup is shown
  engine::Ref<InAppReview> inAppReview;
  // The opening data when it was a PopupData: shown as "Popup" after a rating, else its onOk
  // runs, once this popup is hidden.
  std::optional<PopupData> onRateFinish;

  void OnOpen() override;
  void OnShown() override;
  void OnHidden() override;

  void OnStarButton(int id);
  void OnRateButton();
  void OnGivingReview();
  engine::Routine CoShowNotNowBtn();

  // The star count as the event name writes it: whole numbers without decimals.
  static std::string FormatStars(float value);

 private:
  bool m_rated = false;
};

// Registers the scene "RatePopup".
void RegisterRatePopupScene(engine::World& world);
