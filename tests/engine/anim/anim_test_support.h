#pragma once

#include "engine/render/color_target.h"
#include "engine/core/component.h"

// A tint as images and sprites have one.
class TestTint : public engine::Component, public engine::IColorTarget {
 public:
  engine::Color color = engine::Color::white();
  engine::Color GetAnimatedColor() const override { return color; }
  void SetAnimatedColor(const engine::Color& c) override { color = c; }
};

// A group alpha as canvas groups have one.
class TestGroup : public engine::Component, public engine::IColorTarget {
 public:
  float alpha = 1.f;
  Kind colorTargetKind() const override { return Kind::GroupAlpha; }
  engine::Color GetAnimatedColor() const override { return {1.f, 1.f, 1.f, alpha}; }
  void SetAnimatedColor(const engine::Color& c) override { alpha = c.a; }
};
