#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"

namespace engine {

// What a layer of an animator is playing.
struct AnimatorStateInfo {
  std::string name;           // empty when the layer plays nothing
  float normalizedTime = 0.f; // cycles played: 2.25 is a quarter into the third loop
  float length = 0.f;         // seconds of the clip
  float speed = 1.f;          // the state's speed times the animator's
  bool loop = false;
  bool IsName(const std::string& stateName) const { return name == stateName; }
};

// States by name on layers, each layer playing one state at a time; a later layer writes
// over what an earlier one animates. A state loops (or ping-pongs) when its clip does and
// otherwise holds its last pose. When enabled, a layer with no state playing starts its
// default state (the first added, unless set).
class Animator final : public ClipPlayer {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // Multiplies every state's speed.
  float speed = 1.f;

  void AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float stateSpeed = 1.f, int layer = 0);
  void SetDefaultState(const std::string& name, int layer = 0);
  bool HasState(const std::string& name, int layer = 0) const { return FindState(name, layer) != nullptr; }
  int layerCount() const { return static_cast<int>(m_layers.size()); }

  // Plays a state of a layer from a normalized time (0 start, 1 end; 1.5 half into the second
  // loop). With kKeepTime, a state already playing goes on and another one starts at 0.
  // An unknown state or layer is logged and changes nothing.
  void Play(const std::string& stateName, int layer = 0, float normalizedTime = kKeepTime);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The playing state of a layer, null when none.
  ClipState* GetCurrentState(int layer = 0) const;

  void Advance(float deltaTime) override;

 protected:
  void OnPlayerEnable() override;

 private:
  struct Layer {
    ClipState* current = nullptr;  // not owning: states belong to the player
    std::string defaultState;
  };
  void Enter(Layer& layer, ClipState* state, double time);

  std::vector<Layer> m_layers;
  std::vector<ClipState*> m_one;
};

}  // namespace engine
