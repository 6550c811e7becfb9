#pragma once

#include <string_view>

namespace baker {

// Whether an SVG document draws words: a <text>, <tspan> or <textPath> element outside
// comments and character data. The screens put captions over pictures as localized labels,
// so no picture of the package may carry words of its own.
bool DrawsWords(std::string_view svg);

}  // namespace baker
