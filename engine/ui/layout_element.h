#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

// Something with sizes a layout group reads: min, preferred and flexible width and height
// in canvas units (negative: no opinion). Among the components of one object the highest
// layoutPriority with an opinion wins, per value. The layout pass calls the
// CalculateLayoutInput functions bottom-up before reading (horizontal first, then vertical).
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int layoutPriority() const = 0;
};

// Something that sets sizes or positions in the layout pass, top-down, horizontal then
// vertical. Self controllers (size fitters) run before group controllers on the same object.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  virtual bool IsSelfController() const { return false; }
};

// Overrides the sizes of the object it sits on (priority 1); a negative value leaves the
// one below. ignoreLayout takes the object out of its parent's layout group.
class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  void SetMinWidth(float v) { m_minWidth = v; }
  void SetMinHeight(float v) { m_minHeight = v; }
  void SetPreferredWidth(float v) { m_preferredWidth = v; }
  void SetPreferredHeight(float v) { m_preferredHeight = v; }
  void SetFlexibleWidth(float v) { m_flexibleWidth = v; }
  void SetFlexibleHeight(float v) { m_flexibleHeight = v; }
  void SetLayoutPriority(int v) { m_priority = v; }

  float minWidth() const override { return m_minWidth; }
  float preferredWidth() const override { return m_preferredWidth; }
  float flexibleWidth() const override { return m_flexibleWidth; }
  float minHeight() const override { return m_minHeight; }
  float preferredHeight() const override { return m_preferredHeight; }
  float flexibleHeight() const override { return m_flexibleHeight; }
  int layoutPriority() const override { return m_priority; }

 private:
  float m_minWidth = -1, m_minHeight = -1;
  float m_preferredWidth = -1, m_preferredHeight = -1;
  float m_flexibleWidth = -1, m_flexibleHeight = -1;
  int m_priority = 1;
};

// The sizes of an object as layout groups see them: each value from the enabled layout
// elements on it (highest priority with an opinion), min 0 and preferred at least min.
namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis);        // axis 0 horizontal, 1 vertical
float GetPreferredSize(const RectTransform* rect, int axis);  // at least the min size
float GetFlexibleSize(const RectTransform* rect, int axis);
// True when an enabled LayoutElement with ignoreLayout sits on the object.
bool IgnoresLayout(const RectTransform* rect);
}  // namespace LayoutUtility

}  // namespace engine
