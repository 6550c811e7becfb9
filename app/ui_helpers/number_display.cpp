/*
 * SetText reduces a float to a whole number and, when it differs from the stored one, has Rebuild
 * write it into the kept buffer and pass that to the label. Awake also rebuilds once, so the
 * starting 0 is shown.
 */
#include "app/ui_helpers/number_display.h"

#include <cmath>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/ui/label.h"

void NumberDisplay::Awake() {
  if (!m_Text) m_Text = GetComponentInChildren<engine::Label>(true);
  m_Buffer.reserve(static_cast<size_t>(expectedStringLength > 0 ? expectedStringLength : 0));
  Rebuild();
}

void NumberDisplay::SetText(float value) {
  // NaN and the infinities have no whole number to show, so the last one stays.
  if (!std::isfinite(value)) return;
  const double truncated = std::trunc(static_cast<double>(value));
  // Beyond what an int holds the counter keeps its edge value instead of wrapping.
  const int number = truncated >= 2147483647.0    ? 2147483647
                     : truncated <= -2147483648.0 ? static_cast<int>(-2147483647 - 1)
                                                  : static_cast<int>(truncated);
  if (number == m_CurrentValue) return;
  m_CurrentValue = number;
  Rebuild();
}

void NumberDisplay::Rebuild() {
  m_Buffer.assign(prefix);
  // Held in 64 bits because negating the lowest int would overflow an int.
  int64_t magnitude = m_CurrentValue;
  if (magnitude < 0) {
    m_Buffer.push_back('-');
    magnitude = -magnitude;
  }
  char digits[20];
  int count = 0;
  // Digits come out lowest first, so 305 is stored as 5, 0, 3 and copied backwards below; testing
  // at the end gives 0 its one digit.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (count > 0) m_Buffer.push_back(digits[--count]);
  if (engine::Label* label = m_Text.Get()) label->SetText(m_Buffer);
}
