#include "platform/url_opener.h"

#include <algorithm>
#include <cctype>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "platform/outreach_settings.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IUrlOpener, LocalUrlOpener, FakeUrlOpener> g_slot;

std::string Lower(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void PostFocus(engine::MainThreadQueue* queue, bool focused) {
  queue->Post([focused] {
    // The world is looked up when the action runs, not when it is posted; if none is current by
    // then, the focus change is dropped.
    if (engine::World* world = engine::World::Current()) world->SendApplicationFocus(focused);
  });
}

}  // namespace

IUrlOpener& UrlOpener::Current() { return g_slot.Current(); }
void UrlOpener::Install(std::unique_ptr<IUrlOpener> opener) { g_slot.Install(std::move(opener)); }
FakeUrlOpener* UrlOpener::Fake() { return g_slot.CurrentFake(); }

std::string UrlOpener::Scheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  // The first character must be a letter, the later ones may also be digits, '+', '-' or '.'. So
  // "fb:x" gives "fb", while "a/b:c" gives nothing because of the '/' before the colon.
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  return Lower(url.substr(0, colon));
}

bool UrlOpener::IsAppLink(const std::string& url) {
  const std::string scheme = Scheme(url);
  return !scheme.empty() && scheme != "http" && scheme != "https" && scheme != "mailto";
}

LocalUrlOpener::LocalUrlOpener()
    : m_record(std::make_unique<ServiceRecord>("opened_urls.jsonl")),
      m_worker(std::make_unique<ServiceWorker>("url-opener")) {
  const ServiceConfig& config = OutreachSettings::Config();
  if (const nlohmann::ordered_json* standIn = OutreachSettings::StandIn()) {
    if (standIn->contains("installedApps") && (*standIn)["installedApps"].is_array()) {
      for (const auto& scheme : (*standIn)["installedApps"])
        if (scheme.is_string()) m_installedSchemes.insert(Lower(scheme.get<std::string>()));
    }
    m_leaveSeconds = config.Seconds(*standIn, "leaveSeconds", m_leaveSeconds);
    m_visitSeconds = config.Seconds(*standIn, "appVisitSeconds", m_visitSeconds);
  }
}

LocalUrlOpener::~LocalUrlOpener() { m_worker.reset(); }

bool LocalUrlOpener::OpenURL(const std::string& url) {
  const std::string scheme = UrlOpener::Scheme(url);
  nlohmann::ordered_json entry = {{"url", url}};
  if (scheme.empty()) {
    engine::Debug::LogWarning("UrlOpener: \"" + url + "\" is not an address; nothing opened");
    entry["kind"] = "none";
    entry["opened"] = false;
    m_record->Append(entry);
    return false;
  }
  if (!UrlOpener::IsAppLink(url)) {
    entry["kind"] = scheme == "mailto" ? "mail" : "web";
    entry["opened"] = true;
    m_record->Append(entry);
    engine::Debug::Log("UrlOpener: opened " + url);
    return true;
  }
  entry["kind"] = "app";
  const bool installed = m_installedSchemes.count(scheme) != 0;
  entry["opened"] = installed;
  // Appended before the installed check returns, so a refused link leaves an entry too, with
  // "opened" false.
  m_record->Append(entry);
  if (!installed) {
    engine::Debug::Log("UrlOpener: no app handles \"" + scheme + ":\" links; " + url + " not opened");
    return false;
  }
  engine::Debug::Log("UrlOpener: the \"" + scheme + ":\" app took " + url);
  engine::MainThreadQueue* queue = &engine::World::Get().mainThreadQueue();
  m_worker->Run(m_leaveSeconds, [queue] { PostFocus(queue, false); });
  // Both delays count from this call, so the visit is added to the leave time: with the defaults
  // focus goes at 0.1 s and returns at 0.6 s.
  m_worker->Run(m_leaveSeconds + m_visitSeconds, [queue] { PostFocus(queue, true); });
  return true;
}

bool LocalUrlOpener::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

bool FakeUrlOpener::OpenURL(const std::string& url) {
  opened.push_back(url);
  const std::string scheme = UrlOpener::Scheme(url);
  const bool taken = !scheme.empty() && (!UrlOpener::IsAppLink(url) || installedSchemes.count(scheme) != 0);
  answers.push_back(taken);
  return taken;
}

int FakeUrlOpener::Count(const std::string& url) const {
  // Compares whole addresses exactly, case included, and counts repeated and refused requests as
  // well.
  return static_cast<int>(std::count(opened.begin(), opened.end(), url));
}
