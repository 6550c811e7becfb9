#pragma once

#include <memory>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {

// Text in its rect: a font (null: FontLibrary::Default(), which follows the language),
// a size in canvas pixels, alignment, wrapping, best fit, line spacing, colour and rich
// text (<color>, <b>, <i>, <size>, <sprite name="...">; see RichText). Inline sprites are
// found by the label's resolver, else the one set for every label. Lines break by the
// rules of the label's language: its own when set, else its font's, else the font
// library's current language (the game's).
//
// The laid-out text is kept and rebuilt only when the text, a setting or the rect size
// changes; SetNumber skips even the formatting when the number is unchanged. A font or
// resolver that changes behind the label's back (a new language) needs Refresh().
class Label : public Graphic, public ILayoutElement {
 public:
  Label();
  ~Label() override;

  std::shared_ptr<Font> font;
  // The language of the text shown ("Thai", "Korean"); empty: as above.
  std::string language;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  float lineSpacing = 1.f;
  // Null: the resolver set with SetDefaultSpriteResolver.
  SpriteResolver spriteResolver;

  const std::string& text() const { return m_text; }
  void SetText(std::string text);
  // Shows a whole number; does nothing when it is already showing that number.
  void SetNumber(int number);

  // Resolves inline sprites of labels that have no resolver of their own.
  static void SetDefaultSpriteResolver(SpriteResolver resolver);
  // Forgets the laid-out text so that the next draw lays it out again.
  void Refresh() {
    m_meshValid = false;
    m_preferredValid = false;
  }

  // The text laid out in the current rect.
  const TextMesh& mesh();
  // Width and height the text would like, at fontSize, wrapped at the current width.
  Vector2 preferredSize() const;
  // The largest size in [minSize, maxSize] at which the text fits a box of the rect's width
  // and `height` as best fit judges it, with `wrap` in place of horizontalOverflow; 0 when
  // none does.
  int LargestFittingSize(int minSize, int maxSize, HorizontalWrapMode wrap, float height) const;

  // ILayoutElement: the preferred size, worked out when asked and kept.
  float minWidth() const override { return 0.f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.f; }
  float minHeight() const override { return 0.f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.f; }
  int layoutPriority() const override { return 0; }

  void DrawGraphic(const UiDrawContext& context) override;

 private:
  TextSettings Settings(float width, float height) const;
  struct Key {
    uint64_t textVersion = 0;
    const Font* font = nullptr;
    std::string language;  // the one in effect
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 0, maxSize = 0;
    float lineSpacing = 1.f;
    Color color;
    float width = 0.f, height = 0.f;
    uint64_t resolverGeneration = 0;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(float width, float height) const;

  std::string m_text;
  uint64_t m_textVersion = 1;
  std::optional<int> m_number;
  TextMesh m_mesh;
  Key m_meshKey;
  bool m_meshValid = false;
  mutable Vector2 m_preferred;
  mutable Key m_preferredKey;
  mutable bool m_preferredValid = false;
  UiMesh m_quad;
};

}  // namespace engine
