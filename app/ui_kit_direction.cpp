#include "app/ui_kit_direction.h"

#include <cmath>

#include "app/localization/localization_controller.h"
#include "app/localization/localized_rich_text_direct.h"
#include "app/localization/supported_language.h"
#include "app/ui_kit_text.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace UiKit {

namespace {

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// A place that reads the same both ways needs no follower.
bool Symmetric(const engine::RectTransform& rect) {
  return Near(rect.anchorMin().x, 1.f - rect.anchorMax().x) && Near(rect.pivot().x, 0.5f) &&
         Near(rect.anchoredPosition().x, 0.f);
}

// The rect's place seen in a mirror standing on its parent's vertical middle line.
void Mirror(engine::RectTransform& rect) {
  const engine::Vector2 min = rect.anchorMin(), max = rect.anchorMax(), pivot = rect.pivot();
  const engine::Vector2 at = rect.anchoredPosition();
  rect.SetAnchors({1.f - max.x, min.y}, {1.f - min.x, max.y});
  rect.SetPivot({1.f - pivot.x, pivot.y});
  rect.SetAnchoredPosition({-at.x, at.y});
}

MirroredLayout* LayoutOf(engine::Component* component) {
  engine::GameObject* object = component->gameObject();
  auto* layout = object->GetComponent<MirroredLayout>();
  return layout != nullptr ? layout : object->AddComponent<MirroredLayout>();
}

engine::TextAnchor AtSide(engine::TextAnchor anchor, Direction direction) {
  const int row = static_cast<int>(anchor) / 3;
  return static_cast<engine::TextAnchor>(row * 3 + (direction == Direction::RightToLeft ? 2 : 0));
}

}  // namespace

Direction DirectionOf(std::string_view language) {
  return language == SupportedLanguage::arabic || language == SupportedLanguage::hebrew ? Direction::RightToLeft
                                                                                          : Direction::LeftToRight;
}

Direction CurrentDirection() { return DirectionOf(LocalizationController::CurrentLanguage()); }

void MirroredLayout::PlacedLeftToRight() {
  m_placed = true;
  m_placedFor = Direction::LeftToRight;
}

void MirroredLayout::TextAtStart() { m_textAtStart = true; }
void MirroredLayout::GridFromStart() { m_grid = true; }
void MirroredLayout::BarFromStart() { m_bar = true; }

void MirroredLayout::Follow(Direction direction) {
  const bool rightToLeft = direction == Direction::RightToLeft;
  if (m_placed && m_placedFor != direction) {
    if (auto* rect = GetComponent<engine::RectTransform>()) Mirror(*rect);
    m_placedFor = direction;
  }
  if (m_textAtStart)
    if (auto* label = GetComponent<engine::Label>()) label->alignment = AtSide(label->alignment, direction);
  if (m_grid)
    if (auto* grid = GetComponent<engine::GridLayoutGroup>()) {
      grid->startCorner = rightToLeft ? engine::GridLayoutGroup::Corner::UpperRight : engine::GridLayoutGroup::Corner::UpperLeft;
      // A row that is not full sits at the start side too, unless the grid centres it.
      if (static_cast<int>(grid->childAlignment) % 3 != 1) grid->childAlignment = AtSide(grid->childAlignment, direction);
    }
  if (m_bar)
    if (auto* bar = GetComponent<engine::Slider>()) {
      bar->SetDirection(rightToLeft ? engine::Slider::Direction::RightToLeft : engine::Slider::Direction::LeftToRight);
      bar->UpdateVisuals();
    }
}

void DirectionalPicture::CentrePivot() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (rect == nullptr || Near(rect->pivot().x, 0.5f)) return;
  const float shift = (0.5f - rect->pivot().x) * rect->rect().width * std::fabs(transform()->localScale().x);
  const engine::Vector2 at = rect->anchoredPosition();
  rect->SetPivot({0.5f, rect->pivot().y});
  rect->SetAnchoredPosition({at.x + shift, at.y});
}

void DirectionalPicture::Follow(Direction direction) {
  CentrePivot();
  if (direction == m_shown) return;
  engine::Vector3 scale = transform()->localScale();
  scale.x = -scale.x;
  transform()->SetLocalScale(scale);
  m_shown = direction;
}

engine::Label* AlignToStart(engine::Label* label) {
  MirroredLayout* layout = LayoutOf(label);
  layout->TextAtStart();
  layout->Follow(CurrentDirection());
  return label;
}

engine::Image* TurnsWithDirection(engine::Image* picture) {
  auto* turn = picture->gameObject()->GetComponent<DirectionalPicture>();
  if (turn == nullptr) turn = picture->gameObject()->AddComponent<DirectionalPicture>();
  turn->Follow(CurrentDirection());
  return picture;
}

void FollowDirection(engine::GridLayoutGroup* grid) {
  MirroredLayout* layout = LayoutOf(grid);
  layout->GridFromStart();
  layout->Follow(CurrentDirection());
}

void FollowDirection(engine::Slider* bar) {
  MirroredLayout* layout = LayoutOf(bar);
  layout->BarFromStart();
  layout->Follow(CurrentDirection());
}

void ApplyLanguage() {
  LocalizedRichTextDirect::UpdateAllLoaded();
  const Direction direction = CurrentDirection();
  for (DirectionFollower* follower : engine::FindObjectsOfType<DirectionFollower>(true)) follower->Follow(direction);
  for (LabelGroup* group : engine::FindObjectsOfType<LabelGroup>(true)) group->Fit();
}

namespace detail {

void Placed(engine::RectTransform* rect) {
  auto* layout = rect->gameObject()->GetComponent<MirroredLayout>();
  if (layout == nullptr && Symmetric(*rect)) return;
  if (layout == nullptr) layout = rect->gameObject()->AddComponent<MirroredLayout>();
  layout->PlacedLeftToRight();
  layout->Follow(CurrentDirection());
  if (auto* turn = rect->gameObject()->GetComponent<DirectionalPicture>()) turn->CentrePivot();
}

}  // namespace detail

}  // namespace UiKit
