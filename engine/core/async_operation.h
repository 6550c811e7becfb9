#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Progress of work that finishes in a later frame (scene loads, unloads, resource loads).
// Main thread only. Routines can `co_await` a std::shared_ptr to one.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  float progress() const { return m_progress; }
  bool isDone() const { return m_done; }
  // A scene load holds at progress 0.9 while this is false.
  bool allowSceneActivation = true;

  // Runs once when done (at once if it already is).
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

  void SetProgress(float progress) { m_progress = progress; }
  void Complete();

 private:
  float m_progress = 0.f;
  bool m_done = false;
  std::vector<std::function<void(AsyncOperation&)>> m_completed;
};

}  // namespace engine
