#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Label;
class Routine;
class Transform;
}  // namespace engine

struct ToastMessageData {
  std::string message;

  bool operator==(const ToastMessageData& other) const { return message == other.message; }
  const std::string& ToString() const { return message; }
};

// The queued toast's window, made from the template "ToastMessageCustom": a card near the
// top of the screen. It holds for 2 s, fades out over 0.5 s and closes 0.5 s later, all in
// real time so a paused game still clears it; its button closes it at once.
class ToastMessageCustom : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "ToastMessageCustom";
  static constexpr float kHoldSeconds = 2.f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kAfterFadeSeconds = 0.5f;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Label> text;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  ToastMessageData m_Data;

  void Setup(const ToastMessageData& data);
  // Tells the manager the message is gone (it shows the next one) and destroys the toast.
  void Close();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Fade();
  bool m_Closed = false;
};

// One queued toast on screen at a time, first in first out; equal messages are dropped
// while one is showing or waiting. State belongs to the world it was made in.
class ToastMessageCustomManager {
 public:
  static void ShowMessage(const ToastMessageData& data);
  static const std::vector<ToastMessageData>& messageQueue();
  static const std::optional<ToastMessageData>& currentMessage();
  // The toast on screen, or null.
  static ToastMessageCustom* currentToast();
  // Called by the toast that showed the current message when it closes.
  static void OnMessageClosed();
};

// Builds the toast card of the template "ToastMessageCustom".
engine::GameObject* BuildToastMessageCustom(engine::Transform* parent);
