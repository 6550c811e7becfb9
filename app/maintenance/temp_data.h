#pragma once

// Counters of this run of the game, never saved.
class TempData {
 public:
  // Interstitials seen in this run.
  static int seeInterCount();
  // Logs "Game_SeeMoreThan2Inter" when this call takes the count from 1 or less to 2 or more.
  static void AddSeeInterCount(int add);
};
