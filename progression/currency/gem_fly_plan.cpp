#include "progression/currency/gem_fly_plan.h"

#include <cstdint>

namespace {

int CeilDiv(int64_t value, int64_t by) { return static_cast<int>((value + by - 1) / by); }

}  // namespace

GemFlyPlan GemFlyPlan::For(CurrencyType type, int gemValue) {
  if (gemValue <= 0) return {};
  GemFlyPlan plan;
  plan.amountPerGem = type == CurrencyType::Candy ? 1 : kCoinsPerToken;
  plan.count = CeilDiv(gemValue, plan.amountPerGem);
  if (plan.count > kMaxTokens) {
    plan.count = kMaxTokens;
    plan.amountPerGem = CeilDiv(gemValue, kMaxTokens);
  }
  return plan;
}
