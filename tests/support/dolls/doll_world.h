#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue_enums.h"
#include "data/character_data.h"
#include "dolls/doll_factory.h"
#include "engine/core/math.h"
#include "tests/support/test_world.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class SkeletonInstance;
class Texture2D;
}  // namespace engine

class ICharacterCosmeticControl;
class PartsCosmeticControl;

namespace doll_test {

// One OnItemEquip call: the category and the item put in.
struct Equip {
  CosmeticCategories category;
  int itemId;
  bool operator==(const Equip&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Equip& equip);

// A record wearing `items` (category, item id) on top of a new doll's defaults.
CharacterData Wearing(const std::vector<std::pair<CosmeticCategories, int>>& items, std::string id = "doll");
// The item id of every slot of the record, by category.
std::vector<std::pair<CosmeticCategories, int>> SlotItems(const CharacterData& record);
int ItemIn(const CharacterData& record, CosmeticCategories category);

// The parts of a split doll, back to front; none for a single rig.
std::vector<PartsCosmeticControl*> PartsOf(ICharacterCosmeticControl* doll);
PartsCosmeticControl* Part(ICharacterCosmeticControl* doll, const std::string& name);
// The rig of a single doll; null for a split one.
engine::SkeletonInstance* RigOf(ICharacterCosmeticControl* doll);
// The pictures the rig shows now, by slot name (slots that show nothing left out).
std::vector<std::pair<std::string, std::string>> Shown(const engine::SkeletonInstance* rig);

// A headless world over the baked package with the doll templates registered, a camera
// looking at the origin and a screen canvas. Draws real pixels when Pictures() says so.
class DollWorld : public testing::Test {
 protected:
  virtual bool Pictures() const { return false; }
  virtual int ScreenWidth() const { return 540; }
  virtual int ScreenHeight() const { return 960; }
  // World units the camera shows from top to bottom.
  virtual float ViewHeight() const { return 13.f; }
  virtual bool EngineSystems() const { return false; }

  void SetUp() override;
  void TearDown() override;

  TestWorld& tw() { return *m_world; }
  engine::Camera* camera() const { return m_camera; }
  engine::Canvas* canvas() const { return m_canvas; }

  // A doll at `position` (world units; canvas pixels for a canvas doll) dressed from
  // `record`, which must outlive it; the fixture keeps the dolls' records alive.
  ICharacterCosmeticControl* Spawn(DollView view, DollRig rig, CharacterData record,
                                   engine::Vector3 position = {0.f, -6.f, 0.f}, float scale = 1.f);
  CharacterData& RecordOf(ICharacterCosmeticControl* doll);
  // Records every OnItemEquip of the doll into `equips`.
  void Listen(ICharacterCosmeticControl* doll, std::vector<Equip>& equips);
  // Steps a frame and answers the screen.
  std::shared_ptr<engine::Texture2D> Frame();

 private:
  std::unique_ptr<TestWorld> m_world;
  engine::Camera* m_camera = nullptr;  // not owning
  engine::Canvas* m_canvas = nullptr;  // not owning
  std::vector<std::unique_ptr<CharacterData>> m_records;
};

}  // namespace doll_test
