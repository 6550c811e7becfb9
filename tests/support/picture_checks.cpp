#include "tests/support/picture_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/render/font_library.h"
#include "engine/render/rich_text.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace picture {

namespace {

Region Clip(Region region, int width, int height) {
  const int left = std::max(0, region.x);
  const int bottom = std::max(0, region.y);
  const int right = std::min(width, region.x + region.width);
  const int top = std::min(height, region.y + region.height);
  return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

int Distance(engine::Color32 a, engine::Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

std::string Describe(Region region) {
  return std::to_string(region.width) + "x" + std::to_string(region.height) + " at (" + std::to_string(region.x) + ", " +
         std::to_string(region.y) + ")";
}

std::string NameOf(const engine::GameObject* object) {
  if (object == nullptr) return "(no object)";
  std::string path = object->name();
  for (const engine::Transform* parent = object->transform()->parent(); parent != nullptr; parent = parent->parent())
    path = parent->gameObject()->name() + "/" + path;
  return path;
}

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(c));
  return text;
}

bool LooksLikeKey(const std::string& text) {
  if (text.find('_') == std::string::npos) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

Region RegionOf(const engine::GameObject* object, int screenWidth, int screenHeight) {
  const auto* rect = object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr) return {};
  engine::Camera* camera = nullptr;
  if (auto* canvas = object->GetComponentInParent<engine::Canvas>()) camera = canvas->rootCanvas()->eventCamera();
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
  for (const engine::Vector3& corner : corners) {
    const engine::Vector2 point = engine::RectTransform::WorldToScreenPoint(camera, corner);
    left = std::min(left, point.x);
    right = std::max(right, point.x);
    bottom = std::min(bottom, point.y);
    top = std::max(top, point.y);
  }
  const int x = static_cast<int>(std::floor(left));
  const int y = static_cast<int>(std::floor(bottom));
  return Clip({x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(top)) - y}, screenWidth,
              screenHeight);
}

Region Whole(const engine::Texture2D& picture) { return {0, 0, picture.width(), picture.height()}; }

::testing::AssertionResult NotFlat(const engine::Texture2D& picture, Region region, int tolerance) {
  region = Clip(region, picture.width(), picture.height());
  if (region.empty()) return ::testing::AssertionFailure() << "the region is empty or off the picture";
  const engine::Color32 first = picture.GetPixel32(region.x, region.y);
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x)
      if (Distance(picture.GetPixel32(x, y), first) > tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the region " << Describe(region) << " is one flat colour (" << int(first.r)
                                       << ", " << int(first.g) << ", " << int(first.b) << ", " << int(first.a) << ")";
}

::testing::AssertionResult Shows(const engine::Texture2D& picture, const engine::GameObject* object) {
  if (object == nullptr) return ::testing::AssertionFailure() << "there is no such object";
  if (!object->activeInHierarchy()) return ::testing::AssertionFailure() << NameOf(object) << " is not active";
  const Region region = RegionOf(object, picture.width(), picture.height());
  ::testing::AssertionResult result = NotFlat(picture, region);
  if (!result) return ::testing::AssertionFailure() << NameOf(object) << " is not drawn: " << result.message();
  return result;
}

::testing::AssertionResult Differ(const engine::Texture2D& a, const engine::Texture2D& b, Region region, int minPixels,
                                  int tolerance) {
  if (a.width() != b.width() || a.height() != b.height()) return ::testing::AssertionSuccess() << "the sizes differ";
  region = Clip(region, a.width(), a.height());
  int differing = 0;
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x)
      if (Distance(a.GetPixel32(x, y), b.GetPixel32(x, y)) > tolerance && ++differing >= minPixels)
        return ::testing::AssertionSuccess() << "at least " << minPixels << " pixels of " << Describe(region) << " differ";
  return ::testing::AssertionFailure() << "only " << differing << " pixels of " << Describe(region) << " differ (wanted "
                                       << minPixels << ")";
}

::testing::AssertionResult Same(const engine::Texture2D& a, const engine::Texture2D& b, Region region, int tolerance) {
  ::testing::AssertionResult differ = Differ(a, b, region, 1, tolerance);
  if (differ) return ::testing::AssertionFailure() << "the pictures differ in " << Describe(region);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Fits(engine::Label* label) {
  if (label == nullptr) return ::testing::AssertionFailure() << "there is no such label";
  const std::string who = NameOf(label->gameObject()) + " (\"" + label->text() + "\")";
  const engine::Rect box = label->rectTransform()->rect();
  const engine::TextMesh& mesh = label->mesh();
  if (mesh.truncated) return ::testing::AssertionFailure() << who << " drops lines below its " << box.height << "-high box";
  for (size_t i = 0; i < mesh.lines.size(); ++i) {
    const engine::TextLine& line = mesh.lines[i];
    if (line.width > box.width + 1.f)
      return ::testing::AssertionFailure() << who << ": the line \"" << line.text << "\" is " << line.width
                                           << " wide in a box of " << box.width;
    // A single line may be taller than its box (the line height of tall scripts is about
    // twice their size, their letters are not); more lines must stay inside it.
    if (mesh.lines.size() > 1 && (line.top < -1.f || line.top + line.height > box.height + 1.f))
      return ::testing::AssertionFailure() << who << ": the line \"" << line.text << "\" runs out of its "
                                           << box.height << "-high box";
  }
  const std::shared_ptr<engine::Font> font = label->font ? label->font : engine::FontLibrary::Default();
  for (const engine::TextSpan& span : engine::RichText::Spans(label->text(), label->supportRichText)) {
    const engine::FontStyle style = engine::MakeFontStyle(span.bold || engine::HasBold(label->fontStyle),
                                                          span.italic || engine::HasItalic(label->fontStyle));
    for (char32_t c : engine::TextUnicode::Decode(span.text)) {
      if (c < 0x20 || c == ' ' || c == 0x200B) continue;
      if (font == nullptr || font->FaceFor(c, style).face == nullptr)
        return ::testing::AssertionFailure() << who << " has no glyph for " << CodePoint(c);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Localized(const engine::Label* label) {
  if (label == nullptr) return ::testing::AssertionFailure() << "there is no such label";
  if (LooksLikeKey(label->text()))
    return ::testing::AssertionFailure() << NameOf(label->gameObject()) << " shows its key " << label->text();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EveryLabelFits(const engine::GameObject* root) {
  if (root == nullptr) return ::testing::AssertionFailure() << "there is no such object";
  for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(false)) {
    if (::testing::AssertionResult fits = Fits(label); !fits) return fits;
    if (::testing::AssertionResult localized = Localized(label); !localized) return localized;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace picture
