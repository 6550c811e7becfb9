/*
 * Decides which tutorial may show and counts completions, with one State per world. A display
 * takes the lock through OnShowTutorial and gives it back through CompleteTutorial or, when it
 * dies early, OnTutorialEndUnexpected. Queries reach the state through Live, which loads saved
 * progress on first use; Load, Save and ResetData use g_state directly because Live itself calls
 * Load. CompleteTutorial saves only for a tutorial with saveOnDone, but that save writes all the
 * counts held.
 */
#include "app/tutorial/tutorial_manager.h"

#include <map>
#include <memory>

#include "app/tutorial/tutorial_display.h"
#include "data/saved_record.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"

namespace Kestrova::TutorialMaker {

namespace {

struct State {
  bool loaded = false;
  bool isShowing = false;
  TutorialProgress data;
  // A count found here wins over `data`, so CompleteTutorial writes both, and Load and ResetData
  // clear this map. It also keeps 0 for ids that have no saved count.
  std::map<std::string, int> cacheHasSeenTutorial;
  std::map<std::string, engine::Ref<engine::Component>> activeTutorials;
  engine::Ref<engine::Component> showingDisplay;  // the display that holds the lock
  std::shared_ptr<engine::Event<const TutorialData&>> onCompleteTutorial = std::make_shared<engine::Event<const TutorialData&>>();
};

engine::WorldLocal<State> g_state;

// ITutorialDisplay is not a Component, so this casts across to the component that implements it;
// null for a null display.
engine::Component* AsComponent(ITutorialDisplay* display) { return dynamic_cast<engine::Component*>(display); }

State& Live() {
  State& state = g_state.Get();
  if (!state.loaded) {
    // Set before Load, so that a call to Live during loading cannot start a second load.
    state.loaded = true;
    TutorialManager::Load();
  }
  return state;
}

int Completions(State& state, const std::string& id) {
  if (auto cached = state.cacheHasSeenTutorial.find(id); cached != state.cacheHasSeenTutorial.end()) return cached->second;
  const int* saved = state.data.finishedTutorials.Get(id);
  const int count = saved != nullptr ? *saved : 0;
  state.cacheHasSeenTutorial[id] = count;
  return count;
}

}  // namespace

bool TutorialManager::isShowing() { return Live().isShowing; }

TutorialProgress& TutorialManager::data() { return Live().data; }

engine::Event<const TutorialData&>& TutorialManager::onCompleteTutorial() { return *Live().onCompleteTutorial; }

bool TutorialManager::HasSeenTutorial(const TutorialData& tutorial) { return HasSeenTutorial(tutorial.Id(), tutorial.repeatTimes); }

// With a count of 1, a seeTime of 1 is met and 2 is not; a seeTime of 0 is met without a
// completion.
bool TutorialManager::HasSeenTutorial(const std::string& id, int seeTime) { return Completions(Live(), id) >= seeTime; }

bool TutorialManager::CanShowTutorial(const TutorialData& tutorial) {
  if (Live().isShowing) {
    engine::Debug::LogWarning("A tutorial is already being shown");
    return false;
  }
  for (const auto& required : tutorial.requireTutorials)
    if (required && !HasSeenTutorial(required->tutorialData)) return false;
  return !HasSeenTutorial(tutorial);
}

void TutorialManager::OnShowTutorial(const TutorialData& tutorial, ITutorialDisplay* display) {
  State& state = Live();
  state.isShowing = true;
  state.showingDisplay = AsComponent(display);
  engine::Ref<engine::Component>& recorded = state.activeTutorials[tutorial.Id()];
  // A display already recorded for this id and still alive is kept.
  if (!recorded) recorded = AsComponent(display);
}

void TutorialManager::CompleteTutorial(const TutorialData& tutorial) { CompleteTutorial(tutorial, tutorial.repeatTimes); }

void TutorialManager::CompleteTutorial(const TutorialData& tutorial, int seeTime) {
  State& state = Live();
  const std::string& id = tutorial.Id();
  if (HasSeenTutorial(id, seeTime)) {
    // Nothing more to count, but a display of this tutorial still on screen must not keep
    // every later tutorial waiting.
    auto active = state.activeTutorials.find(id);
    if (active != state.activeTutorials.end()) {
      // Frees the lock only when this tutorial's own display holds it; a different tutorial may be
      // the one showing.
      if (active->second && active->second == state.showingDisplay.Get()) {
        state.isShowing = false;
        state.showingDisplay.Reset();
      }
      state.activeTutorials.erase(active);
    }
    return;
  }
  // With a repeatTimes of 3 and a count of 1 this stores 2, so the tutorial may show again until
  // one more completion makes it 3.
  const int count = Completions(state, id) + 1;
  state.data.finishedTutorials.insert_or_assign(id, count);
  state.cacheHasSeenTutorial[id] = count;
  state.activeTutorials.erase(id);
  if (tutorial.saveOnDone) Save();
  // The lock is freed before the event is raised, so a listener can already show the next
  // tutorial.
  state.isShowing = false;
  state.showingDisplay.Reset();
  auto event = state.onCompleteTutorial;  // a listener may end the world's state
  event->Invoke(tutorial);
}

void TutorialManager::OnTutorialEndUnexpected() {
  // A display torn down with its world must not load progress into a world that is ending.
  State* state = g_state.IfCurrent();
  if (state == nullptr) return;
  state->isShowing = false;
  state->showingDisplay.Reset();
}

void TutorialManager::OnTutorialEndUnexpected(ITutorialDisplay* display) {
  State* state = g_state.IfCurrent();
  if (state == nullptr) return;
  engine::Component* component = AsComponent(display);
  // Drops this display's entries and also those whose display is already gone.
  for (auto it = state->activeTutorials.begin(); it != state->activeTutorials.end();) {
    if (!it->second || it->second == component)
      it = state->activeTutorials.erase(it);
    else
      ++it;
  }
  // With no live holder left, nothing else would release the lock, so it is freed then too.
  engine::Component* holder = state->showingDisplay.Get();
  if (holder == nullptr || holder == component) OnTutorialEndUnexpected();
}

ITutorialDisplay* TutorialManager::ActiveDisplay(const std::string& id) {
  State& state = Live();
  auto found = state.activeTutorials.find(id);
  if (found == state.activeTutorials.end()) return nullptr;
  return dynamic_cast<ITutorialDisplay*>(found->second.Get());
}

void TutorialManager::Load() {
  State& state = g_state.Get();
  state.loaded = true;
  state.cacheHasSeenTutorial.clear();
  TutorialProgress progress;
  switch (ReadSavedRecord(PREF_KEY, progress)) {
    case SavedRecordLoad::Loaded:
      state.data = std::move(progress);
      break;
    case SavedRecordLoad::Missing:
    case SavedRecordLoad::Corrupt:  // the unreadable text has been kept under a backup key
      ResetData();
      break;
  }
}

void TutorialManager::Save() {
  State& state = g_state.Get();
  engine::PlayerPrefs::SetString(PREF_KEY, JsonCodec::Write(state.data));
  engine::PlayerPrefs::Save();
}

void TutorialManager::ResetData() {
  State& state = g_state.Get();
  state.loaded = true;
  state.data = TutorialProgress{};
  state.cacheHasSeenTutorial.clear();
  Save();
}

}  // namespace Kestrova::TutorialMaker
