#pragma once

#include "data/catalogue_enums.h"

// How a currency gain flies to its counter: `count` tokens carrying `amountPerGem` each.
// Coins fly in tokens of 10, candy one token a unit; either way at most 12 tokens, which then
// carry an equal share rounded up.
struct GemFlyPlan {
  static constexpr int kMaxTokens = 12;
  static constexpr int kCoinsPerToken = 10;

  int count = 0;
  int amountPerGem = 0;

  // Nothing for a gain of 0 or less.
  static GemFlyPlan For(CurrencyType type, int gemValue);
};
