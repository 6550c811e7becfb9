#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

class InputFieldCaret;
class Label;

// A one-line text box. A press on it (or selecting it by code) starts editing: typed text
// (Input::TakeTypedText) goes in at the caret, Backspace deletes before it, Left and Right
// move it. Return fires onSubmit and ends the edit; Esc, or a press anywhere else (which
// deselects the field), ends it too; every end fires onEndEdit with the text. onValueChanged
// fires on every change while typing and on SetText.
//
// characterLimit counts characters (code points), 0 for none. IntegerNumber accepts digits
// and a leading minus only; SetText filters the same way. The text label is made single-line
// with no rich text, so what the player types shows as typed. The placeholder shows while
// the text is empty. The caret is a thin bar drawn over the label while editing, blinking
// caretBlinkRate times a second of real time (0: steady).
//
// Esc is also the back key: a screen that closes on back closes while a field is edited.
class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber };

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;
  Color caretColor{0.27f, 0.25f, 0.33f, 1.f};
  float caretWidth = 2.f;  // canvas units
  float caretBlinkRate = 0.85f;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  Label* textComponent() const;
  void SetTextComponent(Label* label);
  Graphic* placeholder() const { return m_placeholder.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  const std::string& text() const { return m_text; }
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }

  bool isFocused() const { return m_focused; }
  // In characters from the start, 0..length.
  int caretPosition() const { return m_caret; }
  void SetCaretPosition(int position);
  void ActivateInputField();
  // Ends the edit (firing onEndEdit) when editing.
  void DeactivateInputField();

  // Where the caret shows now, in the text label's local space; false while it is hidden
  // (not editing, or the blink is off).
  bool CaretRect(Rect& rect);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  void OnSelectableEnable() override;
  // Stops editing without onEndEdit: listeners may be tearing down.
  void OnSelectableDisable() override;
  void OnSelectableUpdate() override;

 private:
  void Set(const std::string& text, bool notify);
  // Inserts one typed character at the caret when the content type and limit allow it.
  bool Insert(char32_t c);
  bool Accepts(const std::u32string& chars, int position, char32_t c) const;
  std::u32string Filter(const std::u32string& chars) const;
  void ShowText();
  void EnsureCaret();
  float PrefixWidth(int fontSize) const;

  std::string m_text;
  Ref<Label> m_textComponent;
  Ref<Graphic> m_placeholder;
  Ref<InputFieldCaret> m_caretGraphic;
  bool m_focused = false;
  int m_caret = 0;
  float m_blinkStart = 0.f;
};

// The caret's bar, drawn on an object the input field adds under its text label. Takes no
// raycasts.
class InputFieldCaret : public Graphic {
 public:
  InputFieldCaret();
  InputField* field() const;

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;

 private:
  friend class InputField;
  Ref<InputField> m_field;
};

}  // namespace engine
