#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/art_colour.h"

namespace baker {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// How the placeholder art of one category looks (a row of content/art/styles.tsv).
struct ArtStyle {
  std::string glyph;
  ArtColour fill{0.93, 0.93, 0.93};
  ArtColour ink{0.54, 0.54, 0.54};
  PixelSize picture{256, 256};
  PixelSize thumbnail{160, 160};
  std::string pictureTemplate = "item_picture";
  std::string thumbnailTemplate = "item_thumbnail";
  std::string emptyTemplate = "empty_item";
};

// The art sources of content/art: the style table, SVG templates with ${name} fields, glyphs
// (small SVG drawings in a 100 × 100 box, ink in currentColor) and hand-made SVG files that
// mirror package paths ("CosmeticsRes/hair_f/hair_f_580.svg") and replace the placeholder.
class ArtLibrary {
 public:
  // Nullopt (with an error) when styles.tsv cannot be read; bad rows and unreadable SVG
  // files are left out with a warning.
  static std::optional<ArtLibrary> Load(const std::filesystem::path& folder);

  // The style of a category by enumeration name; a default look (and one warning) without a row.
  const ArtStyle& StyleFor(std::string_view category) const;
  // The markup inside a glyph's <svg> element; empty when there is no such glyph.
  const std::string& Glyph(const std::string& name) const;
  bool HasGlyph(const std::string& name) const { return m_glyphs.count(name) > 0; }
  // The template `name` with every ${field} replaced; unknown fields become empty with one
  // warning. Nullopt (with a warning) when there is no such template.
  std::optional<std::string> Expand(const std::string& name, const std::map<std::string, std::string>& fields) const;
  // A hand-made SVG at a package path without extension ("CategoriesIcons/hat"); marks it used.
  const std::string* Override(const std::string& packagePath) const;
  // Gives a package path a drawing that lives elsewhere (the doll's body for the skin
  // items), read from `source`; a file of its own under art/ wins.
  void AddDefaultDrawing(const std::string& packagePath, const std::string& svg, const std::filesystem::path& source);
  // The file a package path's hand-made drawing comes from, for messages.
  std::filesystem::path SourceFile(const std::string& packagePath) const;
  // Hand-made SVG files that no picture of the bake used, as paths below the art folder.
  std::set<std::string> UnusedOverrides() const;
  // Package paths (without extension) of the SVG files outside the catalogue's picture
  // folders: free pictures baked at their own size.
  std::vector<std::string> FreePictures() const;
  // JSON files to copy as they are (sprite sidecars, data assets): package path to source.
  const std::map<std::string, std::filesystem::path>& DataFiles() const { return m_dataFiles; }
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  std::map<std::string, ArtStyle> m_styles;
  std::map<std::string, std::string> m_templates;
  std::map<std::string, std::string> m_glyphs;
  std::map<std::string, std::string> m_overrides;
  std::map<std::string, std::filesystem::path> m_defaultSources;  // drawings that live outside art/
  std::map<std::string, std::filesystem::path> m_dataFiles;
  ArtStyle m_defaultStyle;
  mutable std::set<std::string> m_used;
  mutable std::set<std::string> m_warned;
};

// XML text with &, <, >, " and ' escaped.
std::string EscapeXml(std::string_view text);

}  // namespace baker
