#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui_kit.h"
#include "data/data_templates.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "showroom/studio_album_cards.h"
#include "showroom/user_studio.h"
#include "tests/support/test_world.h"

namespace {

using namespace Quillet_2::Studio;

TestWorld::Options Drawn() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = 360;
  options.screenHeight = 640;
  return options;
}

class AlbumCards : public testing::Test {
 protected:
  void SetUp() override {
    RegisterDataTemplates(tw.world());
    tw.world().RegisterScene("Album", [this](engine::Scene) {
      engine::GameObject* object = engine::GameObject::Create("Main Camera");
      object->SetTag("MainCamera");
      object->transform()->SetPosition({0, 0, -10});
      camera = object->AddComponent<engine::Camera>();
      camera->backgroundColor = engine::Color(0.2f, 0.6f, 0.4f, 1.f);
      canvas = UiKit::CreateScreenCanvas("Canvas");
    });
    engine::SceneManager::LoadScene("Album");
    tw.Step();
  }

  // A card: a 300 × 300 thumbnail inside a border.
  template <class Card>
  Card* MakeCard() {
    engine::RectTransform* border = UiKit::CreateRect(canvas->transform(), "Border");
    border->SetSizeDelta({320.f, 320.f});
    engine::RectTransform* picture = UiKit::CreateRect(border, "Thumbnail");
    picture->SetSizeDelta({300.f, 300.f});
    auto* card = border->gameObject()->AddComponent<Card>();
    card->thumbnail = picture->gameObject()->AddComponent<engine::RawImage>();
    card->border = border;
    card->isScaleRect = true;
    return card;
  }
  static float Height(engine::RawImage* image) {
    return image->gameObject()->GetComponent<engine::RectTransform>()->rect().height;
  }

  TestWorld tw{Drawn()};
  engine::Camera* camera = nullptr;  // not owning
  engine::Canvas* canvas = nullptr;  // not owning
};

TEST_F(AlbumCards, AStoredPhotoShowsAtItsAspectAndATapNamesIt) {
  engine::Texture2D photo(200, 100);
  photo.Fill({250, 120, 160, 255});
  ASSERT_TRUE(engine::File::WriteAllBytes(UserStudio::GetThumbnailFolderStudioState() / "wide.png", photo.EncodeToPNG()));
  UserStudio::SaveCurrentAndCreateNewState("wide.png");

  auto* card = MakeCard<StudioSaveDisplay>();
  int tapped = -1;
  card->onClickStudioStateThumbnail = [&tapped](int id) { tapped = id; };
  card->Setup(0);
  ASSERT_NE(card->thumbnail->texture, nullptr);
  EXPECT_EQ(card->thumbnail->texture->width(), 200);
  EXPECT_FLOAT_EQ(Height(card->thumbnail.Get()), 150.f) << "the width stays, the height follows the picture";
  EXPECT_FLOAT_EQ(card->border->localScale().y, 0.5f);
  card->OnClickThumbnail();
  EXPECT_EQ(tapped, 0);
  EXPECT_EQ(card->StudioStateID(), 0);

  tw.ClearLogs();
  auto* other = MakeCard<StudioSaveDisplay>();
  other->Setup(99);
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "studio state 99 don't found"));
  EXPECT_EQ(other->StudioStateID(), -1);
  EXPECT_EQ(other->thumbnail->texture, nullptr);
}

TEST_F(AlbumCards, AnEntryWhoseFileIsMissingOrNoFileNameLeavesTheCardAsItWas) {
  ASSERT_TRUE(engine::File::WriteAllBytes(UserStudio::GetThumbnailFolderStudioState().parent_path() / "elsewhere.png",
                                          engine::Texture2D(10, 10).EncodeToPNG()));
  UserStudio::SaveCurrentAndCreateNewState("../elsewhere.png");
  UserStudio::SaveCurrentAndCreateNewState("missing.png");
  for (int id : {0, 1}) {
    auto* card = MakeCard<StudioSaveDisplay>();
    card->Setup(id);
    EXPECT_EQ(card->thumbnail->texture, nullptr) << id;
    EXPECT_FLOAT_EQ(Height(card->thumbnail.Get()), 300.f);
  }
}

TEST_F(AlbumCards, TheLiveSceneCardShowsWhatTheCameraSees) {
  auto* card = MakeCard<StudioStateTempDisplay>();
  card->Setup(-1);
  ASSERT_NE(card->thumbnail->texture, nullptr);
  const engine::Texture2D& picture = *card->thumbnail->texture;
  EXPECT_EQ(picture.width(), 360);
  EXPECT_EQ(picture.height(), 640);
  EXPECT_EQ(picture.GetPixel32(10, 10), engine::Color32::From(camera->backgroundColor));
  EXPECT_NEAR(Height(card->thumbnail.Get()), 300.f * 640.f / 360.f, 0.01f);
}

}  // namespace
