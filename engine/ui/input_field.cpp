/*
 * Keeps a line of text as an encoded string plus a caret counted in code points, and shows it
 * through a Label. An edit decodes the string, changes it and encodes it again, so m_caret must
 * stay within 0..length. Typed characters and strings set by code pass the same Accepts rule.
 * While focused, OnSelectableUpdate turns typed text and keys into edits, then refreshes the label
 * and notifies once. Editing starts in ActivateInputField and ends in DeactivateInputField, or
 * without an event on disable. The caret graphic asks CaretRect where to draw when it builds its
 * mesh.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/font_library.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_unicode.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Covers newline, tab and backspace (below 0x20) and delete (0x7f); refusing them keeps the text
// on one line.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7f; }

}  // namespace

Label* InputField::textComponent() const { return m_textComponent.Get(); }

void InputField::SetTextComponent(Label* label) {
  m_textComponent = label;
  if (label != nullptr) {
    label->supportRichText = false;
    // PrefixWidth measures with the same overflow mode; a wrapping label would put later
    // characters on lines the caret does not follow.
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
  }
  ShowText();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  m_placeholder = placeholder;
  ShowText();
}

// Judges c against the text before insertion, with position as the index it would take. A text
// already at characterLimit refuses it.
bool InputField::Accepts(const std::u32string& chars, int position, char32_t c) const {
  if (IsControl(c)) return false;
  if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) return false;
  if (contentType == ContentType::IntegerNumber) {
    // Nothing may go in front of a leading minus: a 5 typed at position 0 of "-3" would give
    // "5-3". A minus goes in only at position 0 of a text that has none there, so "3" can become
    // "-3".
    if (IsDigit(c)) return !(position == 0 && !chars.empty() && chars[0] == U'-');
    return c == U'-' && position == 0 && (chars.empty() || chars[0] != U'-');
  }
  return true;
}

// Replays the text as if typed at the end, so each character is judged against those already kept.
// As IntegerNumber, "1-2a3" becomes "123"; with a limit of 2 it becomes "12".
std::u32string InputField::Filter(const std::u32string& chars) const {
  std::u32string out;
  for (char32_t c : chars)
    if (Accepts(out, static_cast<int>(out.size()), c)) out.push_back(c);
  return out;
}

void InputField::Set(const std::string& text, bool notify) {
  const std::string filtered = TextUnicode::Encode(Filter(TextUnicode::Decode(text)));
  // Compares after filtering, so setting "12a" on an integer field showing "12" fires no event.
  if (filtered == m_text) return;
  m_text = filtered;
  const int length = static_cast<int>(TextUnicode::Decode(m_text).size());
  // Insert and Backspace use m_caret as an offset into the decoded text, so it must not stay past
  // a shorter text, and listeners should find it already valid.
  if (m_caret > length) m_caret = length;
  ShowText();
  if (notify) onValueChanged.Invoke(m_text);
}

void InputField::SetCaretPosition(int position) {
  const int length = static_cast<int>(TextUnicode::Decode(m_text).size());
  m_caret = Mathf::Clamp(position, 0, length);
  m_blinkStart = Time::unscaledTime();
}

void InputField::ShowText() {
  if (Label* label = m_textComponent.Get()) label->SetText(m_text);
  if (Graphic* placeholder = m_placeholder.Get()) placeholder->SetEnabled(m_text.empty());
}

// Changes only the text and caret. The caller refreshes the label and fires the event, so several
// characters typed in one frame give one onValueChanged.
bool InputField::Insert(char32_t c) {
  std::u32string chars = TextUnicode::Decode(m_text);
  if (!Accepts(chars, m_caret, c)) return false;
  chars.insert(chars.begin() + m_caret, c);
  m_text = TextUnicode::Encode(chars);
  ++m_caret;
  return true;
}

void InputField::ActivateInputField() {
  // A field already being edited returns here, so when both OnSelect and OnPointerDown arrive, the
  // second call does not move the caret to the end again.
  if (m_focused || !isActiveAndEnabled() || !IsInteractable()) return;
  m_focused = true;
  m_caret = static_cast<int>(TextUnicode::Decode(m_text).size());
  m_blinkStart = Time::unscaledTime();
  EnsureCaret();
}

void InputField::DeactivateInputField() {
  if (!m_focused) return;
  // Cleared before the event, so a listener that calls DeactivateInputField again returns early
  // and onEndEdit fires once.
  m_focused = false;
  onEndEdit.Invoke(m_text);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  // Pressing the field again after Return (it is still selected) edits it again.
  if (eventData.button == InputButton::Left) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  Selectable::OnDeselect(eventData);
  DeactivateInputField();
}

void InputField::OnSelectableEnable() { ShowText(); }

void InputField::OnSelectableDisable() { m_focused = false; }

void InputField::OnSelectableUpdate() {
  if (!m_focused) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  bool changed = false;
  bool moved = false;
  // Insert stands left of the || so that it runs for each character even after one has already
  // changed the text.
  for (char32_t c : TextUnicode::Decode(Input::TakeTypedText())) changed = Insert(c) || changed;
  // Keys apply after the typed text of the same frame, so a Backspace arriving with a typed x
  // removes that x.
  if (Input::GetKeyDown(Key::Backspace) && m_caret > 0) {
    std::u32string chars = TextUnicode::Decode(m_text);
    chars.erase(chars.begin() + (m_caret - 1));
    m_text = TextUnicode::Encode(chars);
    --m_caret;
    changed = true;
  }
  if (Input::GetKeyDown(Key::Left) && m_caret > 0) {
    --m_caret;
    moved = true;
  }
  if (Input::GetKeyDown(Key::Right) && m_caret < static_cast<int>(TextUnicode::Decode(m_text).size())) {
    ++m_caret;
    moved = true;
  }
  // Restarting the blink keeps the caret visible right after an edit or a move.
  if (changed || moved) m_blinkStart = Time::unscaledTime();
  if (changed) {
    ShowText();
    onValueChanged.Invoke(m_text);
  }
  // A listener may have ended the edit or switched the field off.
  if (!m_focused) return;
  if (Input::GetKeyDown(Key::Return)) {
    // onSubmit comes before onEndEdit. A listener that ends the edit itself makes the call below
    // do nothing.
    onSubmit.Invoke(m_text);
    DeactivateInputField();
  } else if (Input::GetKeyDown(Key::Escape)) {
    DeactivateInputField();
  }
}

// Builds the caret object on the first activation that has a label, and reuses it after that.
void InputField::EnsureCaret() {
  if (m_caretGraphic) return;
  Label* label = m_textComponent.Get();
  if (label == nullptr) return;
  GameObject* object = GameObject::Create("Caret", label->transform());
  object->SetLayer(label->gameObject()->layer());
  auto* rect = object->AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero size delta stretch the caret's rect over the whole
  // label.
  rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rect->SetSizeDelta({0.f, 0.f});
  rect->SetAnchoredPosition({0.f, 0.f});
  auto* caret = object->AddComponent<InputFieldCaret>();
  caret->m_field = this;
  m_caretGraphic = caret;
}

// Width of the text before the caret, measured with the label's font and style at the size given.
// The caller passes the size actually laid out, since best fit may differ from the label's
// fontSize.
float InputField::PrefixWidth(int fontSize) const {
  const Label* label = m_textComponent.Get();
  if (label == nullptr || m_caret == 0) return 0.f;
  const std::u32string chars = TextUnicode::Decode(m_text);
  TextSettings settings;
  settings.font = label->font ? label->font : FontLibrary::Default();
  settings.fontSize = fontSize;
  settings.fontStyle = label->fontStyle;
  settings.richText = false;
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  const std::u32string prefix = chars.substr(0, static_cast<size_t>(m_caret));
  return TextLayout::PreferredSize(TextUnicode::Encode(prefix), settings).x;
}

bool InputField::CaretRect(Rect& out) {
  if (!m_focused || !isActiveAndEnabled()) return false;
  if (caretBlinkRate > 0.f) {
    const float period = 1.f / caretBlinkRate;
    // Shown for the first half of each period. At a rate of 0.5 the period is 2 seconds: one
    // second on, one second off.
    if (std::fmod(Time::unscaledTime() - m_blinkStart, period) > period * 0.5f) return false;
  }
  Label* label = m_textComponent.Get();
  const RectTransform* rt = label != nullptr ? label->rectTransform() : nullptr;
  if (rt == nullptr) return false;
  const Rect r = rt->rect();
  const TextMesh& laidOut = label->mesh();
  const int size = laidOut.fontSizeUsed > 0 ? laidOut.fontSizeUsed : label->fontSize;
  // Box-local, as text is laid out: from the top-left, y down.
  float x = 0.f, top = 0.f, height = 0.f;
  // An empty text has no laid-out lines, so the other branch places the caret from the font's line
  // height and the label's alignment.
  if (!laidOut.lines.empty()) {
    const TextLine& line = laidOut.lines.front();
    x = line.x + PrefixWidth(size);
    top = line.top;
    height = line.height;
  } else {
    const std::shared_ptr<Font> font = label->font ? label->font : FontLibrary::Default();
    const FontMetrics metrics = font->LineMetrics(size);
    height = metrics.height > 0 ? static_cast<float>(metrics.height) : static_cast<float>(size) * 1.2f;
    const int anchor = static_cast<int>(label->alignment);
    // Anchors count row by row in threes: 4 gives column 1 and row 1, the centre; 6 gives column 0
    // and row 2, bottom left.
    const int column = anchor % 3, row = anchor / 3;
    x = column == 0 ? 0.f : (column == 1 ? r.width * 0.5f : r.width);
    top = row == 0 ? 0.f : (row == 1 ? (r.height - height) * 0.5f : r.height - height);
  }
  // Turns the y-down offset into the y-up local space and centres the bar on x. With yMax 20, top
  // 5 and height 10, the bar's lower edge is at 5.
  out = Rect{r.x + x - caretWidth * 0.5f, r.yMax() - top - height, caretWidth, height};
  return true;
}

InputFieldCaret::InputFieldCaret() { raycastTarget = false; }

InputField* InputFieldCaret::field() const { return m_field.Get(); }

void InputFieldCaret::OnPopulateMesh(UiMesh& mesh) {
  InputField* f = m_field.Get();
  Rect r;
  // Returning before AddQuad adds no bar, which is how the caret is hidden during the off half of
  // a blink.
  if (f == nullptr || !f->CaretRect(r)) return;
  const Label* label = f->textComponent();
  if (label == nullptr) return;
  // The caret's rect covers the label's; map through the world in case their pivots differ.
  const Vector3 lo = transform()->InverseTransformPoint(label->transform()->TransformPoint({r.xMin(), r.yMin(), 0.f}));
  const Vector3 hi = transform()->InverseTransformPoint(label->transform()->TransformPoint({r.xMax(), r.yMax(), 0.f}));
  mesh.AddQuad(Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, Rect{0.f, 0.f, 1.f, 1.f}, f->caretColor);
}

}  // namespace engine
