#pragma once

#include <memory>
#include <string>

#include "data/character_data.h"
#include "engine/core/math.h"
#include "tests/content/doll_outfits.h"
#include "tests/support/dolls/doll_world.h"

namespace engine {
class SkeletonData;
class SkeletonRenderer;
}

class CharacterCosmeticControl;

// The doll world drawing real pixels, for the content's pictures: single-rig world dolls by
// name, and a room background behind them.
class DollStage : public doll_test::DollWorld {
 protected:
  bool Pictures() const override { return true; }
  void SetUp() override;
  void TearDown() override;

  // The baked whole-doll rig; null when the package has none.
  const std::shared_ptr<const engine::SkeletonData>& rig() const { return m_rig; }
  // A world doll named `name` at `position` dressed from `doll`; the stage keeps the record.
  CharacterCosmeticControl* Spawn(const std::string& name, const CharacterData& doll, engine::Vector3 position,
                                  float scale);
  static engine::SkeletonRenderer* RendererOf(CharacterCosmeticControl* doll);
  // A full-screen background: the picture of the background item `itemId`, else a plain
  // colour.
  void AddBackground(int itemId);

 private:
  std::shared_ptr<const engine::SkeletonData> m_rig;
};

// The stage at the size the dress room shows a doll: one art pixel to one screen pixel, a
// doll standing at (0, -6.1) filling the screen's height.
class FullSizeDollStage : public DollStage {
 protected:
  int ScreenWidth() const override { return 720; }
  int ScreenHeight() const override { return 1280; }
  float ViewHeight() const override { return 12.8f; }
};
