#pragma once

#include <string>
#include <string_view>
#include <vector>

// Fills "{0}", "{1}"... with the arguments; "{{" and "}}" stand for single braces, and
// "{0,5}" / "{0,-5}" pad to a width on the left / right (a ":format" part is accepted and
// ignored, as the arguments are already text). A bad format (a lone brace, an index past
// the arguments, a broken item) logs a warning and answers the format unchanged.
std::string StringFormat(std::string_view format, const std::vector<std::string>& args);
