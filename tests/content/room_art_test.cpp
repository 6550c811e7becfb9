/*
 * Checks the baked room pictures in two ways: the sprites alone, for size, opacity and pivot, and
 * then whole rooms composed in a world and saved as PNG files for a person to look at. Items come
 * from the package's baked item list and their sprites straight from the picture files. The room
 * fixture indexes the items by id, places sprites by world position, and captures the screen after
 * one step; sorting order decides which piece covers which.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/render_asset_loaders.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/content/baked_catalogue.h"
#include "tests/support/test_world.h"

namespace fs = std::filesystem;

namespace {

// These are compared with the category number stored in each baked item, so they must match the
// package's catalogue.
constexpr int kBackground = 50;
constexpr int kPet = 51;
constexpr int kSticker = 53;
constexpr int kFurniture = 54;
constexpr int kTree = 55;

// A failed load records a test failure with the loader's reason and returns null instead of
// stopping, so a loop can skip that item and still check the rest.
std::shared_ptr<engine::Sprite> PictureOf(const BakedItem& item) {
  std::string reason;
  auto sprite = engine::LoadSpriteFile(TestWorld::BakedPackage() / "CosmeticsRes" / item.path / (item.filename + ".png"), reason);
  EXPECT_TRUE(sprite) << item.filename << ": " << reason;
  return sprite;
}

std::vector<BakedItem> ItemsOf(int category) {
  std::vector<BakedItem> out;
  // The list returned by ReadBakedItems lives until the loop ends, so the matching items can be
  // moved out of it instead of copied.
  for (BakedItem& item : ReadBakedItems(TestWorld::BakedPackage())) {
    if (item.category == category) out.push_back(std::move(item));
  }
  return out;
}

TEST(ContentRoomArt, BackgroundsFillThePortraitScreenWithoutHoles) {
  std::vector<BakedItem> backgrounds = ItemsOf(kBackground);
  ASSERT_GE(backgrounds.size(), 8u);
  bool hasEmpty = false;
  bool hasChristmas = false;
  for (const BakedItem& item : backgrounds) {
    SCOPED_TRACE(item.filename);
    // The ids are noted before the picture is loaded, so a picture that fails to load is not also
    // reported as a missing item.
    hasEmpty |= item.id == 178;
    hasChristmas |= item.id == 1134;
    auto sprite = PictureOf(item);
    if (!sprite) continue;
    // Asserting the exact size first keeps the pixel reads below inside the picture.
    ASSERT_EQ(sprite->texture()->width(), 1080);
    ASSERT_EQ(sprite->texture()->height(), 1920);
    int holes = 0;
    // Samples every seventh pixel both ways, 155 across by 275 down, which is 42625 reads instead
    // of about two million. Each comparison adds 1 for a pixel that is not fully opaque.
    for (int y = 0; y < 1920; y += 7) {
      for (int x = 0; x < 1080; x += 7) holes += sprite->texture()->GetPixel32(x, y).a < 255;
    }
    EXPECT_EQ(holes, 0);
  }
  EXPECT_TRUE(hasEmpty);
  EXPECT_TRUE(hasChristmas);
}

// Pieces that stand on the floor are placed by their foot, so that moving one along the floor
// keeps it standing there; stickers turn and scale about their middle.
TEST(ContentRoomArt, StandingPiecesPivotOnTheirFootAndStickersOnTheirMiddle) {
  struct Case {
    int category;
    float lowest;
    float highest;
  };
  // The pivot is a fraction of the picture's height, with 0 at the bottom. Standing pieces may
  // have it up to 0.15 above the lower edge; for stickers both bounds are 0.5, so the range check
  // demands the exact middle.
  const Case cases[] = {{kFurniture, 0.f, 0.15f}, {kPet, 0.f, 0.15f}, {kTree, 0.f, 0.15f}, {kSticker, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    std::vector<BakedItem> items = ItemsOf(c.category);
    EXPECT_GE(items.size(), 5u) << c.category;
    for (const BakedItem& item : items) {
      auto sprite = PictureOf(item);
      if (!sprite) continue;
      EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f) << item.filename;
      EXPECT_GE(sprite->pivot().y, c.lowest) << item.filename;
      EXPECT_LE(sprite->pivot().y, c.highest) << item.filename;
    }
  }
}

// A room as the showroom shows one: the background behind, pieces placed on the floor.
class RoomPicture : public testing::Test {
 protected:
  // The world is built in the initialiser list because the camera object created in the body needs
  // one to live in.
  RoomPicture() : tw(Options()) {
    auto* object = engine::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform()->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    // Half the visible height, so the view is 19.2 units high and, at 540 by 960, 10.8 wide: x
    // runs from -5.4 to 5.4 and y from -9.6 to 9.6.
    camera->orthographicSize = 9.6f;
    camera->backgroundColor = engine::Color::black();
    for (const BakedItem& item : ReadBakedItems(TestWorld::BakedPackage())) m_items[item.id] = item;
  }

  static TestWorld::Options Options() {
    TestWorld::Options options;
    options.packagePath = TestWorld::BakedPackage();
    options.rendering = TestWorld::Rendering::Software;
    options.screenWidth = 540;
    options.screenHeight = 960;
    return options;
  }

  void Background(int id) {
    Place(id, {0, 0, 0});
    // Replaces the order Place worked out, so that the background stays behind all the pieces.
    m_last->sortingOrder = -10000;
  }

  void Place(int id, engine::Vector3 position, float scale = 1.f, bool flip = false) {
    ASSERT_TRUE(m_items.count(id)) << id;
    auto* object = engine::GameObject::Create(m_items[id].filename);
    object->transform()->SetPosition(position);
    // A negative x scale mirrors the picture about its pivot, so a flipped piece stays on the same
    // spot.
    object->transform()->SetLocalScale({flip ? -scale : scale, scale, 1.f});
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = PictureOf(m_items[id]);
    // Lower on the screen is nearer, and nearer draws in front.
    renderer->sortingOrder = m_order++ + static_cast<int>(-position.y * 10);
    m_last = renderer;
  }

  std::shared_ptr<engine::Texture2D> Frame() {
    tw.Step();
    return tw.CaptureScreen();
  }

  TestWorld tw;
  std::map<int, BakedItem> m_items;
  int m_order = 0;
  engine::SpriteRenderer* m_last = nullptr;
};

TEST_F(RoomPicture, BedroomWithFurniturePetsAndStickers) {
  // The background takes the first place in the count, and the pieces after it are told apart by
  // height and call order.
  Background(600);
  Place(654, {-2.6f, -3.9f, 0}, 0.75f);
  Place(652, {4.5f, -3.7f, 0}, 0.8f);
  Place(651, {3.3f, -3.3f, 0}, 0.7f);
  Place(655, {0, -6.9f, 0}, 0.9f);
  Place(650, {-3.3f, -7.8f, 0}, 0.7f);
  Place(610, {1.2f, -7.0f, 0}, 0.75f);
  Place(616, {3.6f, -8.4f, 0}, 0.7f);
  Place(630, {-4.2f, 2.6f, 0}, 0.55f);
  Place(631, {4.3f, 7.6f, 0}, 0.5f);
  auto screen = Frame();
  ASSERT_TRUE(screen);
  // An empty result counts as a failed save. The picture itself is not compared with anything.
  EXPECT_FALSE(TestWorld::SavePng(*screen, "content_room_bedroom").empty());
}

TEST_F(RoomPicture, GardenWithTreesAndPets) {
  Background(601);
  Place(660, {-3.6f, -2.8f, 0}, 0.8f);
  Place(663, {3.7f, -2.9f, 0}, 0.8f);
  Place(664, {-3.4f, -6.2f, 0}, 0.55f);
  Place(611, {2.6f, -6.6f, 0}, 0.75f);
  Place(612, {-1.4f, -7.9f, 0}, 0.7f);
  Place(614, {0.9f, -8.5f, 0}, 0.6f);
  // The final argument flips this piece, giving it a scale of -0.7 by 0.7.
  Place(615, {3.9f, -8.6f, 0}, 0.7f, true);
  Place(634, {0, 6.2f, 0}, 0.6f);
  auto screen = Frame();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(TestWorld::SavePng(*screen, "content_room_garden").empty());
}

// Every room piece once, over each background in turn, for a person to look at.
TEST_F(RoomPicture, EveryPieceOverEveryBackground) {
  std::vector<int> backgrounds;
  std::vector<int> pieces;
  for (const auto& [id, item] : m_items) {
    if (item.category == kBackground) backgrounds.push_back(id);
    if (item.category == kFurniture || item.category == kPet || item.category == kTree || item.category == kSticker) {
      pieces.push_back(id);
    }
  }
  ASSERT_FALSE(backgrounds.empty());
  ASSERT_FALSE(pieces.empty());
  for (size_t b = 0; b < backgrounds.size(); ++b) {
    // One parent holds the background and the pieces, so destroying it clears the whole room at
    // once.
    auto* room = engine::GameObject::Create("Room");
    auto* object = engine::GameObject::Create("Background", room->transform());
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = PictureOf(m_items[backgrounds[b]]);
    renderer->sortingOrder = -2000;
    // Four pieces a room, taking turns so that every piece shows up somewhere.
    const engine::Vector3 spots[] = {{-2.8f, -4.f, 0}, {2.8f, -4.f, 0}, {-1.6f, -7.6f, 0}, {2.f, -7.8f, 0}};
    for (int k = 0; k < 4; ++k) {
      // The index moves on by four for each room and wraps at the end: with 10 pieces, room 0
      // takes 0 to 3, room 1 takes 4 to 7, and room 2 takes 8, 9, 0 and 1.
      const BakedItem& item = m_items[pieces[(b * 4 + static_cast<size_t>(k)) % pieces.size()]];
      auto* piece = engine::GameObject::Create(item.filename, room->transform());
      piece->transform()->SetPosition(spots[k]);
      piece->transform()->SetLocalScale({0.6f, 0.6f, 1.f});
      auto* drawn = piece->AddComponent<engine::SpriteRenderer>();
      drawn->sprite = PictureOf(item);
      // The spots are listed from the back of the floor to the front, so the index alone puts
      // nearer pieces on top.
      drawn->sortingOrder = k;
    }
    auto screen = Frame();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(TestWorld::SavePng(*screen, "content_room_" + m_items[backgrounds[b]].filename).empty());
    engine::Destroy(room);
    // The extra step lets the destruction take effect before the next room is built, so that the
    // old one does not show in its capture.
    tw.Step();
  }
}

}  // namespace
