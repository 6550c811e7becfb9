#pragma once

#include <optional>
#include <string>

#include "tools/art_library.h"
#include "tools/picture.h"
#include "tools/placeholder_art.h"

namespace baker {

// How a drawing sits on its thumbnail card.
enum class ThumbnailFit {
  Contain,  // a cut-out (a hat, a sofa): cropped to what it draws, fitted with a margin
  Cover,    // a scene (a room): fills the card and is cut to its rounded shape
};

// A drawing opaque over nearly all of its canvas is a scene; anything else is a cut-out.
ThumbnailFit FitOf(const Picture& probe);

// The item's drawing on its category's card, exactly `size` whatever the drawing's own
// size: the mini-game packs thumbnails on one grid and the inventory shows them in cells
// of one size. Nullopt with `error` set when the drawing cannot be drawn or draws nothing.
std::optional<Picture> FrameThumbnail(const ArtLibrary& library, const ItemCard& item, const std::string& drawing,
                                      PixelSize size, std::string& error);

// The thumbnail an item's hand-made art gives: its own thumbnail drawing
// ("CosmeticsThumbnailRes/<path>/<filename>"), else its picture ("CosmeticsRes/<path>/
// <filename>"), framed on its card. Nullopt when the item has no
// hand-made art, or (with a warning naming the file) when it cannot be drawn; the caller
// then draws the placeholder card.
std::optional<Picture> HandMadeThumbnail(const ArtLibrary& library, const ItemCard& item,
                                         const std::string& categoryPath, PixelSize size);

}  // namespace baker
