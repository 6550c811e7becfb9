#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/skeletal/skeleton_data.h"
#include "tests/tools/baker_fixture.h"
#include "tools/catalogue.h"
#include "tools/rig_baker.h"
#include "tools/rig_pieces.h"
#include "tools/rig_source.h"

namespace baker_test {
namespace {

// A 40 × 60 block at canvas (100, 200) in the group "arm_l", and a 20 × 20 one at (150, 210)
// outside every group, seen through a view box that does not start at the origin.
const char* kTwoPieces =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="80 180 100 100">)"
    R"(<g id="arm_l"><rect x="100" y="200" width="40" height="60" fill="#ff0000"/></g>)"
    R"(<rect x="150" y="210" width="20" height="20" fill="#00ff00"/></svg>)";

TEST(RigPieces, AGroupIsCutWhereItSitsOnTheCanvas) {
  std::string error;
  auto drawing = baker::PieceDrawing::Read(kTwoPieces, error);
  ASSERT_TRUE(drawing) << error;
  auto groups = drawing->GroupsAmong({"arm_l", "arm_r", "torso"});
  EXPECT_EQ(groups, std::set<std::string>{"arm_l"});

  auto arm = drawing->Cut("arm_l", false, groups, 1.0, error);
  ASSERT_TRUE(arm) << error;
  EXPECT_DOUBLE_EQ(arm->centreX, 120);
  EXPECT_DOUBLE_EQ(arm->centreY, 230);
  // Two transparent pixels around what is drawn.
  EXPECT_EQ(arm->picture.width, 44);
  EXPECT_EQ(arm->picture.height, 64);
  EXPECT_DOUBLE_EQ(arm->width, 44);
  const uint8_t* inside = &arm->picture.rgba[(static_cast<size_t>(30) * 44 + 20) * 4];
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[3], 255);
  EXPECT_EQ(arm->picture.rgba[3], 0) << "the margin is clear";

  auto main = drawing->Cut("torso", true, groups, 1.0, error);
  ASSERT_TRUE(main) << error;
  EXPECT_DOUBLE_EQ(main->centreX, 160);
  EXPECT_DOUBLE_EQ(main->centreY, 220);
  EXPECT_EQ(main->picture.width, 24) << "the main piece leaves the groups out";
}

TEST(RigPieces, ScaleAndSizesWithoutAViewBox) {
  std::string error;
  auto drawing = baker::PieceDrawing::Read(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="40"><circle cx="25" cy="20" r="10" fill="#123456"/></svg>)",
      error);
  ASSERT_TRUE(drawing) << error;
  auto piece = drawing->Cut("head", true, {}, 2.0, error);
  ASSERT_TRUE(piece) << error;
  EXPECT_NEAR(piece->centreX, 25, 0.5);
  EXPECT_NEAR(piece->centreY, 20, 0.5);
  EXPECT_NEAR(piece->width, 22, 1.0) << "canvas pixels, not picture pixels";
  EXPECT_NEAR(piece->picture.width, 44, 2);

  EXPECT_FALSE(drawing->Cut("head", false, {}, 1.0, error)) << "a group the drawing lacks draws nothing";
  EXPECT_FALSE(baker::PieceDrawing::Read("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", error));
  EXPECT_FALSE(error.empty());
}

// A two-bone rig with a body, a hat with a back piece and an action, over a small catalogue.
class RigBakeTest : public ::testing::Test {
 protected:
  TempFolder temp;
  fs::path content = temp.path() / "content";
  fs::path package = temp.path() / "package";
  LogCapture log;

  void SetUp() override {
    FixtureContent catalogue;
    catalogue.Replace("CosmeticCategoryData",
                      "id\tdisplay_name\tpath\tshow_priority\n"
                      "skin\tSkin\tskin\t1\nhat\tHats\that\t2\naction\tActions\taction\t3\npet\tPets\tpet\t4\n");
    catalogue.Replace("CosmeticItemData",
                      "id\tcategory_id\tfilename\tdisplay_name\n"
                      "43\tskin\tbody_base\tBase\n44\tskin\tbody_rose\tRose\n"
                      "7\that\t0_hat\tNone\n380\that\that_380\tBeret\n381\that\that_381\tNo Art\n382\that\that_382\tCap\n"
                      "78\taction\t0_action\tNone\n79\taction\taction_hop\tHop\n80\taction\taction_wave\tWave\n"
                      "610\tpet\tpet_610\tKitten\n");
    catalogue.Replace("CollectionData", "id\tdisplay_name\tincluded_items\n");
    catalogue.Replace("GachaItemData", "id\titem_id\n");
    catalogue.Replace("GiftRewardItemData", "id\tincluded_items\n");
    catalogue.Write(content, false);
    fs::path rig = content / "rig" / "doll";
    WriteText(rig / "rig.tsv", "key\tvalue\nname\tdoll\ncanvas\t200x300\norigin\t100,290\nidle\tidle\n");
    WriteText(rig / "bones.tsv",
              "name\tparent\tx\ty\nroot\t\t100\t290\nhead\troot\t100\t100\nghost\tnobody\t0\t0\n");
    WriteText(rig / "slots.tsv",
              "slot\tbone\tcategory\tpiece\tmain\tcolour\n"
              "hat_back\thead\that\tback\n"
              "body_head\thead\tskin\thead\t*\tbody\n"
              "hat_head\thead\that\thead\t*\n"
              "bad_slot\tnowhere\that\tbrim\n");
    WriteText(rig / "body.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 300"><g id="head"><rect x="60" y="60" width="80" height="80" fill="#eeeeee"/></g></svg>)");
    WriteText(rig / "animations" / "idle.json", R"({"duration": 1, "bones": {"head": {"rotate": [{"time": 0, "value": 0}]}}})");
    WriteText(rig / "animations" / "action_hop.json", R"({"duration": 1.2})");
    WriteText(content / "art" / "CosmeticsRes" / "hat" / "hat_380.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" viewBox="40 20 120 60">)"
              R"(<g id="back"><rect x="40" y="50" width="120" height="20" fill="#884400"/></g>)"
              R"(<rect x="70" y="20" width="60" height="40" fill="#cc6600"/></svg>)");
    // The main piece's own group and a loose brim beside it both belong to the main piece.
    WriteText(content / "art" / "CosmeticsRes" / "hat" / "hat_382.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="300">)"
              R"(<g id="head"><rect x="60" y="20" width="40" height="40" fill="#3366cc"/></g>)"
              R"(<rect x="100" y="40" width="40" height="20" fill="#3366cc"/>)"
              R"(<g id="back"><rect x="50" y="60" width="100" height="10" fill="#224488"/></g></svg>)");
    ASSERT_TRUE(baker::LoadCatalogue(content / "catalogue"));
  }

  nlohmann::json Bake(std::vector<std::string>& files) {
    auto catalogue = baker::LoadCatalogue(content / "catalogue");
    EXPECT_TRUE(baker::BakeDollRig(*catalogue, content, package, files));
    auto text = ReadBytes(package / "SpineAssets/Doll/doll.rig.json");
    return nlohmann::json::parse(text, nullptr, false);
  }
};

TEST_F(RigBakeTest, EveryDollItemGetsASkinAndPiecesSitOnTheirBones) {
  std::vector<std::string> files;
  nlohmann::json rig = Bake(files);
  ASSERT_TRUE(rig.is_object());

  // Bones are relative to their parents, in rig units with y up.
  ASSERT_EQ(rig["bones"].size(), 2u) << "the bone with an unknown parent is left out";
  EXPECT_EQ(rig["bones"][1]["name"], "head");
  EXPECT_EQ(rig["bones"][1]["y"], 190.0);
  ASSERT_EQ(rig["slots"].size(), 3u) << "the slot on an unknown bone is left out";
  EXPECT_EQ(rig["slots"][0]["name"], "hat_back");

  const auto& skins = rig["skins"];
  for (const char* name : {"default", "body_base", "body_rose", "hat/0_hat", "hat/hat_380", "hat/hat_381",
                           "action/0_action", "action/action_hop", "action/action_wave"}) {
    EXPECT_TRUE(skins.contains(name)) << name;
  }
  EXPECT_FALSE(skins.contains("pet/pet_610")) << "room items are not doll skins";
  EXPECT_TRUE(skins["hat/0_hat"].empty());
  EXPECT_TRUE(skins["hat/hat_381"].empty()) << "an item without a drawing draws nothing";
  EXPECT_EQ(skins["body_rose"], skins["body_base"]) << "every skin item shows the one body";

  // The hat's crown: canvas centre (100, 40), 64 × 44 with its margin, so 60 above the head.
  const auto& crown = skins["hat/hat_380"]["hat_head"]["hat_head"];
  EXPECT_EQ(crown["picture"], "hat/hat_380/head");
  EXPECT_EQ(crown["x"], 0.0);
  EXPECT_EQ(crown["y"], 60.0);
  EXPECT_EQ(crown["width"], 64.0);
  EXPECT_EQ(crown["height"], 44.0);
  const auto& brim = skins["hat/hat_380"]["hat_back"]["hat_back"];
  EXPECT_EQ(brim["y"], 40.0);
  EXPECT_EQ(brim["width"], 124.0);

  const auto& cap = skins["hat/hat_382"]["hat_head"]["hat_head"];
  EXPECT_EQ(cap["width"], 84.0) << "crown group and loose brim together";
  EXPECT_EQ(cap["height"], 44.0);
  EXPECT_EQ(skins["hat/hat_382"]["hat_back"]["hat_back"]["width"], 104.0);

  EXPECT_TRUE(fs::exists(package / "SpineAssets/Doll/hat/hat_380/back.png"));
  EXPECT_TRUE(fs::exists(package / "SpineAssets/Doll/skin/body/head.png"));
  EXPECT_TRUE(std::find(files.begin(), files.end(), "SpineAssets/Doll/doll.rig.json") != files.end());

  EXPECT_TRUE(rig["animations"].contains("idle"));
  EXPECT_TRUE(rig["animations"].contains("action_hop"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "action_wave has no animation"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "nobody"));

  std::string error;
  EXPECT_NE(engine::SkeletonData::Parse(rig.dump(), "doll", "SpineAssets/Doll", &error), nullptr) << error;
}

TEST_F(RigBakeTest, TheSetupFileNamesColourSlotsActionsAndBones) {
  std::vector<std::string> files;
  Bake(files);
  auto setup = nlohmann::json::parse(ReadBytes(package / "SpineAssets/Doll/doll_setup.json"), nullptr, false);
  ASSERT_TRUE(setup.is_object());
  EXPECT_EQ(setup["idleAnim"], "idle");
  EXPECT_EQ(setup["bodyColorSlotsNames"], nlohmann::json::array({"body_head"}));
  EXPECT_EQ(setup["allCharacterAnimId"], nlohmann::json::array({79})) << "only actions that have an animation";
  EXPECT_EQ(setup["bonesByCategory"]["hat"], "head");
  EXPECT_EQ(setup["bonesByCategory"]["skin"], "hip") << "the skin's bone is the hip, as the game expects";
}

TEST_F(RigBakeTest, EachPartBakesARigOfItsOwnSlotsAndSkinsOverEveryBone) {
  WriteText(content / "rig" / "doll" / "parts.tsv",
            "part\tcategories\nhats\that\nbody\tskin, hat\nbody\tpet\n");
  WriteText(content / "rig" / "doll" / "animations" / "action_hop.json",
            R"({"duration": 1.2, "slots": {"hat_head": {"attachment": [{"time": 0.5, "name": null}]}}})");
  std::vector<std::string> files;
  nlohmann::json whole = Bake(files);
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "hat is in part hats already"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "part \"body\" is listed twice"));
  // hat_back, body_head, hat_head: the hats' slots are not one run, and the body draws
  // between them.
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "slots of part hats are not one run"));

  auto hats = nlohmann::json::parse(ReadBytes(package / "SpineAssets/Doll/doll_hats.rig.json"), nullptr, false);
  auto body = nlohmann::json::parse(ReadBytes(package / "SpineAssets/Doll/doll_body.rig.json"), nullptr, false);
  ASSERT_TRUE(hats.is_object());
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(hats["bones"], whole["bones"]);
  EXPECT_EQ(hats["animations"]["idle"], whole["animations"]["idle"]);
  ASSERT_EQ(hats["slots"].size(), 2u);
  EXPECT_EQ(hats["slots"][0]["name"], "hat_back");
  EXPECT_EQ(hats["slots"][1]["name"], "hat_head");
  EXPECT_EQ(hats["skins"]["hat/hat_380"], whole["skins"]["hat/hat_380"]) << "the same pictures";
  EXPECT_FALSE(hats["skins"].contains("body_base"));
  ASSERT_EQ(body["slots"].size(), 1u);
  EXPECT_TRUE(body["skins"].contains("body_base"));
  EXPECT_FALSE(body["skins"].contains("hat/hat_380"));
  EXPECT_TRUE(hats["animations"]["action_hop"].contains("slots")) << "a part keys its own slots";
  EXPECT_FALSE(body["animations"]["action_hop"].contains("slots")) << "and no others";
  std::string error;
  EXPECT_NE(engine::SkeletonData::Parse(hats.dump(), "doll_hats", "SpineAssets/Doll", &error), nullptr) << error;
  EXPECT_NE(engine::SkeletonData::Parse(body.dump(), "doll_body", "SpineAssets/Doll", &error), nullptr) << error;

  auto setup = nlohmann::json::parse(ReadBytes(package / "SpineAssets/Doll/doll_setup.json"), nullptr, false);
  EXPECT_EQ(setup["parts"], nlohmann::json::parse(R"([
      {"name": "hats", "rigAssetName": "Doll/doll_hats", "categories": ["hat"]},
      {"name": "body", "rigAssetName": "Doll/doll_body", "categories": ["skin"]}])"));
}

TEST_F(RigBakeTest, PartsThatWouldDrawOutOfOrderOrSplitWhatChangesTogetherAreWarnedOf) {
  struct Case {
    const char* parts;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"part\tcategories\nall\tskin hat\n", ""},
      {"part\tcategories\nall\tskin\n", "slot hat_head (hat) is in no part"},
      {"part\tcategories\nx y\tskin hat\n", "wants a name of letters"},
      {"part\tcategories\nall\tskin hat tshirt\ntops\tpants\n", "pants and tshirt change together"},
      {"part\tcategories\nall\tskin hat hair_f\n", "hair_b and hair_f change together"},
      {"part\tcategories\nall\tskin hat unicorn\n", "\"unicorn\" is not a category"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    WriteText(content / "rig" / "doll" / "parts.tsv", c.parts);
    log.Clear();
    ASSERT_TRUE(baker::LoadRigSource(content / "rig" / "doll"));
    if (*c.warning == 0) {
      for (const auto& warning : log.Of(engine::LogType::Warning)) {
        EXPECT_EQ(warning.find("parts.tsv"), std::string::npos) << warning;
      }
    } else {
      EXPECT_TRUE(log.Has(engine::LogType::Warning, c.warning));
    }
  }
}

// A hidden slot is a second place for a piece: empty in the setup pose, it holds the same
// attachment as the piece's slot in every skin, for an animation to show it there.
TEST_F(RigBakeTest, AHiddenSlotShowsItsPieceOnlyWhenAnAnimationAsks) {
  WriteText(content / "rig" / "doll" / "slots.tsv",
            "slot\tbone\tcategory\tpiece\tmain\tcolour\thidden\n"
            "body_head_back\thead\tskin\thead\t\tbody\t*\n"
            "hat_back\thead\that\tback\n"
            "body_head\thead\tskin\thead\t*\tbody\n"
            "hat_head\thead\that\thead\t*\n"
            "hat_head_front\thead\that\thead\t\t\t*\n"
            "hat_brim_front\thead\that\tbrim\t\t\t*\n");
  std::vector<std::string> files;
  nlohmann::json rig = Bake(files);
  ASSERT_TRUE(rig.is_object());
  std::vector<std::string> names;
  for (const auto& slot : rig["slots"]) names.push_back(slot["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"body_head_back", "hat_back", "body_head", "hat_head", "hat_head_front"}))
      << "a hidden slot for a piece that no slot shows is left out";
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "hat_brim_front"));
  EXPECT_FALSE(rig["slots"][0].contains("attachment")) << "empty in the setup pose";
  EXPECT_EQ(rig["slots"][2]["attachment"], "body_head");

  const auto& hat = rig["skins"]["hat/hat_380"];
  ASSERT_TRUE(hat.contains("hat_head_front"));
  EXPECT_EQ(hat["hat_head_front"]["hat_head_front"], hat["hat_head"]["hat_head"]);
  EXPECT_EQ(rig["skins"]["body_base"]["body_head_back"]["body_head_back"],
            rig["skins"]["body_base"]["body_head"]["body_head"]);
  EXPECT_FALSE(rig["skins"]["hat/hat_381"].contains("hat_head_front")) << "an item without a drawing draws nothing";

  auto setup = nlohmann::json::parse(ReadBytes(package / "SpineAssets/Doll/doll_setup.json"), nullptr, false);
  EXPECT_EQ(setup["bodyColorSlotsNames"], nlohmann::json::array({"body_head_back", "body_head"}))
      << "both places take the skin's colour";

  std::string error;
  auto data = engine::SkeletonData::Parse(rig.dump(), "doll", "SpineAssets/Doll", &error);
  ASSERT_NE(data, nullptr) << error;
}

TEST_F(RigBakeTest, TheSameSourcesBakeTheSameFiles) {
  std::vector<std::string> files;
  Bake(files);
  std::string first = ReadBytes(package / "SpineAssets/Doll/doll.rig.json");
  std::string picture = ReadBytes(package / "SpineAssets/Doll/hat/hat_380/head.png");
  files.clear();
  Bake(files);
  EXPECT_EQ(ReadBytes(package / "SpineAssets/Doll/doll.rig.json"), first);
  EXPECT_EQ(ReadBytes(package / "SpineAssets/Doll/hat/hat_380/head.png"), picture);
}

TEST_F(RigBakeTest, WithoutRigSourcesThePackageHasNoRigAndAnEarlierOneIsGone) {
  std::vector<std::string> files;
  Bake(files);
  ASSERT_TRUE(fs::exists(package / "SpineAssets/Doll/doll.rig.json"));
  fs::remove_all(content / "rig");
  files.clear();
  auto catalogue = baker::LoadCatalogue(content / "catalogue");
  EXPECT_TRUE(baker::BakeDollRig(*catalogue, content, package, files));
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(fs::exists(package / "SpineAssets/Doll"));
  EXPECT_TRUE(log.Of(engine::LogType::Error).empty());
}

TEST(RigBake, TheRealDollRigBakesWithoutWarnings) {
  LogCapture log;
  TempFolder temp;
  auto catalogue = baker::LoadCatalogue(RealContent() / "catalogue");
  ASSERT_TRUE(catalogue);
  std::vector<std::string> files;
  ASSERT_TRUE(baker::BakeDollRig(*catalogue, RealContent(), temp.path(), files));
  EXPECT_TRUE(log.Of(engine::LogType::Warning).empty()) << log.Of(engine::LogType::Warning).front();
  auto rig = engine::SkeletonData::LoadFile((temp.path() / "SpineAssets/Doll/doll.rig.json").string(), "SpineAssets/Doll");
  ASSERT_NE(rig, nullptr);
  EXPECT_NE(rig->FindSkin("body_base"), nullptr);
  for (const char* part : {"doll_wing", "doll_body"}) {
    auto partRig = engine::SkeletonData::LoadFile((temp.path() / "SpineAssets/Doll" / (std::string(part) + ".rig.json")).string(),
                                                  "SpineAssets/Doll");
    EXPECT_NE(partRig, nullptr) << part;
  }
}

}  // namespace
}  // namespace baker_test
