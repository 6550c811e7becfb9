#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Graphic;

// Tints of a colour-tint transition; they multiply the target graphic's colour.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;  // seconds of real time
};

// Base of the interactive widgets (button, toggle, slider, input field): tracks hover,
// press and selection from pointer events, and shows its state by tinting the target
// graphic (the Graphic on its own object unless set). It is interactable when its own flag
// is set and every canvas group above allows interaction (CanvasGroup::InteractableAt).
//
// Subclasses use the pointer handlers below (override and call Selectable's) and the
// OnSelectable* hooks: Selectable keeps OnEnable, OnDisable and Update to itself so that a
// subclass never has to remember to call them. Awake, Start and LateUpdate are free.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  Graphic* targetGraphic() const;
  // Null turns tinting off.
  void SetTargetGraphic(Graphic* graphic);

  bool interactable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  // Own flag and canvas groups.
  bool IsInteractable() const;

  // Makes this the event system's selected object.
  void Select();

  SelectionState currentSelectionState() const;

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void OnEnable() final;
  void OnDisable() final;
  void Update() final;

 protected:
  virtual void OnSelectableEnable() {}
  virtual void OnSelectableDisable() {}
  virtual void OnSelectableUpdate() {}
  // Shows a state; the default tints the target graphic.
  virtual void DoStateTransition(SelectionState state, bool instant);

  bool IsPressed() const;
  bool IsHighlighted() const;
  bool isPointerInside() const { return m_pointerInside; }
  bool isPointerDown() const { return m_pointerDown; }

 private:
  void Evaluate(bool instant);

  Ref<Graphic> m_targetGraphic;
  bool m_targetGraphicSet = false;
  bool m_interactable = true;
  bool m_pointerInside = false;
  bool m_pointerDown = false;
  bool m_hasSelection = false;
  bool m_shown = false;
  SelectionState m_shownState = SelectionState::Normal;
};

}  // namespace engine
