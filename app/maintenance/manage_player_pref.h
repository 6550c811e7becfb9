#pragma once

#include "engine/core/component.h"

// The delete-data button's handler: asks, then wipes the saved game and quits.
class ManagePlayerPref : public engine::Behaviour {
 public:
  // Opens the Yes/No popup; Yes runs ConfirmDeleteData, No only closes it.
  void DeletePlayerPref();
  // Empties the preferences and removes every file and folder the game wrote in the data
  // folder (doll thumbnails, room pictures, copied databases...) except the preference
  // store's own file, so that the next start is a first launch; then quits.
  static void ConfirmDeleteData();
};
