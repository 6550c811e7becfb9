/*
 * Turns a click into an opened link and a delayed mission credit. The addresses are read from the
 * outreach settings on first use into two tables kept per world, and Awake copies those of the
 * button's link type into the OpenUrlScript beside it. A click lets that script do the opening and
 * starts a free task, which passes the mission to the installed hook or logs it.
 */
#include "services/outreach/external_link_button.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/world_local.h"
#include "engine/ui/button.h"
#include "platform/outreach_settings.h"
#include "services/outreach/open_url_script.h"

namespace {

using LinkType = ExternalLinkButton::LinkType;

struct LinkState {
  bool read = false;
  std::map<LinkType, std::string> web;
  std::map<LinkType, std::string> app;
  std::function<void(MissionType)> missionHook;
};

engine::WorldLocal<LinkState> g_links;

LinkState& Links() {
  LinkState& state = g_links.Get();
  if (state.read) return state;
  // Set before the settings are looked at, so a missing "links" object is warned about once and
  // not searched for on each call.
  state.read = true;
  const ServiceConfig& config = OutreachSettings::Config();
  const nlohmann::ordered_json* links = config.Object("links");
  if (links == nullptr) {
    // The warning is kept for settings that loaded but lack the object. When the settings
    // themselves are not ok, this function stays silent.
    if (config.ok()) engine::Debug::LogWarning("ExternalLinkButton: outreach.json has no \"links\"");
    return state;
  }
  const auto put = [&](std::map<LinkType, std::string>& table, LinkType type, const char* member) {
    const std::string address = config.Text(*links, member, "");
    if (!address.empty()) table[type] = address;
  };
  put(state.web, LinkType::Facebook, "facebookPage");
  put(state.web, LinkType::Discord, "discordInvite");
  // Facebook is the one type with an app link. Discord finds nothing in this table, so its appUrl
  // stays empty and OpenUrlScript goes straight to the web address.
  put(state.app, LinkType::Facebook, "facebookApp");
  return state;
}

const char* MissionName(MissionType type) { return type == MissionType::Follow_Discord ? "Follow_Discord" : "Follow_Fanpage"; }

engine::Routine CreditAfterASecond(MissionType mission) {
  co_await engine::WaitForSeconds(1.f);
  // The hook is looked up after the wait, so one installed during that second still receives the
  // credit.
  if (const auto& hook = g_links.Get().missionHook)
    hook(mission);
  else
    engine::Debug::Log(std::string("ExternalLinkButton: mission ") + MissionName(mission) +
                       " +1 (no mission store is installed)");
}

}  // namespace

const std::map<LinkType, std::string>& ExternalLinkButton::WebUrls() { return Links().web; }
const std::map<LinkType, std::string>& ExternalLinkButton::AppUrls() { return Links().app; }

MissionType ExternalLinkButton::MissionOf(LinkType type) {
  return type == LinkType::Discord ? MissionType::Follow_Discord : MissionType::Follow_Fanpage;
}

void ExternalLinkButton::SetMissionProgressHook(std::function<void(MissionType)> hook) {
  g_links.Get().missionHook = std::move(hook);
}

void ExternalLinkButton::Awake() {
  OpenUrlScript* script = gameObject()->GetComponent<OpenUrlScript>();
  if (script == nullptr) {
    engine::Debug::LogWarning("ExternalLinkButton: \"" + gameObject()->name() + "\" has no OpenUrlScript; one is added");
    script = gameObject()->AddComponent<OpenUrlScript>();
  }
  openUrlScript = engine::Ref<OpenUrlScript>(script);
  // Has to follow the assignment of openUrlScript, because FillAddresses returns early without a
  // script.
  FillAddresses();
  if (auto* button = gameObject()->GetComponent<engine::Button>()) {
    engine::Ref<ExternalLinkButton> self(this);
    button->onClick.AddListener([self] {
      if (ExternalLinkButton* own = self.Get()) own->OnClick();
    });
  }
}

void ExternalLinkButton::SetLinkType(LinkType type) {
  m_LinkType = type;
  FillAddresses();
}

void ExternalLinkButton::FillAddresses() {
  OpenUrlScript* script = openUrlScript.Get();
  // SetLinkType may run before Awake has found the script. The type is stored all the same, and
  // Awake fills the addresses from it later.
  if (script == nullptr) return;
  // Both are emptied first, so that a type without an address does not keep the link of the
  // previous type.
  script->url.clear();
  script->appUrl.clear();
  if (const auto it = WebUrls().find(m_LinkType); it != WebUrls().end()) script->url = it->second;
  if (const auto it = AppUrls().find(m_LinkType); it != AppUrls().end()) script->appUrl = it->second;
}

// The credit is started even when the script is gone and nothing opened. Its mission is fixed at
// the click, so a later SetLinkType does not change it.
void ExternalLinkButton::OnClick() {
  if (OpenUrlScript* script = openUrlScript.Get())
    script->OpenUrl();
  else
    engine::Debug::LogError("ExternalLinkButton: its OpenUrlScript is gone; nothing opened");
  // A free task, so that closing the popup in that second does not lose the credit.
  engine::StartTask(CreditAfterASecond(MissionOf(m_LinkType)));
}
