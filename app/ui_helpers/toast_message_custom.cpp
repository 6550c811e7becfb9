#include "app/ui_helpers/toast_message_custom.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

// A set currentMessage is what marks the screen as taken: ShowMessage tests it, not the toast, to
// choose between showing and queueing.
struct State {
  std::vector<ToastMessageData> messageQueue;
  std::optional<ToastMessageData> currentMessage;
  engine::Ref<ToastMessageCustom> currentToast;
};

engine::WorldLocal<State> g_state;

constexpr float kCardWidth = 880.f;
constexpr float kCardHeight = 168.f;
constexpr float kCardTop = 176.f;
constexpr float kCloseSize = 72.f;

// Makes the toast for the current message; false (logged) when the template is missing.
bool ShowCurrent(State& state) {
  // The caller must have set currentMessage, as it is read here without a check.
  const ToastMessageData& data = *state.currentMessage;
  engine::World* world = engine::World::Current();
  if (world == nullptr || !world->resources().HasTemplate(ToastMessageCustom::kTemplate)) {
    engine::Debug::LogError("[No message prefab found] " + data.ToString());
    return false;
  }
  engine::GameObject* root = engine::Instantiate(engine::Resources::Load<engine::Template>(ToastMessageCustom::kTemplate));
  ToastMessageCustom* toast = root != nullptr ? root->GetComponentInChildren<ToastMessageCustom>(true) : nullptr;
  if (toast == nullptr) {
    engine::Debug::LogError("[No message prefab found] " + data.ToString());
    if (root != nullptr) engine::Destroy(root);
    return false;
  }
  // Close and OnDestroy compare themselves with this reference, so a toast that is not the current
  // one cannot move the queue on.
  state.currentToast = toast;
  toast->Setup(data);
  return true;
}

// Shows queued messages until one is on screen or the queue is empty. A message whose
// toast cannot be made is dropped rather than left current, which would hold the queue
// for the rest of the run.
void ShowNext(State& state) {
  while (!state.messageQueue.empty()) {
    state.currentMessage = state.messageQueue.front();
    state.messageQueue.erase(state.messageQueue.begin());
    if (ShowCurrent(state)) return;
    state.currentMessage.reset();
  }
}

}  // namespace

void ToastMessageCustomManager::ShowMessage(const ToastMessageData& data) {
  State& state = g_state.Get();
  if (state.currentMessage) {
    // Repeats are refused only while the same message is showing or waiting; once its toast has
    // closed, it can be shown again.
    const bool duplicate = *state.currentMessage == data ||
                           std::find(state.messageQueue.begin(), state.messageQueue.end(), data) != state.messageQueue.end();
    if (duplicate) {
      engine::Debug::Log("Duplicate message, will be skipped.");
      return;
    }
    engine::Debug::Log("Message was queued.");
    state.messageQueue.push_back(data);
    return;
  }
  state.currentMessage = data;
  if (!ShowCurrent(state)) state.currentMessage.reset();
}

const std::vector<ToastMessageData>& ToastMessageCustomManager::messageQueue() { return g_state.Get().messageQueue; }

const std::optional<ToastMessageData>& ToastMessageCustomManager::currentMessage() {
  return g_state.Get().currentMessage;
}

ToastMessageCustom* ToastMessageCustomManager::currentToast() { return g_state.Get().currentToast.Get(); }

void ToastMessageCustomManager::OnMessageClosed() {
  State& state = g_state.Get();
  // Cleared before ShowNext, which sets it again only if something is queued; with an empty queue
  // the next ShowMessage then shows at once.
  state.currentMessage.reset();
  state.currentToast.Reset();
  ShowNext(state);
}

void ToastMessageCustom::Awake() {
  // References the builder or a template has already set are kept; only the unset ones are
  // searched for, inactive children included.
  if (!button) button = GetComponentInChildren<engine::Button>(true);
  if (!text) text = GetComponentInChildren<engine::Label>(true);
  if (!canvasGroup) canvasGroup = GetComponentInChildren<engine::CanvasGroup>(true);
  if (engine::Button* closeButton = button.Get()) {
    engine::Ref<ToastMessageCustom> self(this);
    closeButton->onClick.AddListener([self] {
      if (ToastMessageCustom* toast = self.Get()) toast->Close();
    });
  }
  // Taken out from under any parent first, so that the toast does not go when that parent is
  // destroyed with its scene.
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
}

void ToastMessageCustom::Setup(const ToastMessageData& data) {
  m_Data = data;
  if (engine::Label* label = text.Get()) label->SetText(data.message);
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 1.f;
  // A fade left from an earlier Setup would close the toast before the new message has had its
  // full time.
  StopAllCoroutines();
  StartCoroutine(Fade());
}

engine::Routine ToastMessageCustom::Fade() {
  // The waits and the fade run on real time, so a toast also goes away while the game's time is
  // stopped.
  co_await engine::WaitForSecondsRealtime(kHoldSeconds);
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  for (;;) {
    // Measured from the start time and not by counting frames, so the fade lasts as long at any
    // frame rate. Halfway t is 0.5 and so is the alpha; the alpha is written before the exit test,
    // so the last step leaves it at exactly 0.
    const float t = static_cast<float>((engine::Time::realtimeSinceStartupAsDouble() - start) / kFadeSeconds);
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 1.f - engine::Mathf::Clamp01(t);
    if (t >= 1.f) break;
    co_await engine::NextFrame();
  }
  co_await engine::WaitForSecondsRealtime(kAfterFadeSeconds);
  Close();
}

void ToastMessageCustom::Close() {
  if (m_Closed) return;
  // The button and the fade can both get here, and the first one wins. The flag is set before
  // Destroy so that OnDestroy returns early and the queue moves on only once.
  m_Closed = true;
  engine::Destroy(gameObject());
  if (ToastMessageCustomManager::currentToast() == this) ToastMessageCustomManager::OnMessageClosed();
}

void ToastMessageCustom::OnDestroy() {
  if (m_Closed) return;
  m_Closed = true;
  // Destroyed from outside (a test, the end of the world): let the queue go on next frame
  // rather than making a toast in the middle of a teardown.
  State* state = g_state.IfCurrent();
  if (state == nullptr || state->currentToast.Get() != this) return;
  // currentMessage stays set until the posted step runs, so a message arriving in between is
  // queued rather than shown.
  state->currentToast.Reset();
  engine::MainThread::Post([] {
    // The state is looked up afresh because the world may have gone since the post, and nothing is
    // done if another toast has taken the place.
    if (State* live = g_state.IfCurrent(); live != nullptr && !live->currentToast) {
      live->currentMessage.reset();
      ShowNext(*live);
    }
  });
}

engine::GameObject* BuildToastMessageCustom(engine::Transform* parent) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(ToastMessageCustom::kTemplate, parent);
  // Below the click effect's 2000, so touch feedback still draws over a toast.
  canvas->sortingOrder = 1000;
  auto* toast = canvas->gameObject()->AddComponent<ToastMessageCustom>();
  auto* group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
  toast->canvasGroup = group;

  engine::RectTransform* card = UiKit::CreatePanel(canvas->rectTransform(), "Card", {kCardWidth, kCardHeight});
  card->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  card->SetPivot({0.5f, 1.f});
  // With anchors and pivot at the top centre, the card's upper edge hangs kCardTop below the top
  // of the canvas, whatever the card's height.
  card->SetAnchoredPosition({0.f, -kCardTop});
  if (auto* background = card->Find("Background")) {
    if (auto* image = background->gameObject()->GetComponent<engine::Image>()) image->raycastTarget = false;
  }

  engine::Image* accent = UiKit::CreateImage(card, "Accent", "UI/bar_fill", UiKit::Colors::Rose);
  engine::RectTransform* accentRect = accent->rectTransform();
  accentRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  accentRect->SetPivot({0.f, 0.5f});
  // 168 - 64 gives a bar 104 high, which leaves 32 free above and below it on the card.
  accentRect->SetSizeDelta({16.f, kCardHeight - 64.f});
  accentRect->SetAnchoredPosition({40.f, 0.f});
  accent->raycastTarget = false;

  engine::Label* label = UiKit::CreateLabel(card, "Text", "", UiKit::TextStyle::Body, UiKit::Colors::Plum);
  label->fontSize = 42;
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 26;
  label->resizeTextMaxSize = 42;
  // The text starts at 84, clear of the accent that ends at 40 + 16 = 56. On the right it keeps 40
  // + 72 + 16 = 128 free, while the close button reaches 36 + 72 = 108 in from the edge, so 20
  // remain between them.
  UiKit::Stretch(label->rectTransform(), {84.f, 20.f}, {40.f + kCloseSize + 16.f, 20.f});
  toast->text = label;

  engine::Image* close = UiKit::CreateImage(card, "CloseButton", "UI/bar_fill", UiKit::Colors::Blush);
  close->type = engine::Image::Type::Simple;  // the round fill picture stretched to a circle
  engine::RectTransform* closeRect = close->rectTransform();
  closeRect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
  closeRect->SetPivot({1.f, 0.5f});
  closeRect->SetSizeDelta({kCloseSize, kCloseSize});
  closeRect->SetAnchoredPosition({-36.f, 0.f});
  toast->button = close->gameObject()->AddComponent<engine::Button>();
  engine::Label* cross = UiKit::CreateLabel(closeRect, "Label", "\u00D7", UiKit::TextStyle::Button, UiKit::Colors::PlumSoft);
  cross->fontSize = 48;
  UiKit::Stretch(cross->rectTransform(), {0.f, 4.f}, {0.f, 0.f});
  return canvas->gameObject();
}
