#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Font;
class Label;
}  // namespace engine

// How text takes its box: one label fitted alone, or labels that belong together fitted as a
// group to one size.
namespace UiKit {

// How a label's type shrinks, down to a smallest size, so that its text fits its box.
enum class TextFit {
  OneLine,          // captions and titles: one line, never wrapped
  OneLineElseWrap,  // one line while some size fits the box's width, else wrapped lines
  Lines,            // messages: wrapped lines
};
// Fits the label's text to its rect by `fit`, from its size down to `minSize`. OneLineElseWrap
// measures the text now: call it once the label has its text and its place.
void FitText(engine::Label* label, TextFit fit, int minSize);

// Labels that belong together (a column of buttons, the language list, a popup's title and
// body) shown at one scale of their own sizes, so that neighbours match: members that share
// a size keep sharing one. The scale is the largest at which every member fits its box as its
// TextFit says, but never one that takes a member below its floor; a member that does not fit
// at its floor wraps (when its fit allows) and, when it grows, takes the height its lines
// need. Fits again by itself, before the frame is drawn, when a member's text, font or box
// changes (a language change, a popup's message).
class LabelGroup : public engine::Behaviour {
 public:
  // Adds a member at its present size (the largest it takes), never below `floor`. A growing
  // member (body text in a box anchored at its top) keeps its size and takes the height its
  // lines need, never less than its box's height now.
  void Add(engine::Label* label, TextFit fit, int floor, bool grows = false);
  // Fits every member now, then calls onFitted.
  void Fit();
  // After every fit, with the members at their sizes: a screen stacks its content here.
  std::function<void()> onFitted;

  // The scale of the last fit: 1 when every member shows at its own size.
  float scale() const { return m_scale; }
  int memberCount() const { return static_cast<int>(m_members.size()); }

  void LateUpdate() override;

 private:
  struct Member {
    engine::Ref<engine::Label> label;
    TextFit fit = TextFit::OneLine;
    int size = 0;   // its own, the largest it takes
    int floor = 0;  // at most `size`
    bool grows = false;
    float minHeight = 0.f;
    // What the last fit saw.
    std::string text;
    const engine::Font* font = nullptr;
    float width = -1.f;
    float height = -1.f;
  };
  bool Changed(const Member& member) const;
  static int LargestSize(const Member& member);

  std::vector<Member> m_members;
  float m_scale = 1.f;
};

}  // namespace UiKit
