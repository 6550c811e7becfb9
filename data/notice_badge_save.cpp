#include "data/notice_badge_save.h"

#include <memory>

#include "data/json_codec.h"
#include "data/non_fatal_report.h"
#include "data/saved_record.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"

namespace {

struct NoticeState {
  std::unique_ptr<NoticeBadgeSaveData> data;
  engine::Event<const NoticeBadgeItemData&> onAdd;
  engine::Event<const NoticeBadgeItemData&> onComplete;
};

NoticeState& State() {
  static engine::WorldLocal<std::unique_ptr<NoticeState>> state;
  std::unique_ptr<NoticeState>& held = state.Get();
  if (!held) held = std::make_unique<NoticeState>();
  return *held;
}

}  // namespace

NoticeBadgeSaveData& NoticeBadgeSave::data() {
  NoticeState& state = State();
  if (state.data) return *state.data;
  state.data = std::make_unique<NoticeBadgeSaveData>();
  // Any result but Loaded drops whatever the read may have filled in and stores an empty record at
  // once.
  if (ReadSavedRecord(dataPKey, *state.data) != SavedRecordLoad::Loaded) {
    *state.data = NoticeBadgeSaveData();
    engine::PlayerPrefs::SetString(dataPKey, JsonCodec::Write(*state.data));
    engine::PlayerPrefs::Save();
  }
  return *state.data;
}

void NoticeBadgeSave::AddNotice(const std::string& id, const std::string& groupId) {
  auto& notices = data().notices;
  // Adding a completed notice again therefore does not turn it back to unseen.
  if (notices.contains(id)) return;
  NoticeBadgeItemData notice;
  notice.id = id;
  notice.groupId = groupId;
  // The reference stays valid even if a listener adds more notices, because each map entry has its
  // own allocation.
  const NoticeBadgeItemData& added = notices.insert_or_assign(id, std::move(notice));
  onAddNotice().Invoke(added);
}

void NoticeBadgeSave::CompleteNotice(const std::string& id) {
  NoticeBadgeItemData* notice = data().notices.Get(id);
  if (notice == nullptr) {
    NonFatalReport::Report("Notice data does not have id " + id);
    return;
  }
  notice->state = NoticeBadgeItemData::State::Seen;
  onCompleteNotice().Invoke(*notice);
}

bool NoticeBadgeSave::HasSeenNotice(const std::string& id) {
  const NoticeBadgeItemData* notice = data().notices.Get(id);
  return notice != nullptr && notice->state == NoticeBadgeItemData::State::Seen;
}

int NoticeBadgeSave::GetUnseenNoticeCount(const std::string& groupId) {
  int count = 0;
  for (const auto& [id, notice] : data().notices)
    if (notice.groupId == groupId && notice.state == NoticeBadgeItemData::State::Unseen) ++count;
  return count;
}

engine::Event<const NoticeBadgeItemData&>& NoticeBadgeSave::onAddNotice() { return State().onAdd; }

engine::Event<const NoticeBadgeItemData&>& NoticeBadgeSave::onCompleteNotice() { return State().onComplete; }
