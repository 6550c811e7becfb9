#pragma once

#include <memory>
#include <string>

// What the device says about itself, for support mails. Main thread only.
class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  virtual std::string DeviceModel() = 0;
  // The operating system with its version, as the platform describes it.
  virtual std::string OperatingSystem() = 0;
  // The country of the default locale, upper case ("US"); empty when the locale has none.
  virtual std::string Region() = 0;
  // The local time zone's name ("Europe/Paris").
  virtual std::string TimeZone() = 0;
};

class LocalDeviceInfo;
class FakeDeviceInfo;

// The device information of the current world.
class DeviceInfo {
 public:
  static IDeviceInfo& Current();
  // Replaces the current world's device information; null goes back to the default.
  static void Install(std::unique_ptr<IDeviceInfo> info);
  // The current device information when it is the test fake; null otherwise.
  static FakeDeviceInfo* Fake();

  // The country part of a locale name: "US" of "en_US.UTF-8" or "en-us"; empty for "C",
  // "POSIX" or a locale without one.
  static std::string RegionOfLocale(const std::string& locale);
};

// The desktop as it is: the machine's product name (else "Desktop" and its architecture),
// the system's name and release, the region of LC_ALL / LC_CTYPE / LANG, the time zone of
// TZ, /etc/timezone or /etc/localtime. Members of "device" under outreach.json's
// "localStandIn" ("model", "operatingSystem", "region", "timeZone") override them.
class LocalDeviceInfo : public IDeviceInfo {
 public:
  LocalDeviceInfo();
  std::string DeviceModel() override { return m_model; }
  std::string OperatingSystem() override { return m_operatingSystem; }
  std::string Region() override { return m_region; }
  std::string TimeZone() override { return m_timeZone; }

 private:
  std::string m_model;
  std::string m_operatingSystem;
  std::string m_region;
  std::string m_timeZone;
};

// Answers what the test set.
class FakeDeviceInfo : public IDeviceInfo {
 public:
  std::string DeviceModel() override { return model; }
  std::string OperatingSystem() override { return operatingSystem; }
  std::string Region() override { return region; }
  std::string TimeZone() override { return timeZone; }

  std::string model = "Test Phone";
  std::string operatingSystem = "Test OS 1.0";
  std::string region = "US";
  std::string timeZone = "UTC";
};
