#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_data.h"

namespace engine {

class Texture2D;

// The live rig behind a rig renderer: a skeleton, its animation state and how they are
// stepped. The world renderer and the UI graphic both are one, and differ only in where they
// draw. Stepped once a frame in the animation phase while its renderer is enabled and active.
class SkeletonInstance {
 public:
  SkeletonInstance() = default;
  virtual ~SkeletonInstance();
  SkeletonInstance(const SkeletonInstance&) = delete;
  SkeletonInstance& operator=(const SkeletonInstance&) = delete;

  // Applied by Initialize: a skin of the rig (empty: none) and an animation to start on
  // track 0 (empty: none).
  std::string initialSkinName;
  std::string startingAnimation;
  bool startingLoop = true;

  // Replaces the skeleton and animation state with new ones over `data`, in the setup pose;
  // null leaves the renderer without a rig (it draws nothing).
  void Initialize(std::shared_ptr<const SkeletonData> data);
  // The rig at a resource path; false (and no rig) when it does not load.
  bool Initialize(const std::string& resourcePath);

  const std::shared_ptr<const SkeletonData>& skeletonData() const { return m_data; }
  // Null until initialized with a rig.
  Skeleton* skeleton() const { return m_skeleton.get(); }
  AnimationState* animationState() const { return m_state.get(); }

  // Multiplies the seconds the animation advances each frame; 0 holds the pose while still
  // applying changes of the animation state (an empty animation with mix 0, a track time).
  float timeScale = 1.f;
  // Skips stepping altogether: the pose stays exactly as it is.
  bool freeze = false;
  // Steps with unscaled frame time, so that the rig moves while the game's time scale is 0.
  bool unscaledTime = false;

  // Advances the animation state by seconds × timeScale, poses the skeleton from it and
  // updates the bones' world values. The frame's step calls this; tests may too.
  void UpdateAnimation(float seconds);

  // One picture to draw, in rig units.
  struct Quad {
    const Texture2D* texture = nullptr;
    Vector2 corners[4];  // bottom-left, bottom-right, top-right, top-left
    Rect uv;             // 0..1, v up
    Color color;
  };
  // The pictures of the current pose, back to front, each coloured tint × rig colour × slot
  // colour. Slots without an attachment, or whose picture is missing, add nothing.
  void BuildQuads(std::vector<Quad>& out, Color tint) const;

 protected:
  // Joins or leaves the frame's animation step; renderers call these as they are enabled
  // and disabled.
  void StartStepping();
  void StopStepping();

 private:
  friend class SkeletalSystem;
  std::shared_ptr<const SkeletonData> m_data;
  std::unique_ptr<Skeleton> m_skeleton;
  std::unique_ptr<AnimationState> m_state;
  int m_stepSlot = -1;  // index in the skeletal system's list, -1 when not stepped
};

}  // namespace engine
