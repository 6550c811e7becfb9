#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "platform/device_info.h"
#include "platform/share_sheet.h"
#include "platform/url_opener.h"
#include "tests/support/test_world.h"

namespace fs = std::filesystem;

namespace {

// A world whose services are the local stand-ins, reading `outreach` as outreach.json
// (no file at all when it is empty).
class LocalOutreach {
 public:
  // The settings file must be complete before the world is built. The stream is a temporary and
  // closes at the end of its statement, which ensures that.
  explicit LocalOutreach(const std::string& outreach) : m_folder(fs::temp_directory_path() / Unique()) {
    fs::create_directories(m_folder);
    if (!outreach.empty()) std::ofstream(m_folder / "outreach.json", std::ios::binary) << outreach;
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = m_folder;
    m_world = std::make_unique<TestWorld>(options);
  }
  // The world goes first because it was started over this folder. The error_code overload keeps a
  // failed delete from throwing out of the destructor.
  ~LocalOutreach() {
    m_world.reset();
    std::error_code error;
    fs::remove_all(m_folder, error);
  }
  TestWorld& w() { return *m_world; }

  // Records lie under the world's data path, not in the settings folder, so they can be read only
  // while the world exists. A file that was never written gives an empty list.
  std::vector<nlohmann::json> Records(const std::string& file) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(m_world->dataPath() / "services" / file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

 private:
  // The process id separates runs and the counter separates instances within one run, as in the
  // device test that builds two: their names end in different numbers.
  static std::string Unique() {
    static int counter = 0;
    return "pellimore_outreach_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  }
  fs::path m_folder;
  std::unique_ptr<TestWorld> m_world;
};

// The times are a few hundredths of a second, so a visit to another app ends well inside the
// five-second waits. The app is listed as FB in capitals while the tests open fb, which checks
// that case is ignored.
constexpr const char* kQuickApps = R"({
  "localStandIn": {"installedApps": ["FB"], "leaveSeconds": 0.01, "appVisitSeconds": 0.02,
                   "shareResult": 2, "shareTarget": "com.example.chat",
                   "device": {"model": "Pixel Test", "region": "", "timeZone": "Asia/Ho_Chi_Minh"}}
})";

}  // namespace

TEST(UrlOpenerTest, SchemesTellWebAndMailFromAppLinks) {
  struct Case {
    const char* url;
    const char* scheme;
    bool appLink;
  };
  // The rows pin down that a scheme starts with a letter, goes on with letters, digits, plus,
  // minus or dot up to the first colon, and comes back in lower case. Anything else, such as 1http
  // or a space inside, has no scheme. A valid scheme other than http, https and mailto counts as
  // an app link.
  const Case cases[] = {
      {"https://example.com/a?b=c", "https", false},
      {"HTTP://EXAMPLE.COM", "http", false},
      {"mailto:help@example.com?subject=Hi", "mailto", false},
      {"fb://page/123", "fb", true},
      {"market://details?id=com.a.b", "market", true},
      {"com.example+app-1.x:open", "com.example+app-1.x", true},
      {"", "", false},
      {"no scheme here", "", false},
      {":nothing", "", false},
      {"1http://x", "", false},
      {"ht tp://x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlOpener::Scheme(c.url), c.scheme);
    EXPECT_EQ(UrlOpener::IsAppLink(c.url), c.appLink);
  }
}

TEST(UrlOpenerTest, TheFakeTakesWebAndMailAndOnlyInstalledAppLinks) {
  TestWorld w;
  FakeUrlOpener* fake = UrlOpener::Fake();
  ASSERT_NE(fake, nullptr);
  fake->installedSchemes = {"fb"};
  EXPECT_TRUE(UrlOpener::Current().OpenURL("https://example.com"));
  EXPECT_TRUE(UrlOpener::Current().OpenURL("mailto:a@b.c"));
  EXPECT_TRUE(UrlOpener::Current().OpenURL("fb://page"));
  EXPECT_FALSE(UrlOpener::Current().OpenURL("discord://invite"));
  EXPECT_FALSE(UrlOpener::Current().OpenURL(""));
  // Refused addresses are kept as well: five calls leave five entries, with the answers in the
  // same order.
  EXPECT_EQ(fake->opened.size(), 5u);
  EXPECT_EQ(fake->answers, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(fake->Count("fb://page"), 1);
}

TEST(LocalUrlOpenerTest, AnInstalledAppTakesThePlayerAwayAndBackAndEveryAddressIsRecorded) {
  LocalOutreach local(kQuickApps);
  std::vector<bool> focus;
  // Declared after the vector, the subscription is destroyed before the list its callback writes
  // to.
  engine::Subscription heard = engine::Application::focusChanged().Subscribe([&](bool f) { focus.push_back(f); });
  IUrlOpener& opener = UrlOpener::Current();
  auto* stand = dynamic_cast<LocalUrlOpener*>(&opener);
  ASSERT_NE(stand, nullptr);

  EXPECT_TRUE(opener.OpenURL("https://example.com/page"));
  EXPECT_TRUE(opener.OpenURL("mailto:help@example.com?subject=Hi%20there"));
  EXPECT_FALSE(opener.OpenURL("discord://invite/abc")) << "no app takes that scheme";
  ASSERT_TRUE(stand->WaitIdle(5.0));
  // Two frames give a wrongly raised focus change time to arrive; without them the empty list
  // would prove little.
  local.w().Step(2);
  EXPECT_TRUE(focus.empty()) << "web, mail and untaken links keep the player in the game";

  EXPECT_TRUE(opener.OpenURL("fb://page/42")) << "schemes match whatever their case";
  ASSERT_TRUE(stand->WaitIdle(5.0));
  local.w().Step(2);
  // Exactly one loss and one return of focus, in that order; a missing return would leave the game
  // believing it is in the background.
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_TRUE(engine::Application::isFocused());

  const std::vector<nlohmann::json> records = local.Records("opened_urls.jsonl");
  ASSERT_EQ(records.size(), 4u);
  // Both arrays follow the order of the calls. The third entry is the refused discord link, which
  // is recorded too, with opened set to false.
  const char* kinds[] = {"web", "mail", "app", "app"};
  const bool opened[] = {true, true, false, true};
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(records[i].contains("time"));
    EXPECT_EQ(records[i]["kind"], kinds[i]);
    EXPECT_EQ(records[i]["opened"], opened[i]);
  }
  EXPECT_EQ(records[3]["url"], "fb://page/42");
}

TEST(LocalUrlOpenerTest, ABadSettingsFileIsReportedOnceAndNoAppTakesALink) {
  LocalOutreach local("{ not json");
  EXPECT_TRUE(UrlOpener::Current().OpenURL("https://example.com"));
  EXPECT_FALSE(UrlOpener::Current().OpenURL("market://details?id=x"));
  ShareSheet::Current();
  DeviceInfo::Current();
  int errors = 0;
  for (const auto& entry : local.w().logs())
    errors += entry.type == engine::LogType::Error && entry.message.find("outreach.json") != std::string::npos;
  EXPECT_EQ(errors, 1) << "one error for the file, however many stand-ins read it";
}

TEST(LocalShareSheetTest, CopiesTheFileRecordsTheShareAndAnswersTheConfiguredResultInALaterFrame) {
  LocalOutreach local(kQuickApps);
  const fs::path picture = local.w().dataPath() / "picture.png";
  ASSERT_TRUE(engine::File::WriteAllText(picture, "first"));
  std::vector<std::pair<ShareResult, std::string>> answers;
  ShareRequest request{"Look", "Share", "My doll", picture};
  ShareSheet::Current().Share(request, [&](ShareResult result, const std::string& target) {
    answers.emplace_back(result, target);
  });
  // The file is overwritten between the shares. Had the sheet kept only the path, the first record
  // would read back "second" as well.
  ASSERT_TRUE(engine::File::WriteAllText(picture, "second"));
  // A share without a callback is allowed, and it still leaves a record.
  ShareSheet::Current().Share(request, nullptr);
  ShareSheet::Current().Share({"Text only", "", "Hello", {}}, nullptr);
  EXPECT_TRUE(answers.empty()) << "the sheet answers in a later frame";
  local.w().Step();
  ASSERT_EQ(answers.size(), 1u);
  // The configured shareResult 2 comes back as NotShared, and the record below keeps it as the
  // number 2.
  EXPECT_EQ(answers[0].first, ShareResult::NotShared);
  EXPECT_EQ(answers[0].second, "com.example.chat");

  const std::vector<nlohmann::json> records = local.Records("shares.jsonl");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["subject"], "Look");
  EXPECT_EQ(records[0]["text"], "My doll");
  EXPECT_EQ(records[0]["result"], 2);
  EXPECT_EQ(engine::File::ReadAllText(records[0]["file"].get<std::string>()).value_or(""), "first")
      << "each share keeps its own copy";
  EXPECT_EQ(engine::File::ReadAllText(records[1]["file"].get<std::string>()).value_or(""), "second");
  // The third request had an empty path, so its record has no file entry at all rather than an
  // empty one.
  EXPECT_FALSE(records[2].contains("file"));
}

TEST(LocalShareSheetTest, AMissingFileIsReportedAndStillAnswered) {
  LocalOutreach local("");
  bool answered = false;
  ShareSheet::Current().Share({"s", "", "t", local.w().dataPath() / "gone.png"},
                              [&](ShareResult result, const std::string&) {
                                answered = true;
                                EXPECT_EQ(result, ShareResult::Shared) << "the built-in answer";
                              });
  local.w().Step();
  // The expectation inside the callback counts only if the callback runs, so the flag has to be
  // checked separately.
  EXPECT_TRUE(answered);
  EXPECT_TRUE(local.w().Logged(engine::LogType::Error, "gone.png"));
}

TEST(DeviceInfoTest, TheRegionIsTheCountryOfTheLocale) {
  struct Case {
    const char* locale;
    const char* region;
  };
  // What follows a dot or an at sign is ignored, so C.UTF-8 has no region. Script parts are passed
  // over: zh_Hant_TW gives TW. Two letters or three digits are accepted, which lets 419 through
  // and refuses USA, and pt-br shows that a dash separates too and that the result is in capitals.
  const Case cases[] = {
      {"en_US.UTF-8", "US"}, {"vi_VN", "VN"},   {"pt-br", "BR"},        {"zh_Hant_TW.UTF-8", "TW"},
      {"sr_RS@latin", "RS"}, {"es_419", "419"}, {"C.UTF-8", ""},        {"POSIX", ""},
      {"de", ""},            {"", ""},          {"en_USA.UTF-8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(DeviceInfo::RegionOfLocale(c.locale), c.region);
  }
}

TEST(DeviceInfoTest, TheDesktopAnswersForItselfUnlessTheSettingsSayOtherwise) {
  {
    LocalOutreach local(kQuickApps);
    IDeviceInfo& device = DeviceInfo::Current();
    EXPECT_EQ(device.DeviceModel(), "Pixel Test");
    EXPECT_EQ(device.TimeZone(), "Asia/Ho_Chi_Minh");
    EXPECT_FALSE(device.OperatingSystem().empty()) << "an empty override keeps the desktop's answer";
  }
  {
    LocalOutreach local("");
    IDeviceInfo& device = DeviceInfo::Current();
    // The real answers depend on the machine running the test, so only their presence can be
    // checked.
    EXPECT_FALSE(device.DeviceModel().empty());
    EXPECT_FALSE(device.OperatingSystem().empty());
    EXPECT_FALSE(device.TimeZone().empty());
  }
  // The blocks above have ended and taken their worlds with them, so this default world, which
  // supplies the fake, is the only one alive.
  TestWorld w;
  ASSERT_NE(DeviceInfo::Fake(), nullptr);
  DeviceInfo::Fake()->model = "Set";
  EXPECT_EQ(DeviceInfo::Current().DeviceModel(), "Set");
}
