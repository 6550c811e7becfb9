#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"

namespace engine {

// Plays authored clips by name on its object's tree: a state per clip with speed, weight,
// time and wrap mode. Play stops the other clips; CrossFade blends into a clip by weight.
// A clip that plays once stops at its end with its last pose applied and its time rewound.
class AnimationPlayer final : public ClipPlayer {
 public:
  // The clip played automatically when the player is enabled (with playAutomatically).
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;

  // Adds a clip under a name (its own name when empty); a state of the same name is replaced.
  ClipState* AddClip(std::shared_ptr<AnimationClip> clip, std::string name = "");
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return static_cast<int>(states().size()); }

  // The state of a clip by name; null when there is none.
  ClipState* GetState(const std::string& name) const { return FindState(name, 0); }
  ClipState* operator[](const std::string& name) const { return GetState(name); }

  // Plays the default clip; false when there is none.
  bool Play();
  // Plays a clip at full weight and stops the others. A clip already playing goes on from
  // where it is (Rewind it to restart). False, with a warning, for an unknown name.
  bool Play(const std::string& name);
  // Fades a clip in to full weight over fadeLength seconds while the others fade out and stop.
  bool CrossFade(const std::string& name, float fadeLength = 0.3f);
  // Stops every clip (or one) and rewinds it to 0; the pose stays as it was.
  void Stop();
  void Stop(const std::string& name);
  void Rewind(const std::string& name);

  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;

  // Applies the enabled states at their current times at once, without stepping or events.
  void Sample();

  void Advance(float deltaTime) override;

 protected:
  void OnPlayerEnable() override;

 private:
  std::vector<ClipState*> m_scratch;
};

}  // namespace engine
