#pragma once

#include "engine/core/component.h"

// Gives the button on its object the standard tap sound.
class ButtonAudio : public engine::Behaviour {
 public:
  void Play();

  void Start() override;
};
