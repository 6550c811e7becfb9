#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Label;
class Transform;
}  // namespace engine

// A short notice window made from the template "ToastMessageCanvas": a dark pill near the
// bottom of the screen with the message and a close button. Toasts do not queue: every call
// shows its own window, which destroys itself after the given seconds (scaled time) or when
// its button is tapped. It survives scene loads.
class ToastMessage : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "ToastMessageCanvas";

  engine::Ref<engine::Label> m_Text;  // the first label below the toast when not set

  // Shows a toast, or logs "[No message prefab found] <msg>" when the template is missing.
  static void ShowMessage(const std::string& msg, float destroyAfterSec);
  // True while ShowMessage runs on the calling thread: the error logger does not toast what
  // a toast logs, so a missing template is reported once instead of for ever.
  static bool IsShowingOnThisThread();

  void Setup(const std::string& msg, float destroyAfterSec);
  void Close();
  std::string text() const;

  void Awake() override;

 private:
  engine::Label* TextLabel() const;
};

// Builds the toast window of the template "ToastMessageCanvas".
engine::GameObject* BuildToastMessageCanvas(engine::Transform* parent);
