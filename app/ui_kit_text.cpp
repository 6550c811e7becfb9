#include "app/ui_kit_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/render/font_library.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace UiKit {

namespace {

// A box of this height holds any number of lines: what a growing member is measured in.
constexpr float kUnbounded = 1e6f;

const engine::Font* FontOf(const engine::Label& label) {
  return label.font ? label.font.get() : engine::FontLibrary::Default().get();
}

engine::Rect BoxOf(const engine::Label& label) {
  const engine::RectTransform* rect = label.rectTransform();
  return rect != nullptr ? rect->rect() : engine::Rect{};
}

}  // namespace

void FitText(engine::Label* label, TextFit fit, int minSize) {
  const int largest = label->fontSize;
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = minSize;
  label->resizeTextMaxSize = largest;
  label->horizontalOverflow =
      fit == TextFit::Lines ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
  if (fit != TextFit::OneLineElseWrap) return;
  // The largest size, in steps of 2, at which the words fit the width on one line; words
  // that do not fit even at the smallest size wrap instead.
  const float width = label->rectTransform()->rect().width;
  label->resizeTextForBestFit = false;
  while (label->preferredSize().x > width && label->fontSize > minSize) label->fontSize -= 2;
  if (label->preferredSize().x <= width) return;
  label->fontSize = largest;
  label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  label->resizeTextForBestFit = true;
}

void LabelGroup::Add(engine::Label* label, TextFit fit, int floor, bool grows) {
  if (label == nullptr) return;
  Member member;
  member.label = label;
  member.fit = fit;
  member.size = std::max(1, label->fontSize);
  member.floor = std::clamp(floor, 1, member.size);
  member.grows = grows;
  member.minHeight = BoxOf(*label).height;
  m_members.push_back(std::move(member));
}

int LabelGroup::LargestSize(const Member& member) {
  const engine::Label& label = *member.label.Get();
  const float height = member.grows ? kUnbounded : BoxOf(label).height;
  int best = 0;
  if (member.fit != TextFit::Lines)
    best = label.LargestFittingSize(member.floor, member.size, engine::HorizontalWrapMode::Overflow, height);
  if (best == 0 && member.fit != TextFit::OneLine)
    best = label.LargestFittingSize(member.floor, member.size, engine::HorizontalWrapMode::Wrap, height);
  return best > 0 ? best : member.floor;
}

void LabelGroup::Fit() {
  std::erase_if(m_members, [](const Member& member) { return !member.label; });
  float scale = 1.f;
  float floorScale = 0.f;
  for (const Member& member : m_members) {
    const float size = static_cast<float>(member.size);
    scale = std::min(scale, static_cast<float>(LargestSize(member)) / size);
    floorScale = std::max(floorScale, static_cast<float>(member.floor) / size);
  }
  m_scale = std::max(scale, floorScale);
  for (Member& member : m_members) {
    engine::Label& label = *member.label.Get();
    // A hair over, so that the member that set the scale gets back exactly its own size.
    const int size = std::clamp(static_cast<int>(std::floor(static_cast<float>(member.size) * m_scale + 1e-3f)),
                                member.floor, member.size);
    label.resizeTextForBestFit = false;
    label.fontSize = size;
    const float height = member.grows ? kUnbounded : BoxOf(label).height;
    const bool oneLine =
        member.fit == TextFit::OneLine ||
        (member.fit == TextFit::OneLineElseWrap &&
         label.LargestFittingSize(size, size, engine::HorizontalWrapMode::Overflow, height) > 0);
    label.horizontalOverflow = oneLine ? engine::HorizontalWrapMode::Overflow : engine::HorizontalWrapMode::Wrap;
    if (member.grows)
      if (auto* rect = label.rectTransform())
        rect->SetSizeDelta({rect->sizeDelta().x, std::max(member.minHeight, std::ceil(label.preferredSize().y))});
    member.text = label.text();
    member.font = FontOf(label);
    const engine::Rect box = BoxOf(label);
    member.width = box.width;
    member.height = box.height;
  }
  if (onFitted) onFitted();
}

bool LabelGroup::Changed(const Member& member) const {
  const engine::Label* label = member.label.Get();
  if (label == nullptr) return true;
  const engine::Rect box = BoxOf(*label);
  return label->text() != member.text || FontOf(*label) != member.font || box.width != member.width ||
         (!member.grows && box.height != member.height);
}

void LabelGroup::LateUpdate() {
  if (std::any_of(m_members.begin(), m_members.end(), [this](const Member& member) { return Changed(member); })) Fit();
}

}  // namespace UiKit
