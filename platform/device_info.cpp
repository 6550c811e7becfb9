/*
 * Reads the desktop's model, operating system, region and time zone while a LocalDeviceInfo is
 * being constructed, and routes the static DeviceInfo calls to the implementation held by the
 * slot. Model, region and time zone each come from a chain of sources in which an unreadable one
 * yields an empty string and the next is tried. Configured "device" members are laid over the
 * detected values last. The results are stored, so a later change to the environment or settings
 * shows only in a newly made object.
 */
#include "platform/device_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/outreach_settings.h"
#include "platform/service_slot.h"

namespace {

ServiceSlot<IDeviceInfo, LocalDeviceInfo, FakeDeviceInfo> g_slot;

std::string Trim(std::string text) {
  // The parameter is unsigned because std::isspace is undefined for negative char values, which
  // bytes of UTF-8 text can be.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}

// A missing or unreadable file gives the same empty string as a blank first line; callers take
// either as "try the next source".
std::string FirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return Trim(line);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// PRETTY_NAME of /etc/os-release, without its quotes.
std::string Distribution() {
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=".
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    return Trim(value);
  }
  return {};
}

std::string DesktopModel(const utsname* system) {
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // A product name that already starts with the vendor stands alone: "Foo" and "Foo Book" give
  // "Foo Book", and so do "Foo" and "Book".
  if (!product.empty()) return vendor.empty() || product.rfind(vendor, 0) == 0 ? product : vendor + " " + product;
  return system != nullptr ? std::string("Desktop ") + system->machine : "Desktop";
}

std::string DesktopOperatingSystem(const utsname* system) {
  const std::string distribution = Distribution();
  if (system == nullptr) return distribution.empty() ? "Unknown" : distribution;
  const std::string kernel = std::string(system->sysname) + " " + system->release;
  return distribution.empty() ? kernel : distribution + " (" + kernel + ")";
}

std::string DesktopTimeZone() {
  std::string zone = Environment("TZ");
  // TZ may carry a leading colon: ":Europe/Paris" becomes "Europe/Paris". A lone ":" becomes empty
  // and falls through to the files.
  if (!zone.empty() && zone.front() == ':') zone.erase(0, 1);
  if (!zone.empty()) return zone;
  zone = FirstLine("/etc/timezone");
  if (!zone.empty()) return zone;
  std::error_code error;
  // The error_code overload keeps a missing file, or one that is no symlink, from throwing; both
  // end at "UTC".
  const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
  if (!error) {
    const std::string text = target.string();
    const size_t at = text.find("zoneinfo/");
    // Skips the 9 characters of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Paris" gives
    // "Europe/Paris".
    if (at != std::string::npos) return text.substr(at + 9);
  }
  return "UTC";
}

std::string DesktopRegion() {
  // The first variable that is set decides, even if it names no region: LC_ALL=C gives an empty
  // region whatever LANG says.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string locale = Environment(name);
    if (!locale.empty()) return DeviceInfo::RegionOfLocale(locale);
  }
  return {};
}

}  // namespace

IDeviceInfo& DeviceInfo::Current() { return g_slot.Current(); }
void DeviceInfo::Install(std::unique_ptr<IDeviceInfo> info) { g_slot.Install(std::move(info)); }
FakeDeviceInfo* DeviceInfo::Fake() { return g_slot.CurrentFake(); }

std::string DeviceInfo::RegionOfLocale(const std::string& locale) {
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  // Subtags after the language: a 4-letter script ("Hant") is skipped; the region is two
  // letters or three digits.
  size_t start = name.find_first_of("_-");
  // For "zh-Hant-TW" the first part is "Hant", which fits neither form, so start moves to the
  // second separator and "TW" is returned. After the last part end is npos, which stops the loop.
  while (start != std::string::npos) {
    const size_t end = name.find_first_of("_-", start + 1);
    std::string part = name.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // all_of is true for an empty part, so the size checks below are what reject the gap in
    // "en__US".
    const bool letters = std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalpha(c); });
    const bool digits = std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    if ((part.size() == 2 && letters) || (part.size() == 3 && digits)) {
      std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::toupper(c); });
      return part;
    }
    start = end;
  }
  return {};
}

LocalDeviceInfo::LocalDeviceInfo() {
  utsname system{};
  const utsname* known = uname(&system) == 0 ? &system : nullptr;
  m_model = DesktopModel(known);
  m_operatingSystem = DesktopOperatingSystem(known);
  m_region = DesktopRegion();
  m_timeZone = DesktopTimeZone();

  const nlohmann::ordered_json* standIn = OutreachSettings::StandIn();
  // The contains check must come first, because operator[] on a const json object requires the key
  // to exist.
  if (standIn == nullptr || !standIn->contains("device")) return;
  const nlohmann::ordered_json& device = (*standIn)["device"];
  const ServiceConfig& config = OutreachSettings::Config();
  // An empty text keeps the detected value, so the settings can replace a value but not blank it.
  // The name is legal because override is a keyword only in member function declarations.
  const auto override = [&](const char* member, std::string& value) {
    const std::string given = config.Text(device, member, "");
    if (!given.empty()) value = given;
  };
  override("model", m_model);
  override("operatingSystem", m_operatingSystem);
  override("region", m_region);
  override("timeZone", m_timeZone);
}
