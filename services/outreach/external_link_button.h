#pragma once

#include <functional>
#include <map>
#include <string>

#include "data/mission_type.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class OpenUrlScript;

// A button that opens the game's social page or community chat (addresses from
// outreach.json "links") through the OpenUrlScript on its object, and credits the
// matching mission a second later.
class ExternalLinkButton : public engine::Behaviour {
 public:
  enum class LinkType { Facebook = 1, Discord = 2 };

  LinkType m_LinkType = LinkType::Facebook;
  engine::Ref<OpenUrlScript> openUrlScript;

  // Web address and app link by link type, read once per run; a type without an address
  // is missing from its table.
  static const std::map<LinkType, std::string>& WebUrls();
  static const std::map<LinkType, std::string>& AppUrls();
  static MissionType MissionOf(LinkType type);

  // The mission store installs what GainProgressMission(type, 1) does; with none the
  // progress is only logged.
  static void SetMissionProgressHook(std::function<void(MissionType)> hook);

  // Opens the page; 1 s of game time later the mission gains 1, whether or not the player
  // really visited it, and even when the button's screen has closed by then.
  void OnClick();
  // Changes the link type of a button made in code and fills its addresses again.
  void SetLinkType(LinkType type);

 protected:
  void Awake() override;

 private:
  void FillAddresses();
};
