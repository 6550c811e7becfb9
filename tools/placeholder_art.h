#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/art_library.h"

namespace baker {

// What the placeholder card of one catalogue item shows.
struct ItemCard {
  int id = 0;
  std::string filename;
  std::string caption;   // the shown name
  std::string category;  // enumeration name, picks the style
  int variant = 0;       // position among the category's items; shifts the card's hue a little
  // The game multiplies the item's own colour into its pictures: draw it in greys.
  bool neutral = false;
};

// The member of a collection as its set picture shows it.
struct SetMember {
  std::string category;
  std::string glyph;
  bool covered = false;  // the member's thumbnail is laid over its place: no badge is drawn
};

// SVG documents drawn from the templates of `library`. Nullopt (with a warning from the
// library) when the template is missing.
std::optional<std::string> ItemCardSvg(const ArtLibrary& library, const ItemCard& item, bool thumbnail, PixelSize size);
std::optional<std::string> CategoryIconSvg(const ArtLibrary& library, const std::string& category, PixelSize size);
// A set picture: the `collection_set` card, with a badge for each of its first members
// that has no thumbnail to lay over its place. It carries no words: the shop shows the set's
// name as a localized label.
std::optional<std::string> CollectionSetSvg(const ArtLibrary& library, const std::vector<SetMember>& members,
                                            PixelSize size);

// Empty-slot items are the ones whose file name starts with the digit 0.
inline bool IsEmptySlotName(const std::string& filename) { return !filename.empty() && filename[0] == '0'; }

// The geometry and colours every card template can use (${width}, ${radius}, ${fill_light}
// and the rest; see content/README.md), in pixels of a picture of `size`.
std::map<std::string, std::string> CardFields(PixelSize size, const ArtColour& fill, const ArtColour& ink);

// The colours of the card an item's thumbnail sits on: its category's, or greys for an item
// the game tints with its own colour, so that the tint shows true.
struct CardColours {
  ArtColour fill;
  ArtColour ink;
};
CardColours ThumbnailCardColours(const ArtLibrary& library, const ItemCard& item);

// The glyph an item shows: one named after its file name, else its category's.
std::string ItemGlyphName(const ArtLibrary& library, const std::string& filename, const std::string& category);

}  // namespace baker
