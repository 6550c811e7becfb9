#pragma once

#include <string>

#include "data/record_containers.h"
#include "engine/core/event.h"

// One thing the player should look at, such as a claimable reward.
class NoticeBadgeItemData {
 public:
  enum class State : int { Unseen = 0, Seen = 1 };

  std::string id;
  std::string groupId;
  State state = State::Unseen;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("groupId", self.groupId);
    visit("state", self.state);
  }
};

class NoticeBadgeSaveData {
 public:
  OrderedMap<NoticeBadgeItemData> notices;  // by notice id

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("notices", self.notices);
  }
};

// The notices behind the badges. Loads on first use; the record is written only when it is
// first created, so adds and completions last for the run: producers add their notices
// again on every launch, and a completed notice stays seen until the game restarts.
class NoticeBadgeSave {
 public:
  static constexpr const char* dataPKey = "NOTICE_BADGE_DATA";

  // Adds an unseen notice and raises onAddNotice; an id already known is left alone.
  static void AddNotice(const std::string& id, const std::string& groupId);
  // Marks it seen and raises onCompleteNotice; an unknown id is reported and changes nothing.
  static void CompleteNotice(const std::string& id);
  static bool HasSeenNotice(const std::string& id);
  static int GetUnseenNoticeCount(const std::string& groupId);

  static engine::Event<const NoticeBadgeItemData&>& onAddNotice();
  static engine::Event<const NoticeBadgeItemData&>& onCompleteNotice();

  static NoticeBadgeSaveData& data();
};
