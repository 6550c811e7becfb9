#pragma once

#include <string>

#include "data/catalogue_enums.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

namespace engine {
class Canvas;
class GameObject;
class ObjectPool;
class RectTransform;
class Transform;
class World;
}  // namespace engine

class NumberDisplay;
class CurrencyDisplay;

// One flying currency token: it spreads out from where the reward appeared, waits a moment,
// then jumps to its counter, all in real time.
class GemFlyToBoard : public engine::Behaviour {
 public:
  static constexpr float spreadRange = 3.f;  // world units of 100 canvas pixels
  static constexpr float spreadTime = 0.5f;
  static constexpr float flyTime = 0.6f;

  int gemValue = 0;
  bool isLastGem = false;
  engine::Ref<CurrencyDisplay> counter;

  // Flies from `from` to the counter's destination (world positions); tells the counter and
  // goes back to the pool when it lands.
  void Fly(engine::Vector3 from);

 private:
  engine::Routine Flight(engine::Vector3 from);
};

// The one canvas above every screen that the tokens fly on; made from the template
// "FlyItemCanvas" on first use.
class FlyItemCanvas : public engine::Singleton<FlyItemCanvas> {
 public:
  static constexpr const char* kTemplate = "FlyItemCanvas";
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::ObjectPool> coinTokens;
  engine::Ref<engine::ObjectPool> candyTokens;

  engine::ObjectPool* TokensOf(CurrencyType type) const;

 protected:
  void OnSingletonAwake() override;
};

// A coin or candy counter on a screen. It shows the balance, follows announced changes at
// once, and counts up as tokens land, never past the balance.
class CurrencyDisplay : public engine::Behaviour {
 public:
  static constexpr float kTokenInterval = 0.02f;

  engine::Ref<NumberDisplay> gemText;
  CurrencyType currencyType = CurrencyType::Money;
  engine::Ref<engine::RectTransform> gemFlyDestination;
  int displayValue = 0;

  int m_ItemId() const { return static_cast<int>(currencyType); }

  // Flies `gemValue` units here from `worldPos` (a world point when `useWorldSpace`, else a
  // point on the fly canvas).
  void OnGemAcquire(int gemValue, engine::Vector3 worldPos, bool useWorldSpace);
  void Refresh();
  void SetGemText(int itemID, int gem);
  void OnGemFlyArrived(const GemFlyToBoard& token);

  // The first active counter of that currency; null when none is on screen.
  static CurrencyDisplay* FindCurrencyDisplay(CurrencyType type);
  // Asks the saved state to announce both balances again.
  static void RefreshAllCurrencyDisplay();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Launch(int count, int amountPerGem, engine::Vector3 from, bool fromWorld);
  void Show(int value);
  engine::Subscription m_Subscription;
};

// The coin counter that shows up on screens without one of their own while coins fly, then
// hides again: one persistent object, made from its template on first use.
class CurrencyDisplayAnywhere : public engine::Singleton<CurrencyDisplayAnywhere> {
 public:
  static constexpr const char* kTemplate = "CurrencyDisplayAnywhere";
  static constexpr float kShownSeconds = 4.f;
  static constexpr float kHideSeconds = 0.3f;

  engine::Ref<CurrencyDisplay> m_CurrencyDisplay;

  // To the counter of that currency on screen, else (coins) to this one, shown for a while.
  static void OnGemAcquire(int gemValue, engine::Vector3 worldPos, bool useWorldSpace, CurrencyType currencyType);

 private:
  engine::Routine ShowForAWhile();
  int m_Showings = 0;
};

// A counter pill: the currency's icon and its number, under `parent` (place its rect).
CurrencyDisplay* CreateCurrencyCounter(engine::Transform* parent, const std::string& name, CurrencyType type);
void RegisterCurrencyTemplates(engine::World& world);
