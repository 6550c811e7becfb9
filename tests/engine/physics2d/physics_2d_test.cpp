/*
 * Places box and circle colliders in a test world and asks Physics2D what lies at a point or along
 * a ray. Most checks go through a helper that turns the hit into its object's name, with "-" for
 * no hit. Where colliders overlap, the rank comes from the renderer's sorting layer, then its
 * order, then z, and last the order of creation. Queries take no step after a transform changes,
 * so they must see the current transforms by themselves. Removing a destroyed object does need a
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/render/renderer.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Draws nothing and has empty bounds; it exists to give a collider's object a sorting layer and
// order.
class StubRenderer : public Renderer {
 public:
  Bounds bounds() const override { return {}; }
  void Draw(const RenderContext&) override {}
};

class Physics2DTest : public ::testing::Test {
 protected:
  BoxCollider2D* Box(const std::string& name, Vector3 position, Vector2 size = {1, 1}, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = size;
    return box;
  }
  CircleCollider2D* Circle(const std::string& name, Vector3 position, float radius) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(position);
    auto* circle = go->AddComponent<CircleCollider2D>();
    circle->radius = radius;
    return circle;
  }
  static std::string NameAt(Vector2 p, int mask = Physics2D::AllLayers) {
    Collider2D* hit = Physics2D::OverlapPoint(p, mask);
    return hit ? hit->gameObject()->name() : "-";
  }

  TestWorld tw;
};

TEST_F(Physics2DTest, OverlapPointAnswersTheFrontMostOfOverlappingColliders) {
  struct Case {
    const char* name;
    int layerA, orderA;  // sorting layer value index and order of A's renderer (-1: none)
    float zA;
    int layerB, orderB;
    float zB;
    const char* front;
  };
  const int background = SortingLayer::NameToID("Background");
  const int foreground = SortingLayer::NameToID("Foreground");
  const int def = SortingLayer::NameToID("Default");
  // Each row leaves the lower rules pointing the other way or tied, so that the named rule alone
  // decides. In "order beats z", B is nearer at z = -5, yet A wins with order 1 against 0.
  const Case cases[] = {
      {"higher order wins", def, 5, 0.f, def, 2, 0.f, "A"},
      {"later sorting layer beats order", background, 50, 0.f, foreground, -50, 0.f, "B"},
      {"same rank: nearer z wins", def, 0, 1.f, def, 0, -1.f, "B"},
      {"order beats z", def, 1, 5.f, def, 0, -5.f, "A"},
      {"all equal: created later wins", def, 0, 0.f, def, 0, 0.f, "B"},
      {"no renderer sorts as default order 0", def, -1, 0.f, def, 1, 0.f, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider2D* a = Box("A", {0, 0, c.zA}, {2, 2});
    // A covers x from -1 to 1 and B from -0.5 to 1.5, so x = 0.2 lies in both and x = -0.8 only in
    // A.
    BoxCollider2D* b = Box("B", {0.5f, 0, c.zB}, {2, 2});
    auto give = [](BoxCollider2D* box, int layer, int order) {
      // Because -1 means no renderer here, a real sorting order of -1 can't be written in the
      // table.
      if (order == -1) return;
      auto* r = box->gameObject()->AddComponent<StubRenderer>();
      r->sortingLayerID = layer;
      r->sortingOrder = order;
    };
    give(a, c.layerA, c.orderA);
    give(b, c.layerB, c.orderB);
    EXPECT_EQ(NameAt({0.2f, 0.f}), c.front);
    EXPECT_EQ(NameAt({-0.8f, 0.f}), "A") << "only A holds this point";
    std::vector<Collider2D*> all = Physics2D::OverlapPointAll({0.2f, 0.f});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject()->name(), c.front);
    // Both objects stay in the world until the test ends, so they are switched off to keep them
    // out of the next case.
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(false);
  }
}

TEST_F(Physics2DTest, ARendererOnAChildRanksItsCollider) {
  BoxCollider2D* a = Box("A", {0, 0, 0}, {2, 2});
  BoxCollider2D* b = Box("B", {0, 0, 0}, {2, 2});
  // B was created later and would win a tie. The child's order of 3 lifts A above B, which has no
  // renderer yet and counts as order 0.
  GameObject::Create("Picture", a->transform())->AddComponent<StubRenderer>()->sortingOrder = 3;
  EXPECT_EQ(NameAt({0, 0}), "A");
  b->gameObject()->AddComponent<StubRenderer>()->sortingOrder = 4;
  EXPECT_EQ(NameAt({0, 0}), "B");
}

TEST_F(Physics2DTest, ARotatedBoxMissesTheCornersOfItsUnrotatedSquare) {
  BoxCollider2D* box = Box("Box", {10, 0, 0}, {2, 2});
  box->transform()->SetLocalEulerAngles({0, 0, 45});
  // A diamond now: |x| + |y| <= sqrt(2) about (10, 0).
  EXPECT_EQ(NameAt({10.9f, 0.9f}), "-") << "the unrotated square's corner is empty";
  EXPECT_EQ(NameAt({9.1f, -0.9f}), "-");
  // Half the diagonal is sqrt(2), about 1.414. A distance of 1.35 along the axis is inside and 1.5
  // is outside, while the corner point has 0.9 + 0.9 = 1.8 and misses.
  EXPECT_EQ(NameAt({11.35f, 0.f}), "Box") << "the diamond's tip reaches past the square";
  EXPECT_EQ(NameAt({10.f, -1.35f}), "Box");
  EXPECT_EQ(NameAt({11.5f, 0.f}), "-");
}

TEST_F(Physics2DTest, NegativeScaleMirrorsTheOffset) {
  struct Case {
    const char* name;
    Vector3 scale;
    Vector3 parentScale;
    Vector2 inside, outside;
  };
  // The box is 1 wide and its offset puts it at x = 1. Each negative scale on the way up mirrors
  // that to the other side, so two of them cancel out.
  const Case cases[] = {
      {"plain", {1, 1, 1}, {1, 1, 1}, {1, 0}, {-1, 0}},
      {"flipped x", {-1, 1, 1}, {1, 1, 1}, {-1, 0}, {1, 0}},
      {"flipped parent", {1, 1, 1}, {-1, 1, 1}, {-1, 0}, {1, 0}},
      {"both flipped", {-1, 1, 1}, {-1, 1, 1}, {1, 0}, {-1, 0}},
      {"flipped and doubled", {-2, 1, 1}, {1, 1, 1}, {-2.9f, 0}, {-0.9f, 0}},  // spans -3..-1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale(c.parentScale);
    BoxCollider2D* box = Box("Box", {0, 0, 0}, {1, 1}, parent->transform());
    // The collider is changed after it was added, and the query below must already use the new
    // offset.
    box->offset = {1, 0};
    box->transform()->SetLocalScale(c.scale);
    EXPECT_EQ(NameAt(c.inside), "Box");
    EXPECT_EQ(NameAt(c.outside), "-");
    parent->SetActive(false);
  }
}

TEST_F(Physics2DTest, CirclesFollowTheirOffsetAndTheLargerScale) {
  CircleCollider2D* circle = Circle("Circle", {0, 0, 0}, 1.f);
  circle->offset = {0, 2};
  circle->transform()->SetLocalScale({0.5f, -3.f, 1.f});
  // The offset follows the signed scale, 2 × -3 = -6, while the radius takes the larger absolute
  // scale, max(0.5, 3) = 3. The circle stays a circle under uneven scale.
  EXPECT_EQ(circle->worldCenter(), Vector2(0, -6));
  EXPECT_FLOAT_EQ(circle->worldRadius(), 3.f);
  EXPECT_EQ(NameAt({2.9f, -6.f}), "Circle");
  // The point is 2.2 from the centre on each axis, about 3.11 away and so beyond the radius of 3.
  EXPECT_EQ(NameAt({2.2f, -3.8f}), "-") << "outside the circle though inside its bounding square";
  EXPECT_EQ(NameAt({0, 2}), "-");
}

TEST_F(Physics2DTest, QueriesSeeTransformChangesMadeSinceTheLastQuery) {
  GameObject* board = GameObject::Create("Board");
  BoxCollider2D* box = Box("Box", {1, 0, 0}, {1, 1}, board->transform());
  EXPECT_EQ(NameAt({1, 0}), "Box");
  board->transform()->SetLocalPosition({0, 5, 0});
  EXPECT_EQ(NameAt({1, 0}), "-");
  EXPECT_EQ(NameAt({1, 5}), "Box");
  board->transform()->SetLocalEulerAngles({0, 0, 90});
  // The box sits at (1, 0) within the board. A quarter turn takes that to (0, 1), and the board's
  // own position lifts it to (0, 6).
  EXPECT_EQ(NameAt({0, 6}), "Box");
  box->transform()->SetLocalScale({3, 1, 1});
  // The box's local x axis points up in the world now, so a scale of 3 stretches it over y from
  // 4.5 to 7.5.
  EXPECT_EQ(NameAt({0, 7.4f}), "Box");
  // Passing false keeps the local values, so the box drops back to (1, 0) without the board's turn
  // but still three times as wide.
  box->transform()->SetParent(nullptr, false);
  EXPECT_EQ(NameAt({1, 0}), "Box") << "reparenting is seen too";
  box->size = {0.2f, 0.2f};
  // The new width is 0.2 × 3 = 0.6, which ends at x = 1.3. With the old size the box reached 2.5
  // and would have held this point.
  EXPECT_EQ(NameAt({1.4f, 0}), "-");
}

TEST_F(Physics2DTest, DeepChainsAreFollowedAsWellAsShallowOnes) {
  Transform* parent = nullptr;
  std::vector<Transform*> chain;
  // Each link sits 1 unit from its parent, so the sixth, and the tip on it, is at x = 6.
  for (int depth = 0; depth < 6; ++depth) {
    GameObject* link = GameObject::Create("Link", parent);
    link->transform()->SetLocalPosition({1, 0, 0});
    chain.push_back(link->transform());
    parent = link->transform();
  }
  Box("Tip", {0, 0, 0}, {1, 1}, parent);
  EXPECT_EQ(NameAt({6, 0}), "Tip");
  chain[0]->SetLocalEulerAngles({0, 0, 90});  // the first link stays at (1, 0), the rest turn up
  EXPECT_EQ(NameAt({6, 0}), "-");
  EXPECT_EQ(NameAt({1, 5}), "Tip");
  // Link 4 sits at (1, 4), and its negative scale mirrors only what hangs below it. The last link
  // therefore goes down by 1 to (1, 3) instead of up to (1, 5).
  chain[4]->SetLocalScale({-1, 1, 1});
  EXPECT_EQ(NameAt({1, 3}), "Tip") << "the last link folds back";
  EXPECT_EQ(NameAt({1, 5}), "-");
}

TEST_F(Physics2DTest, OnlyEnabledCollidersOfActiveObjectsInTheMaskAreFound) {
  BoxCollider2D* box = Box("Box", {0, 0, 0});
  EXPECT_EQ(Physics2D::colliderCount(), 1u);
  box->SetEnabled(false);
  EXPECT_EQ(NameAt({0, 0}), "-");
  box->SetEnabled(true);
  box->gameObject()->SetActive(false);
  EXPECT_EQ(NameAt({0, 0}), "-");
  box->gameObject()->SetActive(true);
  EXPECT_EQ(NameAt({0, 0}), "Box");

  box->gameObject()->SetLayer(LayerMask::NameToLayer("UI"));
  // The UI layer is number 5 here, so the first mask leaves out just that layer and the second
  // holds nothing else.
  EXPECT_EQ(NameAt({0, 0}, ~(1 << 5)), "-");
  EXPECT_EQ(NameAt({0, 0}, 1 << 5), "Box");

  Destroy(box->gameObject());
  // The collider is counted until the step carries out the destruction.
  tw.Step();
  EXPECT_EQ(Physics2D::colliderCount(), 0u);
  EXPECT_EQ(NameAt({0, 0}), "-");
}

TEST_F(Physics2DTest, AZeroLengthRaycastIsAPointQuery) {
  Box("Back", {0, 0, 1}, {2, 2});
  Box("Front", {0, 0, -1}, {2, 2});
  // Three ways to have no length: nothing given, a distance without a direction, and a direction
  // without a distance. The first entry spells out std::pair so that the bare braces after it take
  // the same type.
  for (auto [direction, distance] : {std::pair{Vector2{}, 0.f}, {Vector2{}, 20.f}, {Vector2{1, 0}, 0.f}}) {
    RaycastHit2D hit = Physics2D::Raycast({0.5f, 0.5f}, direction, distance);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Front");
    EXPECT_EQ(hit.point, Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(hit.distance, 0.f);
    EXPECT_EQ(hit.transform(), hit.collider->transform());
  }
  EXPECT_FALSE(Physics2D::Raycast({5, 5}));
}

TEST_F(Physics2DTest, ARayAnswersTheFirstShapeAlongIt) {
  Box("Near", {3, 0, 0}, {1, 1});
  Circle("Far", {6, 0, 0}, 1.f);
  // The direction is 2 long but only says which way to go: distance is in world units. The near
  // box starts at x = 2.5, so the distance is 2.5 and the fraction 2.5 / 10 = 0.25.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->name(), "Near");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  EXPECT_NEAR(hit.fraction, 0.25f, 1e-5f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-5f);

  // Starts past the near box, which ends at 3.5, and meets the circle's edge at 6 - 1 = 5.
  hit = Physics2D::Raycast({4, 0}, {1, 0}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->name(), "Far");
  EXPECT_NEAR(hit.distance, 1.f, 1e-5f);

  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.4f)) << "too short to reach";
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 10.f));
  hit = Physics2D::Raycast({6, 0}, {-1, 0}, 1.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->name(), "Far") << "starting inside hits at once";
  EXPECT_FLOAT_EQ(hit.distance, 0.f);
}

TEST_F(Physics2DTest, ARayHitsARotatedBoxWhereItsEdgeIs) {
  BoxCollider2D* box = Box("Box", {5, 0, 0}, {2, 2});
  box->transform()->SetLocalEulerAngles({0, 0, 45});
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10.f);
  ASSERT_TRUE(hit);
  // The box's corner points at the ray, sqrt(2) to the left of its centre, at about x = 3.59. An
  // unrotated box would be met at x = 4.
  EXPECT_NEAR(hit.point.x, 5.f - std::sqrt(2.f), 1e-4f);
  // The upper corner reaches y = 1.414, so a ray at 1.5 passes above it.
  EXPECT_FALSE(Physics2D::Raycast({0, 1.5f}, {1, 0}, 10.f));
}

TEST(Physics2DWorldTest, EachWorldFindsOnlyItsOwnColliders) {
  {
    TestWorld first;
    GameObject::Create("Box")->AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::colliderCount(), 1u);
  }
  TestWorld second;
  EXPECT_EQ(Physics2D::colliderCount(), 0u);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

}  // namespace
