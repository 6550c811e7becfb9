#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <set>

#include "data/const.h"
#include "data/cosmetic_category_data.h"
#include "data/picture_loader.h"
#include "data/sql_database_wrapper.h"
#include "engine/render/texture.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "dolls/character_cosmetic_control.h"
#include "dolls/doll_setup.h"
#include "dolls/doll_skins.h"
#include "tests/content/doll_stage.h"

namespace {

using C = CosmeticCategories;

// Emptiness is decided by filename, not by id, which lets the tests leave out items that are meant
// to draw nothing.
bool IsEmptySlotName(const std::string& filename) { return CosmeticItemData::IsEmptySlot(filename); }

// Every item the doll can wear, by category (pose and emotion are not drawn).
std::vector<CosmeticItemData> DollItems() {
  std::vector<CosmeticCategories> categories(Const::AvailableCategoriesInGame.begin(),
                                             Const::AvailableCategoriesInGame.end());
  return SQLDatabaseWrapper::GetCosmeticItemByCategories(categories);
}

class DollRigTest : public DollStage {
 protected:
  void SetUp() override {
    DollStage::SetUp();
    ASSERT_NE(rig(), nullptr) << "the package has no " << DollSetup::Get().rig;
  }
  const engine::SkeletonData& data() { return *rig(); }
  static const DollSetup& setup() { return DollSetup::Get(); }
  static std::string SkinNameOf(int itemId) {
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(itemId);
    return item ? DollSkinName(*item) : std::string();
  }
};

TEST_F(DollRigTest, EveryDollItemOfTheCatalogueHasItsSkinAndThumbnail) {
  auto items = DollItems();
  ASSERT_GT(items.size(), 150u);
  for (const auto& item : items) {
    SCOPED_TRACE(item.ToString());
    std::string name = DollSkinName(item);
    const engine::Skin* skin = data().FindSkin(name);
    ASSERT_NE(skin, nullptr) << "no rig skin " << name;
    if (item.GetItemCategory() == C::skin) {
      EXPECT_EQ(name, item.filename);
    } else {
      EXPECT_EQ(name.find('/'), name.find_last_of('/')) << "one path separator in " << name;
    }
    bool drawn = !IsEmptySlotName(item.filename) && item.GetItemCategory() != C::action;
    if (drawn) {
      EXPECT_GT(skin->attachmentCount(), 0u) << name << " draws nothing on the doll";
      auto atlasCategory = CosmeticCategoryData::GetSuperCategory(item.GetItemCategory());
      EXPECT_NE(PictureLoader::GetItemThumbnail(item.filename, atlasCategory, nullptr), nullptr)
          << "no thumbnail for " << name;
    }
  }
}

TEST_F(DollRigTest, TheBaseSkinIsTheSkinOfItem43AndEverySkinItemTintsTheSameBody) {
  EXPECT_NE(data().FindSkin(Const::BASE_SKIN()), nullptr);
  EXPECT_EQ(SkinNameOf(Const::DEFAULT_DOLL_BODY_ID), Const::BASE_SKIN());
  const engine::Skin* base = data().FindSkin(Const::BASE_SKIN());
  ASSERT_NE(base, nullptr);
  for (int id : Const::possibleSkinColorWhenRandomize) {
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(id);
    ASSERT_TRUE(item);
    SCOPED_TRACE(item->ToString());
    EXPECT_TRUE(item->HasCustomColor()) << "a skin item shows its own colour on the one body";
    const engine::Skin* skin = data().FindSkin(item->filename);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->attachmentCount(), setup().bodyColorSlotsNames.size());
    for (const auto& slot : setup().bodyColorSlotsNames) {
      int index = data().FindSlotIndex(slot);
      ASSERT_GE(index, 0) << slot;
      EXPECT_NE(skin->GetAttachment(index, slot), nullptr) << slot;
      EXPECT_EQ(skin->GetAttachment(index, slot)->picture, base->GetAttachment(index, slot)->picture);
    }
    // The inventory shows the same body: the picture is the body drawing, not a placeholder card.
    int width = 0, height = 0, channels = 0;
    std::filesystem::path picture = TestWorld::BakedPackage() / "CosmeticsRes" / "skin" / (item->filename + ".png");
    ASSERT_TRUE(stbi_info(picture.c_str(), &width, &height, &channels)) << picture;
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 1056);
  }
}

// Dressing applies colours to the skin and the two hair categories only, so a custom colour on
// another item would never show on the doll. Hair is held to the opposite rule: each item that is
// not empty must be colourable and have a colour.
TEST_F(DollRigTest, OnlySkinAndHairTakeAColourOnTheDoll) {
  for (const auto& item : DollItems()) {
    C category = item.GetItemCategory();
    bool tinted = category == C::skin || category == C::hair_f || category == C::hair_b;
    if (tinted || IsEmptySlotName(item.filename)) continue;
    SCOPED_TRACE(item.ToString());
    EXPECT_EQ(item.GetColorMethod(), ColorMethod::NoCustomColor);
    EXPECT_FALSE(item.HasCustomColor());
  }
  for (const auto& item : SQLDatabaseWrapper::GetCosmeticItemByCategories({C::hair_f, C::hair_b})) {
    if (IsEmptySlotName(item.filename)) continue;
    SCOPED_TRACE(item.ToString());
    EXPECT_TRUE(item.IsColorable());
    EXPECT_TRUE(item.HasCustomColor());
  }
}

TEST_F(DollRigTest, TheColourSlotsTheGameNamesAreInTheRig) {
  std::vector<std::string> names = {Const::HAIR_F_SLOT, Const::HAIR_B_SLOT, "hair_skin_b_l", "hair_skin_b_r"};
  names.insert(names.end(), setup().bodyColorSlotsNames.begin(), setup().bodyColorSlotsNames.end());
  names.insert(names.end(), setup().hairBackColorSlotsNames.begin(), setup().hairBackColorSlotsNames.end());
  EXPECT_GE(setup().bodyColorSlotsNames.size(), 10u);
  EXPECT_EQ(setup().hairBackColorSlotsNames.size(), 3u);
  for (const auto& name : names) EXPECT_GE(data().FindSlotIndex(name), 0) << name;
}

TEST_F(DollRigTest, EmptySlotItemsResolveToSkinsThatDrawNothing) {
  int checked = 0;
  for (const auto& [category, id] : Const::emptySlotItemIDs) {
    if (category == C::background || category == C::pose) continue;
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(id);
    ASSERT_TRUE(item) << id;
    SCOPED_TRACE(item->ToString());
    EXPECT_TRUE(IsEmptySlotName(item->filename));
    const engine::Skin* skin = data().FindSkin(SkinNameOf(id));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->attachmentCount(), 0u);
    ++checked;
  }
  EXPECT_EQ(checked, 24);

  // A doll wearing every category's empty item draws the bare body alone.
  CharacterData empty("empty");
  for (const auto& [category, id] : Const::emptySlotItemIDs) empty.GetEquipSlot(category).item_id = id;
  engine::SkeletonRenderer* doll = RendererOf(Spawn("Empty", empty, {0, -6.f, 0}, 1.f));
  ASSERT_NE(doll->skeleton(), nullptr);
  std::set<std::string> drawn;
  for (const engine::Slot& slot : doll->skeleton()->slots()) {
    if (slot.attachment() != nullptr) drawn.insert(slot.name());
  }
  // The body's slots, but for its second places, which show nothing in the setup pose.
  std::set<std::string> body;
  for (const auto& name : setup().bodyColorSlotsNames) {
    int index = data().FindSlotIndex(name);
    if (index >= 0 && !data().slots()[static_cast<size_t>(index)].attachmentName.empty()) body.insert(name);
  }
  EXPECT_GE(body.size(), 10u);
  EXPECT_EQ(drawn, body);
}

// Which slots must draw behind which: (back, front).
TEST_F(DollRigTest, SlotsLayerBackToFrontAsClothesAreWorn) {
  const std::pair<const char*, const char*> order[] = {
      {"wing_torso", "hair_skin_b"},     {"coat_back", "body_torso"},     {"hair_skin_b", "body_leg_l"},
      {"hair_skin_b_l", "body_head"},     {"body_leg_l", "sock_leg_l"},   {"sock_leg_l", "pants_leg_l"},
      {"pants_leg_l", "shoe_foot_l"},     {"shoe_foot_l", "body_torso"},  {"body_torso", "pants_hip"},
      {"pants_hip", "skirt_hip"},         {"skirt_hip", "tshirt_torso"},  {"tshirt_torso", "dress_torso"},
      {"dress_torso", "coat_torso"},      {"coat_torso", "body_arm_l"},   {"body_hand_l", "tshirt_arm_l"},
      {"tshirt_arm_r", "coat_arm_r"},     {"coat_arm_r", "body_head"},    {"body_head", "eyes_head"},
      {"cheeks_deco_head", "lip_head"},   {"eyes_head", "brows_head"},    {"brows_head", "hair_skin_f"},
      {"face_deco_head", "hair_skin_f"},  {"hair_skin_f", "hair_deco_head"}, {"hair_deco_head", "hat_head"},
      {"hat_back", "hair_skin_b"},
  };
  for (const auto& [back, front] : order) {
    int b = data().FindSlotIndex(back);
    int f = data().FindSlotIndex(front);
    ASSERT_GE(b, 0) << back;
    ASSERT_GE(f, 0) << front;
    EXPECT_LT(b, f) << back << " should draw behind " << front;
  }
}

// Reads the world transform as last computed, so UpdateWorldTransform must have run since the
// latest pose change. The bone has to exist in the rig.
float WorldY(engine::Skeleton& skeleton, const char* bone) { return skeleton.FindBone(bone)->worldPosition().y; }

// Starts from the setup pose because an animation moves only what it has keys for. Apply changes
// local bone values, so world positions are right only after the final update. The animation does
// not loop, so a time equal to its duration gives the last pose and not the first.
void PoseAt(engine::Skeleton& skeleton, const std::string& animation, float seconds) {
  engine::AnimationState state(skeleton.dataShared());
  skeleton.SetToSetupPose();
  ASSERT_NE(state.SetAnimation(0, animation, false), nullptr) << animation;
  state.Update(seconds);
  state.Apply(skeleton);
  skeleton.UpdateWorldTransform();
}

TEST_F(DollRigTest, ActionsAreShortAndStartAndEndNearTheSetupPose) {
  ASSERT_NE(data().FindAnimation(setup().idleAnim), nullptr);
  auto actions = SQLDatabaseWrapper::GetCosmeticItemsByCategory(C::action);
  int played = 0;
  for (const auto& item : actions) {
    if (IsEmptySlotName(item.filename)) continue;
    SCOPED_TRACE(item.ToString());
    const engine::Animation* animation = data().FindAnimation(item.filename);
    ASSERT_NE(animation, nullptr);
    EXPECT_GE(animation->duration(), 1.f);
    EXPECT_LE(animation->duration(), 1.5f);
    for (float time : {0.f, animation->duration()}) {
      engine::Skeleton skeleton(rig());
      PoseAt(skeleton, item.filename, time);
      for (const auto& bone : skeleton.bones()) {
        EXPECT_NEAR(bone.rotation, bone.data().rotation, 1.f) << bone.name() << " at " << time;
        EXPECT_NEAR(bone.x, bone.data().x, 2.f) << bone.name() << " at " << time;
        EXPECT_NEAR(bone.y, bone.data().y, 2.f) << bone.name() << " at " << time;
        EXPECT_NEAR(bone.scaleX, bone.data().scaleX, 0.05f) << bone.name() << " at " << time;
      }
    }
    ++played;
  }
  EXPECT_EQ(played, 5);
}

// The poses 544 and 548 freeze actions 79 and 83 at 17/30 s and 26/30 s: the actions must
// last longer, and be in a pose worth freezing there (arms up, off the ground for the hop).
TEST_F(DollRigTest, PosedActionsHoldAGoodPoseAtTheirFreezeTimes) {
  struct Case {
    int action;
    float freeze;
    float lift;  // how far the hip is raised, rig units
  };
  for (const Case& c : {Case{79, 17.f / 30.f, 40.f}, Case{83, 26.f / 30.f, 0.f}}) {
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(c.action);
    ASSERT_TRUE(item);
    SCOPED_TRACE(item->ToString());
    const engine::Animation* animation = data().FindAnimation(item->filename);
    ASSERT_NE(animation, nullptr);
    EXPECT_GT(animation->duration(), c.freeze + 0.1f);

    engine::Skeleton rest(rig());
    rest.UpdateWorldTransform();
    engine::Skeleton posed(rig());
    PoseAt(posed, item->filename, c.freeze);
    for (const char* hand : {"hand_l", "hand_r"}) {
      EXPECT_GT(WorldY(posed, hand), WorldY(posed, "head") - 60.f) << hand << " raised";
    }
    EXPECT_GE(WorldY(posed, "hip") - WorldY(rest, "hip"), c.lift);
    EXPECT_GT(posed.bones()[0].scaleX, 0.9f) << "facing front when frozen";
  }
}

// Pixels of the torso, between the shoulders and the hips, of a doll standing at the origin.
std::vector<engine::Color32> TorsoPixels(const engine::Texture2D& screen) {
  std::vector<engine::Color32> pixels;
  // The window is 80 by 130, so 10400 pixels. It fits the stage's default screen and view height
  // with a doll at y -6 and scale 1; changing one of these moves the torso away from it.
  for (int y = 410; y < 540; ++y)
    for (int x = 230; x < 310; ++x) pixels.push_back(screen.GetPixel32(x, y));
  return pixels;
}

TEST_F(DollRigTest, TwoOutfitsDrawDifferentTorsos) {
  CharacterCosmeticControl* doll = Spawn("Doll", doll_outfits::Default(), {0, -6.f, 0}, 1.f);
  ASSERT_NE(RendererOf(doll)->skeleton(), nullptr);
  RendererOf(doll)->timeScale = 0.f;
  auto first = Frame();
  TestWorld::SavePng(*first, "doll_outfit_default");
  auto dressed = doll_outfits::Outfit({{C::dress, 341}}, engine::Color(0.4f, 0.3f, 0.2f, 1.f));
  doll->Setup(dressed);
  auto second = Frame();
  TestWorld::SavePng(*second, "doll_outfit_party_dress");

  auto a = TorsoPixels(*first);
  auto b = TorsoPixels(*second);
  size_t changed = 0, background = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) ++changed;
    engine::Color32 clear = first->GetPixel32(5, 5);
    if (a[i] == clear) ++background;
  }
  EXPECT_LT(background, a.size() / 10) << "the probe should look at the doll, not past it";
  EXPECT_GT(changed, a.size() / 2);
}

}  // namespace
