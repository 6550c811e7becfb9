#include "tools/art_library.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "tools/catalogue_schema.h"
#include "tools/tsv_table.h"

namespace baker {
namespace {

// Both numbers must fill their side of the first 'x' completely, which is why the end pointers are
// compared: "256x160" gives 256 by 160, while "12x34x5" fails because the second number stops at
// the next 'x'. Spaces and a capital 'X' fail too.
std::optional<PixelSize> ParseSize(std::string_view text) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  PixelSize size;
  auto w = std::from_chars(text.data(), text.data() + x, size.width);
  auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), size.height);
  if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  if (size.width <= 0 || size.height <= 0 || size.width > 4096 || size.height > 4096) return std::nullopt;
  return size;
}

// An absent column and a row that ends early both read as empty text, so callers need no separate
// test for either.
std::string Field(const TsvTable& table, const TsvRow& row, const std::string& column) {
  int at = table.ColumnIndex(column);
  if (at < 0 || static_cast<size_t>(at) >= row.fields.size()) return {};
  return row.fields[static_cast<size_t>(at)];
}

// The markup between a document's <svg ...> start tag and its last </svg>.
std::optional<std::string> InnerMarkup(const std::string& svg) {
  size_t start = svg.find("<svg");
  if (start == std::string::npos) return std::nullopt;
  size_t open = svg.find('>', start);
  size_t close = svg.rfind("</svg>");
  // A self-closed <svg/> has no end tag and is refused here. For "<svg a><g/></svg>", open is 6
  // and close is 11, so the four characters from 7, "<g/>", are returned.
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  return svg.substr(open + 1, close - open - 1);
}

std::string Generic(const std::filesystem::path& path) { return path.generic_string(); }

void LoadStyles(const TsvTable& table, std::map<std::string, ArtStyle>& styles) {
  auto where = [&](int line) { return table.file.string() + ":" + std::to_string(line) + ": "; };
  for (const auto& row : table.rows) {
    std::string category = Field(table, row, "category");
    ArtStyle style;
    style.glyph = Field(table, row, "glyph");
    auto fill = ArtColour::FromHex(Field(table, row, "fill"));
    auto ink = ArtColour::FromHex(Field(table, row, "ink"));
    auto picture = ParseSize(Field(table, row, "picture"));
    auto thumbnail = ParseSize(Field(table, row, "thumbnail"));
    std::string problem;
    // The first problem found is the one reported, and the optionals are dereferenced only after
    // all these tests pass. When a category repeats, its first good row wins, since a skipped row
    // never enters the map.
    if (!CosmeticCategoriesEnum().ValueOf(category)) {
      problem = "unknown category '" + category + "'";
    } else if (styles.count(category)) {
      problem = "category '" + category + "' already has a style";
    } else if (!fill || !ink) {
      problem = "fill and ink must be colours written #RRGGBB";
    } else if (!picture || !thumbnail) {
      problem = "picture and thumbnail must be sizes written WIDTHxHEIGHT";
    }
    if (!problem.empty()) {
      engine::Debug::LogWarning(where(row.line) + "row skipped: " + problem);
      continue;
    }
    style.fill = *fill;
    style.ink = *ink;
    style.picture = *picture;
    style.thumbnail = *thumbnail;
    // An empty template field leaves the default name from ArtStyle in place.
    if (auto name = Field(table, row, "picture_template"); !name.empty()) style.pictureTemplate = name;
    if (auto name = Field(table, row, "thumbnail_template"); !name.empty()) style.thumbnailTemplate = name;
    if (auto name = Field(table, row, "empty_template"); !name.empty()) style.emptyTemplate = name;
    styles.emplace(category, std::move(style));
  }
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each input character is looked at once, so the '&' of an entity just written is not escaped
  // again. Text that is already escaped does change: "&lt;" becomes "&amp;lt;".
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<ArtLibrary> ArtLibrary::Load(const std::filesystem::path& folder) {
  auto styles = ReadTsvFile(folder / "styles.tsv");
  if (!styles) return std::nullopt;

  ArtLibrary library;
  library.m_folder = folder;
  LoadStyles(*styles, library.m_styles);

  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::string first = Generic(*it->path().lexically_relative(folder).begin());
    if (first == "doll") continue;  // design guides for artists, not package content
    if (it->path().extension() == ".svg") {
      files.push_back(it->path());
    } else if (it->path().extension() == ".json" && first != "templates" && first != "glyphs") {
      // Data files keep their extension in the key, whereas override keys drop it.
      library.m_dataFiles[Generic(it->path().lexically_relative(folder))] = it->path();
    }
  }
  // Directory order is unspecified. Templates and glyphs are keyed by stem alone, so files in
  // different subfolders can share a key and the last one in sorted order wins; sorting makes that
  // choice repeatable.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto text = engine::File::ReadAllText(file);
    if (!text) continue;
    std::filesystem::path relative = file.lexically_relative(folder);
    std::string first = Generic(*relative.begin());
    std::string stem = file.stem().string();
    if (first == "templates") {
      library.m_templates[stem] = std::move(*text);
    } else if (first == "glyphs") {
      if (auto inner = InnerMarkup(*text)) {
        library.m_glyphs[stem] = std::move(*inner);
      } else {
        engine::Debug::LogWarning(file.string() + ": glyph skipped: no <svg> element");
      }
    } else {
      // replace_extension strips ".svg" from the relative path itself, giving keys such as
      // "CategoriesIcons/hat" that match what Override is asked for.
      library.m_overrides[Generic(relative.replace_extension())] = std::move(*text);
    }
  }
  return library;
}

std::vector<std::string> ArtLibrary::FreePictures() const {
  static const std::set<std::string> catalogueFolders = {"CosmeticsRes", "CosmeticsThumbnailRes", "CategoriesIcons",
                                                         "CollectionThumbnailRes"};
  std::vector<std::string> out;
  for (const auto& [path, text] : m_overrides) {
    // A path without '/' makes find return npos, so the whole name is compared and a drawing at
    // the top of the folder counts as free.
    if (!catalogueFolders.count(path.substr(0, path.find('/')))) out.push_back(path);
  }
  return out;
}

const ArtStyle& ArtLibrary::StyleFor(std::string_view category) const {
  auto it = m_styles.find(std::string(category));
  if (it != m_styles.end()) return it->second;
  // insert reports true only the first time, which limits the warning to one per category. The
  // "style:", "template:" and "field:" prefixes keep the three kinds of warning apart in the
  // shared set.
  if (m_warned.insert("style:" + std::string(category)).second) {
    engine::Debug::LogWarning((m_folder / "styles.tsv").string() + ": no style for category '" +
                              std::string(category) + "'; it gets plain grey cards");
  }
  return m_defaultStyle;
}

const std::string& ArtLibrary::Glyph(const std::string& name) const {
  // The method returns a reference, so a missing glyph needs an empty string that outlives the
  // call.
  static const std::string none;
  auto it = m_glyphs.find(name);
  return it == m_glyphs.end() ? none : it->second;
}

std::optional<std::string> ArtLibrary::Expand(const std::string& name,
                                              const std::map<std::string, std::string>& fields) const {
  auto it = m_templates.find(name);
  if (it == m_templates.end()) {
    if (m_warned.insert("template:" + name).second) {
      engine::Debug::LogWarning((m_folder / "templates" / (name + ".svg")).string() + ": no such template");
    }
    return std::nullopt;
  }
  const std::string& text = it->second;
  std::string out;
  out.reserve(text.size() + 256);
  size_t at = 0;
  while (true) {
    size_t open = text.find("${", at);
    size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
    // Without a closing brace the rest of the template is copied literally, including the "${".
    if (close == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    // In "a${x}b", open is 1 and close is 4, so "a" is copied, the field is "x" and the scan
    // resumes at 5.
    out.append(text, at, open - at);
    std::string field = text.substr(open + 2, close - open - 2);
    auto value = fields.find(field);
    if (value != fields.end()) {
      // Values go in verbatim and are not scanned again, so a "${" inside one stays as text.
      // Callers must escape plain text themselves, which leaves them free to pass markup.
      out += value->second;
    } else if (m_warned.insert("field:" + name + ":" + field).second) {
      engine::Debug::LogWarning((m_folder / "templates" / (name + ".svg")).string() + ": unknown field ${" + field +
                                "} is left empty");
    }
    at = close + 1;
  }
  return out;
}

void ArtLibrary::AddDefaultDrawing(const std::string& packagePath, const std::string& svg,
                                   const std::filesystem::path& source) {
  if (m_overrides.emplace(packagePath, svg).second) m_defaultSources[packagePath] = source;
}

std::filesystem::path ArtLibrary::SourceFile(const std::string& packagePath) const {
  auto it = m_defaultSources.find(packagePath);
  return it != m_defaultSources.end() ? it->second : m_folder / (packagePath + ".svg");
}

const std::string* ArtLibrary::Override(const std::string& packagePath) const {
  auto it = m_overrides.find(packagePath);
  if (it == m_overrides.end()) return nullptr;
  // Even a call that only tests for presence marks the drawing as used.
  m_used.insert(packagePath);
  return &it->second;
}

std::set<std::string> ArtLibrary::UnusedOverrides() const {
  std::set<std::string> unused;
  for (const auto& [path, text] : m_overrides) {
    if (!m_used.count(path)) unused.insert(path + ".svg");
  }
  return unused;
}

}  // namespace baker
