#include "tools/picture_check.h"

#include <array>
#include <cctype>

namespace baker {
namespace {

// Whether an element of `name` starts at `at` (just after its '<').
bool StartsElement(std::string_view svg, size_t at, std::string_view name) {
  if (svg.compare(at, name.size(), name) != 0) return false;
  size_t end = at + name.size();
  if (end >= svg.size()) return true;
  char next = svg[end];
  return std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/';
}

}  // namespace

bool DrawsWords(std::string_view svg) {
  static constexpr std::array<std::string_view, 3> kTextElements = {"text", "tspan", "textPath"};
  size_t at = 0;
  while ((at = svg.find('<', at)) != std::string_view::npos) {
    if (svg.compare(at, 4, "<!--") == 0) {
      size_t end = svg.find("-->", at + 4);
      if (end == std::string_view::npos) return false;
      at = end + 3;
      continue;
    }
    if (svg.compare(at, 9, "<![CDATA[") == 0) {
      size_t end = svg.find("]]>", at + 9);
      if (end == std::string_view::npos) return false;
      at = end + 3;
      continue;
    }
    ++at;
    // An element may carry a namespace prefix ("svg:text").
    size_t name = at;
    size_t colon = svg.find_first_of(":> \t\r\n/", at);
    if (colon != std::string_view::npos && svg[colon] == ':') name = colon + 1;
    for (std::string_view element : kTextElements) {
      if (StartsElement(svg, name, element)) return true;
    }
  }
  return false;
}

}  // namespace baker
