/*
 * Builds a "mailto:" link with a subject and a device report, and hands it to the URL opener. Send
 * first makes sure there is a support address, then lets MailLink put the escaped parts together,
 * with DeviceInformation supplying the body. The component's SendEmail is the same path with its
 * own subject.
 */
#include "services/outreach/send_mail.h"

#include <charconv>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "platform/device_info.h"
#include "platform/outreach_settings.h"
#include "platform/url_opener.h"
#include "services/outreach/language_helper.h"

namespace {

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// float: 420 gives "420" and 422.5 gives "422.5". It adds no terminating zero, so the string must
// end at result.ptr.
std::string ShortNumber(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

void SendMail::SendEmail() { Send(m_Subject); }

std::string SendMail::SupportAddress() { return OutreachSettings::Config().Text("supportEmail", ""); }

std::string SendMail::MailLink(const std::string& subject) {
  // Subject and body are escaped because a raw '&' or line break in them would break up the link.
  return "mailto:" + SupportAddress() + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(DeviceInformation());
}

bool SendMail::Send(const std::string& subject) {
  if (SupportAddress().empty()) {
    engine::Debug::LogError("SendMail: outreach.json names no \"supportEmail\"; no mail opened");
    return false;
  }
  if (UrlOpener::Current().OpenURL(MailLink(subject))) return true;
  engine::Debug::LogError("SendMail: no mail app took the support mail");
  return false;
}

std::string SendMail::DeviceInformation() {
  IDeviceInfo& device = DeviceInfo::Current();
  std::string text =
      "\n\n\n=====================\nDEVICE INFORMATION (Device information is used for improving our app and "
      "debugging)\n";
  text += "Game Version: " + engine::Application::version() + " (" + std::to_string(VERSION_CODE) + ")\n";
  text += "Device Model: " + device.DeviceModel();
  text += "\nAndroid Version: " + device.OperatingSystem();
  text += "\nLocale Setting: " + LanguageHelper::Get2LetterISOCodeFromSystemLanguage() + "/" + GetRegion();
  text += "\n";
  text += "Resolution: " + std::to_string(engine::Screen::width()) + " x " + std::to_string(engine::Screen::height()) +
          "\n";
  text += "DPI: " + ShortNumber(engine::Screen::dpi()) + "\n";
  text += "Time Zone: " + device.TimeZone() + " ";
  return text;
}

std::string SendMail::GetRegion() { return DeviceInfo::Current().Region(); }

std::string SendMail::MyEscapeURL(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // One input byte becomes at most three characters, so this is enough for the worst case.
  out.reserve(text.size() * 3);
  for (const char raw : text) {
    // Where char is signed, a byte above 127 would be negative and index outside the hex table. As
    // unsigned, the UTF-8 bytes of "é" become "%C3%A9": 0xC3 splits into 12 and 3, which pick 'C'
    // and '3'.
    const unsigned char c = static_cast<unsigned char>(raw);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '*';
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}
