/*
 * Shows short notices and builds the window they use. ShowMessage makes an instance of the
 * template and passes the text to Setup, which sizes the pill round it and schedules the window's
 * end; Close ends it sooner. BuildToastMessageCanvas lays out the pill, text and close button. A
 * per-thread flag is up while ShowMessage runs, so that a log message raised inside it can be told
 * apart.
 */
#include "app/diagnostics/toast_message.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

thread_local bool t_showing = false;

constexpr float kPillWidth = 880.f;
constexpr float kPillMinWidth = 360.f;
constexpr float kPillMinHeight = 112.f;
constexpr float kPillMaxHeight = 232.f;
constexpr float kPillBottom = 260.f;
constexpr float kCloseSize = 72.f;
constexpr float kTextInset = 48.f;
constexpr int kTextSize = 38;
constexpr engine::Color kPillColor = UiKit::Hex(0x3A2B42, 0.94f);
constexpr float kFillBorder = 24.f;  // the sliced border of "UI/bar_fill"

// Fully round ends on a one-line pill; a taller one keeps the one-line radius.
void RoundEnds(engine::Image* pill, float height) {
  if (pill == nullptr) return;
  // At height 112 the multiplier is 24 / 112 * 2, about 0.43, which draws the 24-unit border 56
  // units wide, half the pill's height. At 232 the minimum is still 112, so the corners keep that
  // radius.
  pill->pixelsPerUnitMultiplier = kFillBorder / std::min(height, kPillMinHeight) * 2.f;
}

}  // namespace

void ToastMessage::ShowMessage(const std::string& msg, float destroyAfterSec) {
  // Only the outermost call lowers the flag. A toast requested while another is being shown on
  // this thread finds it up and leaves it up, so the rest of the outer call stays covered.
  const bool outer = !t_showing;
  t_showing = true;
  engine::World* world = engine::World::Current();
  if (world != nullptr && world->resources().HasTemplate(kTemplate)) {
    engine::GameObject* root = engine::Instantiate(engine::Resources::Load<engine::Template>(kTemplate));
    ToastMessage* toast = root != nullptr ? root->GetComponentInChildren<ToastMessage>(true) : nullptr;
    if (toast != nullptr) toast->Setup(msg, destroyAfterSec);
  } else {
    engine::Debug::LogError("[No message prefab found] " + msg);
  }
  if (outer) t_showing = false;
}

bool ToastMessage::IsShowingOnThisThread() { return t_showing; }

void ToastMessage::Awake() {
  if (engine::Button* button = GetComponentInChildren<engine::Button>(true)) {
    // The listener keeps a Ref instead of `this`, so a tap that arrives after the toast is gone
    // finds null and does nothing.
    engine::Ref<ToastMessage> self(this);
    button->onClick.AddListener([self] {
      if (ToastMessage* toast = self.Get()) toast->Close();
    });
  }
  engine::DontDestroyOnLoad(gameObject());
}

engine::Label* ToastMessage::TextLabel() const {
  if (engine::Label* label = m_Text.Get()) return label;
  return GetComponentInChildren<engine::Label>(true);
}

void ToastMessage::Setup(const std::string& msg, float destroyAfterSec) {
  if (engine::Label* label = TextLabel()) {
    label->SetText(msg);
    // The pill hugs a short message and grows to a few lines for a long one; longer ones
    // shrink to fit.
    if (auto* pill = dynamic_cast<engine::RectTransform*>(label->transform()->parent())) {
      // The label is stretched inside the pill, so the pill goes back to full width before
      // measuring; otherwise the width left by an earlier Setup could affect the result.
      pill->SetSizeDelta({kPillWidth, kPillMinHeight});
      const engine::Vector2 wanted = label->preferredSize();
      // The extra 176 units are two insets of 48, the button's 72 and 8 to spare. Text 300 wide
      // gives 476, text 100 wide gives 276 and is raised to 360, and anything above 704 stops at
      // 880.
      const float width = std::clamp(wanted.x + kTextInset * 2.f + kCloseSize + 8.f, kPillMinWidth, kPillWidth);
      pill->SetSizeDelta({width, kPillMinHeight});
      // Measured again after the final width is set, since the width decides how the text breaks
      // into lines. Text 100 high gives 156; above 176 the pill stays at 232.
      const float height = std::clamp(label->preferredSize().y + 2.f * 28.f, kPillMinHeight, kPillMaxHeight);
      pill->SetSizeDelta({width, height});
      RoundEnds(pill->gameObject()->GetComponent<engine::Image>(), height);
    }
  }
  engine::Destroy(gameObject(), destroyAfterSec);
}

void ToastMessage::Close() { engine::Destroy(gameObject()); }

std::string ToastMessage::text() const {
  engine::Label* label = TextLabel();
  return label != nullptr ? label->text() : std::string();
}

engine::GameObject* BuildToastMessageCanvas(engine::Transform* parent) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(ToastMessage::kTemplate, parent);
  canvas->sortingOrder = 1000;  // over every screen, popup and loading overlay
  auto* toast = canvas->gameObject()->AddComponent<ToastMessage>();

  engine::Image* pill = UiKit::CreateImage(canvas->rectTransform(), "Pill", "UI/bar_fill", kPillColor);
  pill->raycastTarget = false;
  RoundEnds(pill, kPillMinHeight);
  engine::RectTransform* pillRect = pill->rectTransform();
  pillRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  pillRect->SetPivot({0.5f, 0.f});
  pillRect->SetSizeDelta({kPillWidth, kPillMinHeight});
  pillRect->SetAnchoredPosition({0.f, kPillBottom});

  engine::Label* text = UiKit::CreateLabel(pillRect, "Text", "", UiKit::TextStyle::Small, UiKit::Colors::OnAccent);
  text->fontSize = kTextSize;
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 24;
  text->resizeTextMaxSize = kTextSize;
  // The right inset leaves room for the close button as well: 48 + 72 = 120. The width sum in
  // Setup counts the same insets.
  UiKit::Stretch(text->rectTransform(), {kTextInset, 12.f}, {kTextInset + kCloseSize, 12.f});
  toast->m_Text = text;

  engine::Image* close = UiKit::CreateImage(pillRect, "CloseButton", "UI/bar_fill", UiKit::Hex(0xFFFFFF, 0.16f));
  close->type = engine::Image::Type::Simple;  // the round fill picture stretched to a circle
  engine::RectTransform* closeRect = close->rectTransform();
  closeRect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
  closeRect->SetPivot({1.f, 0.5f});
  closeRect->SetSizeDelta({kCloseSize, kCloseSize});
  closeRect->SetAnchoredPosition({-24.f, 0.f});
  close->gameObject()->AddComponent<engine::Button>();
  engine::Label* cross = UiKit::CreateLabel(closeRect, "Label", "\u00D7", UiKit::TextStyle::Button, UiKit::Colors::OnAccent);
  cross->fontSize = 48;
  UiKit::Stretch(cross->rectTransform(), {0.f, 4.f}, {0.f, 0.f});
  return canvas->gameObject();
}
