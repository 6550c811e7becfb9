#pragma once

#include <string>

#include "engine/core/component.h"

// Opens a support mail to the support address of outreach.json, its body the device
// information block below the lines the player writes.
class SendMail : public engine::Behaviour {
 public:
  static constexpr int VERSION_CODE = 2;

  std::string m_Subject;
  std::string m_Body;  // kept for the scenes; the body is always the device information

  void SendEmail();
  // Opens the mail link; false, with an error, when no support address is set or nothing
  // took the link.
  static bool Send(const std::string& subject);
  // The whole mail link Send opens.
  static std::string MailLink(const std::string& subject);
  static std::string DeviceInformation();
  // The country of the device's default locale.
  static std::string GetRegion();
  // Form-URL encoding with spaces written "%20" (mail apps show a '+' as it is).
  static std::string MyEscapeURL(const std::string& text);
  static std::string SupportAddress();
};
