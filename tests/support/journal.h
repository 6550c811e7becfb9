#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/time.h"

// What the screens of a test went through, with the frame each step happened in: lines such
// as "Popup.OnShown" that a test compares in order.
struct Journal {
  struct Line {
    std::string text;
    int64_t frame;
  };
  std::vector<Line> lines;

  void Add(std::string text) { lines.push_back({std::move(text), engine::Time::frameCount()}); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.text);
    return out;
  }
  // The frame of the first line equal to `text`; -1 when there is none.
  int64_t FrameOf(const std::string& text) const {
    for (const auto& line : lines)
      if (line.text == text) return line.frame;
    return -1;
  }
  bool Has(const std::string& text) const { return FrameOf(text) >= 0; }
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines) n += line.text == text;
    return n;
  }
  void Clear() { lines.clear(); }
};
