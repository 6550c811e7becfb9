#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "tests/content/doll_dresser.h"
#include "tests/support/test_world.h"

namespace engine {
class Camera;
class Texture2D;
}

// A headless world over the baked package, drawing real pixels: a camera looking at the
// world origin, the catalogue open, and the doll rig loaded.
class DollStage : public testing::Test {
 protected:
  // The screen in pixels and how many world units it shows vertically.
  virtual int ScreenWidth() const { return 540; }
  virtual int ScreenHeight() const { return 960; }
  virtual float ViewHeight() const { return 13.f; }

  void SetUp() override;
  void TearDown() override;

  TestWorld& tw() { return *m_world; }
  DollDresser& dresser() { return *m_dresser; }
  engine::Camera* camera() { return m_camera; }
  // A full-screen background: the picture of the background item `itemId`, else a plain
  // colour.
  void AddBackground(int itemId);
  // Steps a frame and answers the screen.
  std::shared_ptr<engine::Texture2D> Frame();

 private:
  std::unique_ptr<TestWorld> m_world;
  std::unique_ptr<DollDresser> m_dresser;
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
