#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

class ServiceRecord;
class ServiceWorker;

// Opens an address outside the game: a web page ("https:"), an app link ("fb:", "market:")
// or a mail link ("mailto:"). Main thread only.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Answers whether something took the address: false for an empty or malformed address
  // and for an app link that no installed app handles. An app that takes a link moves the
  // player out of the game, which the game then hears as a loss of application focus.
  virtual bool OpenURL(const std::string& url) = 0;
};

class LocalUrlOpener;
class FakeUrlOpener;

// The URL opener of the current world.
class UrlOpener {
 public:
  static IUrlOpener& Current();
  // Replaces the current world's opener; null goes back to the default.
  static void Install(std::unique_ptr<IUrlOpener> opener);
  // The current opener when it is the test fake; null otherwise.
  static FakeUrlOpener* Fake();

  // The scheme of an address in lower case ("https" of "HTTPS://x"); empty when it has none.
  static std::string Scheme(const std::string& url);
  // Web and mail addresses always find a taker; every other scheme needs an installed app.
  static bool IsAppLink(const std::string& url);
};

// The desktop: web and mail addresses are recorded to "opened_urls.jsonl". An app link
// whose scheme is listed in "installedApps" is recorded too and takes the player away: the
// game loses focus shortly after and regains it "appVisitSeconds" later, as on a phone.
// An app link nobody handles opens nothing and answers false.
class LocalUrlOpener : public IUrlOpener {
 public:
  LocalUrlOpener();
  ~LocalUrlOpener() override;

  bool OpenURL(const std::string& url) override;

  // Tests: waits until the simulated visits to other apps have been posted.
  bool WaitIdle(double timeoutSeconds);

 private:
  std::set<std::string> m_installedSchemes;
  double m_leaveSeconds = 0.1;
  double m_visitSeconds = 0.5;
  std::unique_ptr<ServiceRecord> m_record;
  std::unique_ptr<ServiceWorker> m_worker;  // declared last: joined before the rest goes
};

// Remembers every address; app links are taken when their scheme is in installedSchemes.
// Nothing changes focus: a test sends the focus changes itself.
class FakeUrlOpener : public IUrlOpener {
 public:
  bool OpenURL(const std::string& url) override;

  std::set<std::string> installedSchemes;
  std::vector<std::string> opened;  // every address asked for, taken or not
  std::vector<bool> answers;        // what each request answered
  int Count(const std::string& url) const;
};
