#include "progression/currency/currency_display.h"

#include <algorithm>
#include <cmath>

#include "app/ui_helpers/number_display.h"
#include "app/ui_kit.h"
#include "app/ui_kit_layout.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/object_pool.h"
#include "engine/ui/rect_transform.h"
#include "progression/currency/gem_fly_plan.h"
#include "progression/rewards/reward_art.h"

namespace {

constexpr float kTokenSize = 88.f;
constexpr float kPixelsPerUnit = 100.f;

engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Seconds of real time since start-up, the clock the tokens fly on.
double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

engine::GameObject* BuildToken(engine::Transform* parent, const char* picture) {
  engine::Image* image = UiKit::CreateImage(parent, "Token", picture);
  image->preserveAspect = true;
  image->raycastTarget = false;
  image->rectTransform()->SetSizeDelta({kTokenSize, kTokenSize});
  image->gameObject()->AddComponent<GemFlyToBoard>();
  return image->gameObject();
}

}  // namespace

void GemFlyToBoard::Fly(engine::Vector3 from) {
  transform()->SetPosition(from);
  StartCoroutine(Flight(from));
}

engine::Routine GemFlyToBoard::Flight(engine::Vector3 from) {
  const float a = engine::Random::value();
  const engine::Vector2 c = engine::Random::insideUnitCircle();
  const float b = engine::Random::value();
  // World units follow the canvas: a unit is 100 of its pixels.
  const float unit = kPixelsPerUnit * transform()->lossyScale().x;
  const engine::Vector3 spread{from.x + b * spreadRange * c.x * unit, from.y + b * spreadRange * c.y * unit, from.z};
  double start = Now();
  for (float t = 0.f; t < 1.f; co_await engine::NextFrame()) {
    t = std::min(1.f, static_cast<float>((Now() - start) / spreadTime));
    transform()->SetPosition(Lerp(from, spread, t));
  }
  co_await engine::WaitForSecondsRealtime(0.5f + 0.2f * a);
  CurrencyDisplay* target = counter.Get();
  engine::RectTransform* destination = target != nullptr ? target->gemFlyDestination.Get() : nullptr;
  const engine::Vector3 to = destination != nullptr ? destination->position() : spread;
  start = Now();
  for (float t = 0.f; t < 1.f; co_await engine::NextFrame()) {
    t = std::min(1.f, static_cast<float>((Now() - start) / flyTime));
    engine::Vector3 at = Lerp(spread, to, t);
    at.y += unit * 4.f * t * (1.f - t);  // one jump, one unit high
    transform()->SetPosition(at);
  }
  co_await engine::WaitForSecondsRealtime(flyTime);
  if (CurrencyDisplay* landed = counter.Get()) landed->OnGemFlyArrived(*this);
  counter.Reset();
  FlyItemCanvas* canvas = FlyItemCanvas::InstanceIfExists();
  const bool pooled = canvas != nullptr && ((canvas->coinTokens && canvas->coinTokens->Return(gameObject())) ||
                                            (canvas->candyTokens && canvas->candyTokens->Return(gameObject())));
  if (!pooled) engine::Destroy(gameObject());
}

void FlyItemCanvas::OnSingletonAwake() {
  if (!canvas) canvas = gameObject()->GetComponent<engine::Canvas>();
}

engine::ObjectPool* FlyItemCanvas::TokensOf(CurrencyType type) const {
  return type == CurrencyType::Candy ? candyTokens.Get() : coinTokens.Get();
}

void CurrencyDisplay::Start() {
  FlyItemCanvas::Instance();
  Refresh();
}

void CurrencyDisplay::OnEnable() {
  engine::Ref<CurrencyDisplay> self(this);
  m_Subscription = User::callbackOnItemAcquire().Subscribe([self](int itemID, int gem) {
    if (CurrencyDisplay* display = self.Get()) display->SetGemText(itemID, gem);
  });
}

void CurrencyDisplay::OnDisable() { m_Subscription.Reset(); }

void CurrencyDisplay::Refresh() { Show(User::GetCurrencyOwned(currencyType)); }

void CurrencyDisplay::SetGemText(int itemID, int gem) {
  if (itemID == m_ItemId()) Show(gem);
}

void CurrencyDisplay::Show(int value) {
  displayValue = value;
  if (NumberDisplay* text = gemText.Get()) text->SetText(static_cast<float>(value));
}

void CurrencyDisplay::OnGemAcquire(int gemValue, engine::Vector3 worldPos, bool useWorldSpace) {
  const GemFlyPlan plan = GemFlyPlan::For(currencyType, gemValue);
  if (plan.count == 0) return;
  StartCoroutine(Launch(plan.count, plan.amountPerGem, worldPos, useWorldSpace));
}

engine::Routine CurrencyDisplay::Launch(int count, int amountPerGem, engine::Vector3 from, bool fromWorld) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) co_await engine::WaitForSecondsRealtime(kTokenInterval);
    FlyItemCanvas* fly = FlyItemCanvas::Instance();
    engine::ObjectPool* pool = fly != nullptr ? fly->TokensOf(currencyType) : nullptr;
    GemFlyToBoard* token = pool != nullptr ? pool->Spawn<GemFlyToBoard>(fly->transform()) : nullptr;
    if (token == nullptr) {
      engine::Debug::LogError("FlyItemCanvas has no currency tokens; the gain shows at once");
      Refresh();
      co_return;
    }
    auto* rect = static_cast<engine::RectTransform*>(token->transform());
    rect->SetAnchoredPosition({0.f, 0.f});
    engine::Vector3 start = from;
    engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = fly->canvas.Get();
    if (fromWorld && camera != nullptr && canvas != nullptr && canvas->scaleFactor > 0.f) {
      // A world point goes through the main camera to the screen, then onto the canvas.
      const engine::Vector3 screen = camera->WorldToScreenPoint(from);
      const engine::Rect area = canvas->rectTransform()->rect();
      const engine::Vector2 size{area.width, area.height};
      rect->SetAnchoredPosition({screen.x / canvas->scaleFactor - size.x / 2.f, screen.y / canvas->scaleFactor - size.y / 2.f});
      start = rect->position();
    }
    token->counter = this;
    token->gemValue = amountPerGem;
    token->isLastGem = i == count - 1;
    token->Fly(start);
  }
}

void CurrencyDisplay::OnGemFlyArrived(const GemFlyToBoard& token) {
  const int balance = User::GetCurrencyOwned(currencyType);
  if (displayValue >= balance) return;
  if (token.isLastGem) {
    User::UpdateAllCurrencyDisplay(currencyType);
    Show(User::GetCurrencyOwned(currencyType));
    return;
  }
  Show(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(displayValue) + token.gemValue, balance)));
}

CurrencyDisplay* CurrencyDisplay::FindCurrencyDisplay(CurrencyType type) {
  for (CurrencyDisplay* display : engine::FindObjectsOfType<CurrencyDisplay>())
    if (display->currencyType == type && display->gameObject()->activeInHierarchy() &&
        (CurrencyDisplayAnywhere::InstanceIfExists() == nullptr ||
         display != CurrencyDisplayAnywhere::InstanceIfExists()->m_CurrencyDisplay.Get()))
      return display;
  return nullptr;
}

void CurrencyDisplay::RefreshAllCurrencyDisplay() {
  User::UpdateAllCurrencyDisplay(CurrencyType::Money);
  User::UpdateAllCurrencyDisplay(CurrencyType::Candy);
}

void CurrencyDisplayAnywhere::OnGemAcquire(int gemValue, engine::Vector3 worldPos, bool useWorldSpace,
                                           CurrencyType currencyType) {
  if (CurrencyDisplay* onScreen = CurrencyDisplay::FindCurrencyDisplay(currencyType)) {
    onScreen->OnGemAcquire(gemValue, worldPos, useWorldSpace);
    return;
  }
  if (currencyType == CurrencyType::Candy) {
    engine::Debug::LogException("Unhandled currency type candy. Only support currency type money");
    return;
  }
  CurrencyDisplayAnywhere* anywhere = Instance();
  CurrencyDisplay* fallback = anywhere != nullptr ? anywhere->m_CurrencyDisplay.Get() : nullptr;
  if (fallback == nullptr) return;
  fallback->gameObject()->SetActive(true);
  fallback->OnGemAcquire(gemValue, worldPos, useWorldSpace);
  anywhere->StartCoroutine(anywhere->ShowForAWhile());
}

engine::Routine CurrencyDisplayAnywhere::ShowForAWhile() {
  const int showing = ++m_Showings;
  co_await engine::WaitForSecondsRealtime(kShownSeconds);
  if (showing != m_Showings) co_return;  // a later gain keeps it up
  CurrencyDisplay* fallback = m_CurrencyDisplay.Get();
  if (fallback == nullptr) co_return;
  co_await engine::WaitForSecondsRealtime(kHideSeconds);
  if (showing == m_Showings) fallback->gameObject()->SetActive(false);
}

CurrencyDisplay* CreateCurrencyCounter(engine::Transform* parent, const std::string& name, CurrencyType type) {
  engine::Image* pill = UiKit::CreateImage(parent, name, RewardArt::kCounter);
  pill->raycastTarget = false;
  pill->rectTransform()->SetSizeDelta({300.f, 96.f});
  engine::Image* icon = UiKit::CreateImage(pill->rectTransform(), "Icon", type == CurrencyType::Candy ? RewardArt::kCandy : RewardArt::kCoin);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  UiKit::Place(icon->rectTransform(), UiKit::Anchor::Left, {104.f, 104.f}, {-12.f, 0.f});
  engine::Label* label = UiKit::CreateLabel(pill->rectTransform(), "Amount", "0", UiKit::TextStyle::Button, UiKit::Colors::Plum);
  UiKit::Stretch(label->rectTransform(), {100.f, 8.f}, {28.f, 8.f});
  UiKit::FitText(label, UiKit::TextFit::OneLine, 30);
  auto* number = label->gameObject()->AddComponent<NumberDisplay>();
  number->m_Text = label;
  auto* display = pill->gameObject()->AddComponent<CurrencyDisplay>();
  display->currencyType = type;
  display->gemText = number;
  display->gemFlyDestination = icon->rectTransform();
  return display;
}

void RegisterCurrencyTemplates(engine::World& world) {
  world.resources().RegisterTemplate(FlyItemCanvas::kTemplate, [](engine::Transform* parent) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas(FlyItemCanvas::kTemplate, parent);
    canvas->sortingOrder = 980;
    auto* fly = canvas->gameObject()->AddComponent<FlyItemCanvas>();
    fly->canvas = canvas;
    auto* coins = canvas->gameObject()->AddComponent<engine::ObjectPool>();
    coins->SetPrototype([](engine::Transform* at) { return BuildToken(at, RewardArt::kCoin); });
    auto* candy = canvas->gameObject()->AddComponent<engine::ObjectPool>();
    candy->SetPrototype([](engine::Transform* at) { return BuildToken(at, RewardArt::kCandy); });
    fly->coinTokens = coins;
    fly->candyTokens = candy;
    return canvas->gameObject();
  });
  world.resources().RegisterTemplate(CurrencyDisplayAnywhere::kTemplate, [](engine::Transform* parent) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas(CurrencyDisplayAnywhere::kTemplate, parent);
    canvas->sortingOrder = 970;
    auto* anywhere = canvas->gameObject()->AddComponent<CurrencyDisplayAnywhere>();
    CurrencyDisplay* counter = CreateCurrencyCounter(canvas->rectTransform(), "Coins", CurrencyType::Money);
    UiKit::Place(static_cast<engine::RectTransform*>(counter->transform()), UiKit::Anchor::TopRight, {300.f, 96.f}, {48.f, 160.f});
    counter->gameObject()->SetActive(false);
    anywhere->m_CurrencyDisplay = counter;
    return canvas->gameObject();
  });
}
