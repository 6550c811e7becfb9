#include "app/view/controller.h"

#include "app/view/manager_object.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View {

engine::Canvas* Controller::Canvas() const { return m_Canvas.Get(); }
engine::Camera* Controller::Camera() const { return m_Camera.Get(); }
engine::GameObject* Controller::Shield() const { return m_Shield.Get(); }
void Controller::SetCanvas(engine::Canvas* canvas) { m_Canvas = canvas; }
void Controller::SetCamera(engine::Camera* camera) { m_Camera = camera; }

void Controller::OnActive(const std::any& /*data*/) {}

void Controller::OnKeyBack() {
  if (backKey == BackKey::Close) Manager::Close();
}

void Controller::Show() {
  if (SceneAnimation* animation = Animation.Get()) animation->StartShow();
}

void Controller::Hide() {
  if (SceneAnimation* animation = Animation.Get()) animation->StartHide();
}

void Controller::SetupCanvas(int sortingOrder) {
  if (!m_Canvas) m_Canvas = gameObject()->GetComponentInChildren<engine::Canvas>(true);
  engine::Canvas* canvas = m_Canvas.Get();
  // A canvas that already has a camera is left entirely as it is, sorting order included.
  if (canvas == nullptr || canvas->worldCamera() != nullptr) return;
  canvas->sortingOrder = sortingOrder;
  ManagerObject* object = Manager::Object();
  if (object != nullptr && object->UICamera() != nullptr) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(object->UICamera());
  }
}

void Controller::CreateShield() {
  engine::Canvas* canvas = m_Canvas.Get();
  // The manager passes the stack index as sorting order, so 0 is the main screen and gets no
  // shield. An existing shield is kept, so a repeated call adds no second one.
  if (m_Shield || canvas == nullptr || canvas->sortingOrder < 1) return;
  engine::GameObject* shield = engine::GameObject::Create("Shield", canvas->transform());
  shield->SetLayer(engine::LayerMask::NameToLayer("UI"));
  auto* rect = shield->AddComponent<engine::RectTransform>();
  auto* image = shield->AddComponent<engine::Image>();
  image->color = Manager::ShieldColor();
  rect->SetSiblingIndex(0);
  rect->SetLocalScale({1.f, 1.f, 1.f});
  engine::Vector3 position = rect->localPosition();
  rect->SetLocalPosition({position.x, position.y, 0.f});
  rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rect->SetPivot({0.5f, 0.5f});
  // Reaches 2 units past the canvas on every side, so no uncovered line shows at the edges.
  rect->SetOffsetMin({-2.f, -2.f});
  rect->SetOffsetMax({2.f, 2.f});
  m_Shield = shield;
}

void CameraDestroyer::OnDestroy() {
  // The navigation object may already be gone when a whole world is torn down, hence the null
  // checks.
  ManagerObject* object = Manager::Object();
  if (object != nullptr && object->BgCamera() != nullptr) object->BgCamera()->SetEnabled(true);
}

}  // namespace Zel::View
