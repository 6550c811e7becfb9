#include "engine/ui/label.h"

#include <string>
#include <utility>

#include "engine/render/font_library.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

SpriteResolver& DefaultResolver() {
  static SpriteResolver resolver;
  return resolver;
}

// Part of each Key, so raising it makes every label lay out again when next asked, without keeping
// a list of labels.
uint64_t g_resolverGeneration = 1;

}  // namespace

Label::Label() = default;
Label::~Label() = default;

void Label::SetText(std::string text) {
  // Cleared even when the text is equal, since m_number may only hold a number that SetNumber put
  // there.
  m_number.reset();
  if (text == m_text) return;
  m_text = std::move(text);
  ++m_textVersion;
}

void Label::SetNumber(int number) {
  if (m_number && *m_number == number) return;
  SetText(std::to_string(number));
  // Must follow SetText, which resets m_number; set earlier, it would be lost and the shortcut
  // above would not work.
  m_number = number;
}

void Label::SetDefaultSpriteResolver(SpriteResolver resolver) {
  DefaultResolver() = std::move(resolver);
  ++g_resolverGeneration;
}

Label::Key Label::MakeKey(float width, float height) const {
  Key key;
  key.textVersion = m_textVersion;
  const std::shared_ptr<Font> shown = font ? font : FontLibrary::Default();
  key.font = shown.get();
  key.language = !language.empty()                ? language
                 : !shown->language().empty()      ? shown->language()
                                                   : FontLibrary::language();
  key.fontSize = fontSize;
  key.fontStyle = fontStyle;
  key.richText = supportRichText;
  key.alignment = alignment;
  key.horizontal = horizontalOverflow;
  key.vertical = verticalOverflow;
  key.bestFit = resizeTextForBestFit;
  key.minSize = resizeTextMinSize;
  key.maxSize = resizeTextMaxSize;
  key.lineSpacing = lineSpacing;
  key.color = color;
  key.width = width;
  key.height = height;
  key.resolverGeneration = g_resolverGeneration;
  return key;
}

TextSettings Label::Settings(float width, float height) const {
  TextSettings settings;
  settings.font = font ? font : FontLibrary::Default();
  settings.language = language;
  settings.fontSize = fontSize;
  settings.fontStyle = fontStyle;
  settings.color = color;
  settings.richText = supportRichText;
  settings.alignment = alignment;
  settings.horizontalOverflow = horizontalOverflow;
  settings.verticalOverflow = verticalOverflow;
  settings.bestFit = resizeTextForBestFit;
  settings.bestFitMinSize = resizeTextMinSize;
  settings.bestFitMaxSize = resizeTextMaxSize;
  settings.lineSpacing = lineSpacing;
  settings.width = width;
  settings.height = height;
  settings.spriteResolver = spriteResolver ? spriteResolver : DefaultResolver();
  return settings;
}

const TextMesh& Label::mesh() {
  const RectTransform* rt = rectTransform();
  const Rect r = rt != nullptr ? rt->rect() : Rect{};
  const Key key = MakeKey(r.width, r.height);
  if (m_meshValid && key == m_meshKey) return m_mesh;
  // An empty text gives a mesh with no lines, which InputField::CaretRect relies on to choose its
  // own placement.
  m_mesh = m_text.empty() ? TextMesh{} : TextLayout::Build(m_text, Settings(r.width, r.height));
  m_meshKey = key;
  m_meshValid = true;
  return m_mesh;
}

Vector2 Label::preferredSize() const {
  const RectTransform* rt = rectTransform();
  const float width = rt != nullptr ? rt->rect().width : 0.f;
  // Height is passed as 0 here and to Settings, so a rect that only grows taller keeps the stored
  // size.
  Key key = MakeKey(width, 0.f);
  // Colour does not move text.
  key.color = Color{};
  if (m_preferredValid && key == m_preferredKey) return m_preferred;
  m_preferred = m_text.empty() ? Vector2{} : TextLayout::PreferredSize(m_text, Settings(width, 0.f));
  m_preferredKey = key;
  m_preferredValid = true;
  return m_preferred;
}

int Label::LargestFittingSize(int minSize, int maxSize, HorizontalWrapMode wrap, float height) const {
  const RectTransform* rt = rectTransform();
  TextSettings settings = Settings(rt != nullptr ? rt->rect().width : 0.f, height);
  settings.horizontalOverflow = wrap;
  settings.bestFitMinSize = minSize;
  settings.bestFitMaxSize = maxSize;
  return TextLayout::LargestFittingSize(m_text, settings);
}

float Label::preferredWidth() const { return preferredSize().x; }
float Label::preferredHeight() const { return preferredSize().y; }

void Label::DrawGraphic(const UiDrawContext& context) {
  const RectTransform* rt = rectTransform();
  if (rt == nullptr || m_text.empty()) return;
  const Rect r = rt->rect();
  const TextMesh& laidOut = mesh();
  for (const TextQuad& quad : laidOut.quads) {
    if (!quad.texture) continue;
    // Quads are laid out from the box's top-left with y down; the rect's local space has y up.
    const float top = r.yMax() - quad.rect.y;
    // Quads can have different textures, so each is drawn by itself, reusing m_quad as scratch
    // space.
    m_quad.Clear();
    // AddQuad gets the lower edge: with yMax 20, a quad at y 5 and 10 high spans 5 to 15 in local
    // space.
    m_quad.AddQuad(Rect{r.x + quad.rect.x, top - quad.rect.height, quad.rect.width, quad.rect.height}, quad.uv,
                   quad.color);
    DrawMesh(context, quad.texture.get(), m_quad);
  }
}

}  // namespace engine
