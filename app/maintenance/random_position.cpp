/*
 * Draws x and y separately: a center.x of 2 with an offSet.x of 3 gives x between -1 and 5.
 */
#include "app/maintenance/random_position.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"

void RandomPosition::Awake() {
  const float x = engine::Random::Range(center.x - offSet.x, center.x + offSet.x);
  const float y = engine::Random::Range(center.y - offSet.y, center.y + offSet.y);
  transform()->SetLocalPosition({x, y, transform()->position().z});
}
