#pragma once

#include <vector>

#include "tools/picture.h"

namespace baker {

// The most set members a set picture shows; the row has room for no more.
constexpr int kMostSetMembersShown = 5;

// Lays the thumbnails of a set's items in a centred row over a set picture drawn from the
// `collection_set` template at any size (the row where that template puts its badges),
// shrunk to fit. Thumbnails after the fifth are left out.
void PlaceSetMembers(Picture& setPicture, const std::vector<const Picture*>& thumbnails);

// `source` resampled to `width` × `height` by averaging the pixels each target pixel covers
// (alpha-weighted, so that transparent edges do not darken).
Picture Shrunk(const Picture& source, int width, int height);

}  // namespace baker
