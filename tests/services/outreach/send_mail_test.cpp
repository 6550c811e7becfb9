/*
 * Checks how the support mail link is put together: the escaping of text, the block of device
 * facts, the finished `mailto:` address and the language code used in the block. The mail test
 * fills in fake device and screen values first and then compares the whole text, so a change to
 * the wording, order or spacing of the block makes it fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "platform/device_info.h"
#include "platform/url_opener.h"
#include "services/outreach/language_helper.h"
#include "services/outreach/send_mail.h"
#include "tests/services/outreach/outreach_fixture.h"

using outreach_test::ServicesFolder;

// In these cases letters, digits and `-_.*` stay, and other bytes become a percent sign with two
// upper-case hex digits, so `ế` turns into its three UTF-8 bytes `%E1%BA%BF`. A space gives `%20`,
// while a real `+` gives `%2B`, so the two cannot be confused.
TEST(SendMailTest, EscapingIsFormEncodingWithSpacesAsPercentTwenty) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"Hello World", "Hello%20World"},
      {"  two  ", "%20%20two%20%20"},
      {"1+1=2", "1%2B1%3D2"},
      {"a&b?c#d", "a%26b%3Fc%23d"},
      {"100%", "100%25"},
      {"line\nbreak", "line%0Abreak"},
      {"keep-_.*AZaz09", "keep-_.*AZaz09"},
      {"~/'\"", "%7E%2F%27%22"},
      {"Tiếng Việt", "Ti%E1%BA%BFng%20Vi%E1%BB%87t"},
      {"日本", "%E6%97%A5%E6%9C%AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SendMail::MyEscapeURL(c.text), c.escaped);
  }
}

TEST(SendMailTest, TheMailLinkCarriesTheSubjectAndTheDeviceBlock) {
  ServicesFolder folder;
  TestWorld::Options options = outreach_test::Options(folder);
  options.systemLanguage = "Vietnamese";
  TestWorld w(options);
  FakeDeviceInfo* device = DeviceInfo::Fake();
  ASSERT_NE(device, nullptr);
  device->model = "Pixel Test";
  device->operatingSystem = "Android 14 (API 34)";
  device->region = "VN";
  device->timeZone = "Asia/Ho_Chi_Minh";
  engine::Screen::SetSize(1080, 2400);
  engine::Screen::SetDpi(440.5f);

  // `VI/VN` joins the code of the system language with the device's region, and 440.5 shows that
  // the DPI keeps its fraction. The space after the time zone is part of the text.
  const std::string block =
      "\n\n\n=====================\nDEVICE INFORMATION (Device information is used for improving our app and "
      "debugging)\nGame Version: " +
      engine::Application::version() +
      " (2)\nDevice Model: Pixel Test\nAndroid Version: Android 14 (API 34)\nLocale Setting: VI/VN\n"
      "Resolution: 1080 x 2400\nDPI: 440.5\nTime Zone: Asia/Ho_Chi_Minh ";
  EXPECT_EQ(SendMail::DeviceInformation(), block);

  auto* mail = engine::GameObject::Create("Mail")->AddComponent<SendMail>();
  mail->m_Subject = "Help: 1+1 & more";
  // Set to show that the mail carries the device block and not this field.
  mail->m_Body = "ignored";
  mail->SendEmail();
  FakeUrlOpener* opener = UrlOpener::Fake();
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened[0], "mailto:help@pellimore.test?subject=Help%3A%201%2B1%20%26%20more&body=" +
                                   SendMail::MyEscapeURL(block));
  EXPECT_EQ(opener->opened[0].find('+'), std::string::npos) << "no '+' reaches the mail app";
  EXPECT_EQ(opener->opened[0].find(' '), std::string::npos);
}

// With no `supportEmail` in the settings, `Send` returns false and logs an error instead of
// opening a link without a recipient.
TEST(SendMailTest, WithoutASupportAddressNoMailOpens) {
  ServicesFolder folder(R"({"links": {}})");
  TestWorld w(outreach_test::Options(folder));
  EXPECT_FALSE(SendMail::Send("Hi"));
  EXPECT_TRUE(UrlOpener::Fake()->opened.empty());
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "supportEmail"));
}

// `Unknown` and the empty name become `EN`, while names without a short code here, such as
// `Hindi`, come back unchanged. Some codes are not the current ISO ones, for example `IW` for
// Hebrew.
TEST(LanguageHelperTest, LanguagesGetTheCodesTheSupportTeamReads) {
  struct Case {
    const char* language;
    const char* code;
  };
  const Case cases[] = {
      {"Afrikaans", "AF"},     {"Belarusian", "BY"}, {"Chinese", "ZH"},     {"English", "EN"},
      {"Unknown", "EN"},       {"", "EN"},           {"Faroese", "FO"},     {"Greek", "EL"},
      {"Hebrew", "IW"},        {"Indonesian", "IN"}, {"Japanese", "JA"},    {"Norwegian", "NO"},
      {"SerboCroatian", "SH"}, {"Slovenian", "SL"},  {"Ukrainian", "UK"},   {"Vietnamese", "VI"},
      {"ChineseSimplified", "ChineseSimplified"},    {"ChineseTraditional", "ChineseTraditional"},
      {"Hindi", "Hindi"},      {"Malay", "Malay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(LanguageHelper::CodeOf(c.language), c.code);
  }
  TestWorld::Options options;
  options.systemLanguage = "Korean";
  TestWorld w(options);
  EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(), "KO");
}
