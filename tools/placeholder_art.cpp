#include "tools/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace baker {
namespace {

using Fields = std::map<std::string, std::string>;

const ArtColour kWhite{1, 1, 1};
const ArtColour kBlack{0, 0, 0};
const ArtColour kNeutralFill{0.98, 0.98, 0.98};
const ArtColour kNeutralInk{0.60, 0.60, 0.62};
const ArtColour kEmptyFill{0.95, 0.95, 0.97};
const ArtColour kEmptyInk{0.68, 0.70, 0.75};

// At most one decimal and no trailing zero: 2.04 gives "2" and -1.5 gives "-1.5". A value that
// rounds to zero loses its sign, so -0.04 gives "0".
std::string Number(double value) {
  long rounded = std::lround(std::fabs(value) * 10.0);
  std::string text = (value < 0 && rounded != 0 ? "-" : "") + std::to_string(rounded / 10);
  if (rounded % 10 != 0) text += "." + std::to_string(rounded % 10);
  return text;
}

// Text of exactly `most` characters is returned as it is. Longer text keeps that many and gains an
// ellipsis: "abcd" with 3 gives "abc…".
std::string Shorten(const std::string& text, size_t most) {
  // Counts UTF-8 characters, never cutting one in two.
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so the counter moves only on the first byte
    // of each.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > most) {
      return text.substr(0, i) + "\u2026";
    }
  }
  return text;
}

}  // namespace

Fields CardFields(PixelSize size, const ArtColour& fill, const ArtColour& ink) {
  double shorter = std::min(size.width, size.height);
  double stroke = std::max(1.5, shorter / 48.0);
  // Half the stroke plus a margin keeps an outline drawn on the card's edge inside the picture.
  // For 96 × 96 the stroke is 2, the inset 1 + 1.5 = 2.5 and the card 91 wide.
  double inset = stroke / 2.0 + std::max(1.0, shorter / 64.0);
  return {{"width", std::to_string(size.width)},
          {"height", std::to_string(size.height)},
          {"radius", Number(shorter * 0.16)},
          {"stroke", Number(stroke)},
          {"dash", Number(stroke * 3) + " " + Number(stroke * 2)},
          {"card_x", Number(inset)},
          {"card_y", Number(inset)},
          {"card_width", Number(size.width - 2 * inset)},
          {"card_height", Number(size.height - 2 * inset)},
          {"fill", fill.ToHex()},
          {"fill_light", fill.MixedWith(kWhite, 0.55).ToHex()},
          {"fill_dark", fill.MixedWith(ink, 0.25).ToHex()},
          {"ink", ink.ToHex()},
          {"ink_dark", ink.MixedWith(kBlack, 0.35).ToHex()}};
}

// Tests empty before neutral, as ItemCardSvg does; the two must agree. The variant's hue shift is
// not applied here.
CardColours ThumbnailCardColours(const ArtLibrary& library, const ItemCard& item) {
  if (IsEmptySlotName(item.filename)) return {kEmptyFill, kEmptyInk};
  if (item.neutral) return {kNeutralFill, kNeutralInk};
  const ArtStyle& style = library.StyleFor(item.category);
  return {style.fill.MixedWith(kWhite, 0.3), style.ink};
}

std::string ItemGlyphName(const ArtLibrary& library, const std::string& filename, const std::string& category) {
  // Looked up before the empty test, so an empty-slot item can still have a glyph of its own.
  if (library.HasGlyph(filename)) return filename;
  if (IsEmptySlotName(filename)) return "empty";
  return library.StyleFor(category).glyph;
}

std::optional<std::string> ItemCardSvg(const ArtLibrary& library, const ItemCard& item, bool thumbnail, PixelSize size) {
  const ArtStyle& style = library.StyleFor(item.category);
  bool empty = IsEmptySlotName(item.filename);
  // Five steps from -12 to 12: variant 0 gives -12, variant 2 gives 0, and variant 5 starts over
  // at -12. Fill and ink shift together so that they still match.
  ArtColour fill = style.fill.HueShifted(((item.variant % 5) - 2) * 6.0);
  ArtColour ink = style.ink.HueShifted(((item.variant % 5) - 2) * 6.0);
  if (empty) {
    fill = kEmptyFill;
    ink = kEmptyInk;
  } else if (item.neutral) {
    fill = kNeutralFill;
    ink = kNeutralInk;
  }
  Fields fields = CardFields(size, fill, ink);
  fields["glyph"] = library.Glyph(ItemGlyphName(library, item.filename, item.category));
  fields["label"] = "#" + std::to_string(item.id);
  fields["caption"] = EscapeXml(Shorten(item.caption, thumbnail ? 14 : 16));
  // Empty wins over thumbnail, so an empty slot uses one template for both of its pictures.
  const std::string& name = empty ? style.emptyTemplate : thumbnail ? style.thumbnailTemplate : style.pictureTemplate;
  return library.Expand(name, fields);
}

std::optional<std::string> CategoryIconSvg(const ArtLibrary& library, const std::string& category, PixelSize size) {
  const ArtStyle& style = library.StyleFor(category);
  Fields fields = CardFields(size, style.fill, style.ink);
  fields["glyph"] = library.Glyph(style.glyph);
  return library.Expand("category_icon", fields);
}

std::optional<std::string> CollectionSetSvg(const ArtLibrary& library, const std::vector<SetMember>& members,
                                            PixelSize size) {
  const ArtStyle& first = library.StyleFor(members.empty() ? std::string() : members.front().category);
  Fields fields = CardFields(size, first.fill.MixedWith(kWhite, 0.3), first.ink);

  // Up to five badges in a 500 × 100 box, centred; the template places the box.
  constexpr size_t kMost = 5;
  size_t count = std::min(members.size(), kMost);
  std::string badges;
  double start = 250.0 - 50.0 * static_cast<double>(count);
  for (size_t i = 0; i < count; ++i) {
    if (members[i].covered) continue;
    const ArtStyle& style = library.StyleFor(members[i].category);
    double cx = start + 50.0 + 100.0 * static_cast<double>(i);
    badges += "<circle cx=\"" + Number(cx) + "\" cy=\"50\" r=\"44\" fill=\"" + style.fill.ToHex() +
              "\" stroke=\"#FFFFFF\" stroke-width=\"5\"/>";
    badges += "<svg x=\"" + Number(cx - 28) + "\" y=\"22\" width=\"56\" height=\"56\" viewBox=\"0 0 100 100\" color=\"" +
              style.ink.ToHex() + "\" fill=\"currentColor\">" + library.Glyph(members[i].glyph) + "</svg>";
  }
  fields["members"] = badges;
  return library.Expand("collection_set", fields);
}

}  // namespace baker
