#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/view/manager.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
}  // namespace engine

namespace Zel::View {

class SceneAnimation;

// What the back key does on a screen whose controller keeps the base OnKeyBack.
enum class BackKey { Close, Ignore };

class IController {
 public:
  virtual ~IController() = default;
  virtual std::string SceneName() const = 0;
};

// The component on a screen's root object through which the navigation manager drives the
// screen. A screen overrides the lifecycle operations; its data arrives in OnActive.
class Controller : public engine::Behaviour, public IController {
 public:
  // Design-time settings of the scene.
  bool FullScreen = false;  // once shown, the screen below is deactivated
  BackKey backKey = BackKey::Close;
  engine::Ref<SceneAnimation> Animation;

  engine::Canvas* Canvas() const;
  void SetCanvas(engine::Canvas* canvas);
  engine::Camera* Camera() const;
  void SetCamera(engine::Camera* camera);
  engine::GameObject* Shield() const;

  // The navigation record the manager gave this screen; null before it did.
  const std::shared_ptr<Manager::Data>& Data() const { return m_Data; }
  void SetData(std::shared_ptr<Manager::Data> data) { m_Data = std::move(data); }

  // `data` is the record's payload: empty when none was given. Read it with DataAs<T>.
  // Screens built on Screen<S> leave this to it and open in OnOpen.
  virtual void OnActive(const std::any& data);
  // Screen<S> runs it at the end of OnActive, once the payload has been checked.
  virtual void OnOpen() {}
  virtual void OnReFocus() {}
  virtual void OnShown() {}
  virtual void OnHidden() {}
  // Closes the top screen, unless backKey says to ignore it.
  virtual void OnKeyBack();

  // Arm the screen's animation to show or hide four frames from now.
  void Show();
  void Hide();
  // Takes the screen's first canvas when none is set; a canvas without a camera gets the
  // navigation object's UI camera and `sortingOrder`.
  void SetupCanvas(int sortingOrder);
  // The dimming, touch-taking image behind a popup's content (popups only).
  void CreateShield();

 private:
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::GameObject> m_Shield;
  std::shared_ptr<Manager::Data> m_Data;
};

// Put by the manager on a main screen's own camera: when that camera goes with its scene,
// the navigation object's background camera comes back on.
class CameraDestroyer : public engine::Behaviour {
 public:
  void OnDestroy() override;
};

// A canvas with this keeps its own render mode and camera when the navigation object starts.
class DontChangeCanvasCamera : public engine::Component {};

}  // namespace Zel::View
