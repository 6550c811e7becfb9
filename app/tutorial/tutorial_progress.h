#pragma once

#include "data/record_containers.h"

namespace Kestrova::TutorialMaker {

// Completions per tutorial id, saved as {"finishedTutorials":{"<id>":<count>,...}}.
struct TutorialProgress {
  OrderedMap<int> finishedTutorials;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("finishedTutorials", self.finishedTutorials);
  }
};

}  // namespace Kestrova::TutorialMaker
