#pragma once

#include <string>

#include "app/tutorial/tutorial_data.h"
#include "app/tutorial/tutorial_progress.h"
#include "engine/core/event.h"

namespace Kestrova::TutorialMaker {

class ITutorialDisplay;

// Counts completions per tutorial id, saved under "TUTORIAL_PROGRESS", and lets one
// tutorial show at a time. Loads on first use; its state belongs to the running world.
class TutorialManager {
 public:
  static constexpr const char* PREF_KEY = "TUTORIAL_PROGRESS";

  static bool isShowing();
  static TutorialProgress& data();
  // Raised with the tutorial that has just been completed.
  static engine::Event<const TutorialData&>& onCompleteTutorial();

  static bool HasSeenTutorial(const TutorialData& tutorial);
  // Completions of `id` reach `seeTime`.
  static bool HasSeenTutorial(const std::string& id, int seeTime);
  // Not while another tutorial shows (warned), nor before every required tutorial is seen,
  // nor once this one is seen.
  static bool CanShowTutorial(const TutorialData& tutorial);
  static void OnShowTutorial(const TutorialData& tutorial, ITutorialDisplay* display);
  // Counts one completion, unless `seeTime` completions are already counted, and frees the
  // lock. Without `seeTime`, the tutorial's own repeatTimes.
  static void CompleteTutorial(const TutorialData& tutorial);
  static void CompleteTutorial(const TutorialData& tutorial, int seeTime);
  // A display went away before its tutorial was completed: frees the lock.
  static void OnTutorialEndUnexpected();
  // As above, but only when `display` is the one that holds the lock (or none does).
  static void OnTutorialEndUnexpected(ITutorialDisplay* display);
  // The live display recorded for `id`, or null.
  static ITutorialDisplay* ActiveDisplay(const std::string& id);

  static void Load();
  static void Save();
  // A fresh, empty progress, saved at once.
  static void ResetData();
};

}  // namespace Kestrova::TutorialMaker
