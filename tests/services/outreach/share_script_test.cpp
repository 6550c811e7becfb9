/*
 * Follows a share from the script to a fake share sheet and on to the analytics events. A picture
 * is written to one shared PNG at the end of the frame and the sheet is asked after that, so the
 * picture tests step the world before they look at the requests. The sheet's answer comes when a
 * test calls `Complete`, and it becomes an event that names the outcome and carries the target. A
 * text share reaches the sheet at once and its answer logs no event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/texture.h"
#include "platform/share_sheet.h"
#include "services/outreach/share_script.h"
#include "tests/services/outreach/outreach_fixture.h"

using outreach_test::ServicesFolder;

namespace {

std::shared_ptr<engine::Texture2D> Plain(engine::Color32 colour) {
  auto texture = std::make_shared<engine::Texture2D>(8, 6);
  texture->Fill(colour);
  texture->Apply();
  return texture;
}

class Share : public ::testing::Test {
 protected:
  Share() : w(outreach_test::Options(folder)) {}
  void SetUp() override {
    // Analytics has to be ready before the first share, or the outcome events would not reach the
    // fake client.
    analytics = outreach_test::ReadyAnalytics(w);
    ASSERT_NE(analytics, nullptr) << "analytics never became ready";
    sheet = ShareSheet::Fake();
    ASSERT_NE(sheet, nullptr);
    script = engine::GameObject::Create("Share")->AddComponent<ShareScript>();
    script->m_Subject = "My doll";
    script->m_Title = "Share with";
    script->m_ShareText = "Look what I made!";
  }

  // Declared before `w`, whose options are made from it.
  ServicesFolder folder;
  TestWorld w;
  FakeAnalyticsClient* analytics = nullptr;
  FakeShareSheet* sheet = nullptr;
  ShareScript* script = nullptr;
};

}  // namespace

TEST_F(Share, TwoPicturesInARowOverwriteTheOneSharedFile) {
  const auto red = Plain({255, 0, 0, 255});
  const auto blue = Plain({0, 0, 255, 255});
  script->ShareTexture(red);
  EXPECT_TRUE(sheet->requests.empty()) << "the picture is written at the end of the frame";
  w.Step();
  script->ShareTexture(blue);
  w.Step();
  ASSERT_EQ(sheet->requests.size(), 2u);
  for (const FakeShareSheet::Request& request : sheet->requests) {
    EXPECT_EQ(request.request.file, ShareScript::SharedImagePath());
    EXPECT_EQ(request.request.file.filename(), "shared_img.png");
    EXPECT_EQ(request.request.subject, "My doll");
    EXPECT_EQ(request.request.text, "Look what I made!");
  }
  // The file itself holds the blue picture by now, so the red one can only be checked in the bytes
  // the fake kept from the time of the request.
  EXPECT_EQ(sheet->requests[0].fileBytes, red->EncodeToPNG()) << "the sheet got the first picture";
  EXPECT_EQ(sheet->requests[1].fileBytes, blue->EncodeToPNG());
  EXPECT_EQ(engine::File::ReadAllBytes(ShareScript::SharedImagePath()).value_or(std::vector<uint8_t>{}),
            blue->EncodeToPNG())
      << "one file, holding the latest picture";
  EXPECT_EQ(script->lastShareType, "Image");
}

TEST_F(Share, EachOutcomeLogsItsEventWithTheTarget) {
  struct Case {
    ShareResult result;
    const char* target;
    const char* event;
  };
  // A target given with `NotShared` still counts as a cancel. The target only goes into the
  // message, where an empty one leaves `target:`.
  const Case cases[] = {
      {ShareResult::Unknown, "", "NShare_Unknown"},
      {ShareResult::Shared, "com.example.chat", "NShare_Success"},
      {ShareResult::NotShared, "", "NShare_Canceled"},
      {ShareResult::NotShared, "com.example.mail", "NShare_Canceled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    analytics->events.clear();
    script->ShareTexture(Plain({1, 2, 3, 255}));
    w.Step();
    EXPECT_TRUE(analytics->events.empty()) << "nothing until the sheet answers";
    ASSERT_TRUE(sheet->Complete(c.result, c.target));
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, c.event);
    EXPECT_EQ(analytics->events[0].Text("message"), std::string("target:") + c.target);
  }
}

TEST_F(Share, AnAnswerAfterTheScreenClosedIsStillLogged) {
  script->ShareTexture(Plain({9, 9, 9, 255}));
  w.Step();
  engine::Destroy(script->gameObject());
  // Completes the destruction before the sheet answers, so the answer has to reach analytics
  // without the script.
  w.Step();
  ASSERT_TRUE(sheet->Complete(ShareResult::Shared, "x"));
  EXPECT_TRUE(analytics->Logged("NShare_Success"));
}

TEST_F(Share, ATextShareCarriesSubjectTitleAndTextAndLogsNothing) {
  bool hookRan = false;
  ShareScript::SetBeforeShareHook([&] { hookRan = true; });
  script->ShareText();
  ASSERT_EQ(sheet->requests.size(), 1u);
  const ShareRequest& request = sheet->requests[0].request;
  EXPECT_EQ(request.subject, "My doll");
  EXPECT_EQ(request.title, "Share with");
  EXPECT_EQ(request.text, "Look what I made!");
  EXPECT_TRUE(request.file.empty());
  EXPECT_TRUE(hookRan);
  // Cleared after the request, so that the check covers what the answer alone adds.
  analytics->events.clear();
  sheet->Complete(ShareResult::Shared, "app");
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(Share, AScreenshotIsTakenAtTheEndOfTheFrameAtScreenSize) {
  std::shared_ptr<engine::Texture2D> picture;
  // The callback runs at the end of the frame: `picture` is still null right after the call and is
  // set during the next step.
  ShareScript::ScreenshotToTexture2D(script, [&](std::shared_ptr<engine::Texture2D> taken) { picture = taken; });
  EXPECT_EQ(picture, nullptr);
  w.Step();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), engine::Screen::width());
  EXPECT_EQ(picture->height(), engine::Screen::height());
  EXPECT_EQ(picture->format(), engine::TextureFormat::RGB24);

  // After one step the file exists but the sheet has no request, so saving a screenshot and
  // sharing it are separate actions.
  script->ShareScreenshot();
  w.Step();
  EXPECT_TRUE(engine::File::Exists(ShareScript::SharedImagePath()));
  EXPECT_TRUE(sheet->requests.empty()) << "a screenshot for later opens no sheet";
}
