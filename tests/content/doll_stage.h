#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/character_data.h"
#include "engine/core/math.h"
#include "tests/content/doll_outfits.h"
#include "tests/support/test_world.h"

namespace engine {
class Camera;
class SkeletonData;
class SkeletonRenderer;
class Texture2D;
}

class CharacterCosmeticControl;

// A headless world over the baked package, drawing real pixels: a camera looking at the
// world origin, the catalogue open, and dolls dressed by the game's own doll.
class DollStage : public testing::Test {
 protected:
  // The screen in pixels and how many world units it shows vertically.
  virtual int ScreenWidth() const { return 540; }
  virtual int ScreenHeight() const { return 960; }
  virtual float ViewHeight() const { return 13.f; }

  void SetUp() override;
  void TearDown() override;

  TestWorld& tw() { return *m_world; }
  engine::Camera* camera() { return m_camera; }
  // The baked whole-doll rig; null when the package has none.
  const std::shared_ptr<const engine::SkeletonData>& rig() const { return m_rig; }
  // A world doll at `position` dressed from `doll`; the stage keeps the record.
  CharacterCosmeticControl* Spawn(const std::string& name, const CharacterData& doll, engine::Vector3 position,
                                  float scale);
  static engine::SkeletonRenderer* RendererOf(CharacterCosmeticControl* doll);
  // A full-screen background: the picture of the background item `itemId`, else a plain
  // colour.
  void AddBackground(int itemId);
  // Steps a frame and answers the screen.
  std::shared_ptr<engine::Texture2D> Frame();

 private:
  std::unique_ptr<TestWorld> m_world;
  std::shared_ptr<const engine::SkeletonData> m_rig;
  std::vector<std::unique_ptr<CharacterData>> m_records;
  engine::Camera* m_camera = nullptr;  // not owning
};

// The stage at the size the dress room shows a doll: one art pixel to one screen pixel, a
// doll standing at (0, -6.1) filling the screen's height.
class FullSizeDollStage : public DollStage {
 protected:
  int ScreenWidth() const override { return 720; }
  int ScreenHeight() const override { return 1280; }
  float ViewHeight() const override { return 12.8f; }
};
