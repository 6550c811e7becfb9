/*
 * Keeps a badge icon and its count label in step with the notice store: either store event
 * recomputes the whole display, ignoring the notice it carries.
 */
#include "data/notice_badge_display.h"

#include "data/notice_badge_save.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"

void NoticeBadgeDisplay::Awake() {
  m_onAdd = NoticeBadgeSave::onAddNotice().Subscribe([this](const NoticeBadgeItemData&) { Refresh(); });
  m_onComplete = NoticeBadgeSave::onCompleteNotice().Subscribe([this](const NoticeBadgeItemData&) { Refresh(); });
  Refresh();
}

void NoticeBadgeDisplay::OnDestroy() {
  // The handlers capture `this`, so they must not outlive the component.
  m_onAdd.Reset();
  m_onComplete.Reset();
}

void NoticeBadgeDisplay::Refresh() {
  bool show;
  if (!groupIds.empty()) {
    int count = 0;
    for (const std::string& group : groupIds) count += NoticeBadgeSave::GetUnseenNoticeCount(group);
    if (engine::Label* label = noticeCountText.Get()) label->SetText(std::to_string(count));
    show = count > 0;
  } else {
    // An id the store does not know also counts as unseen.
    show = !NoticeBadgeSave::HasSeenNotice(id);
  }
  if (engine::GameObject* icon = noticeIcon.Get()) icon->SetActive(show);
}
