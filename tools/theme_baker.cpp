#include "tools/theme_baker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "tools/atlas_packer.h"
#include "tools/picture_check.h"
#include "tools/svg_renderer.h"

namespace baker {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Both folders are deleted whole at the start of a bake, so nothing made elsewhere can be kept in
// them.
constexpr const char* kThemeFolder = "Themes";
constexpr const char* kAtlasFolder = "ThemedSpriteAtlases";
// The members of a sprite sidecar that go into the atlas index (engine/render/ATLAS.md).
const char* const kSpriteSettings[] = {"pivot", "border", "pixelsPerUnit"};

// Entries of `folder` that pass `keep`, sorted by name so that the bake never depends on
// the order the file system lists them in.
template <class Keep>
std::vector<fs::path> Sorted(const fs::path& folder, Keep keep) {
  std::vector<fs::path> out;
  std::error_code error;
  // The error code overloads keep a missing folder from throwing: it simply gives an empty list,
  // so themes without an "atlases" folder still bake.
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    if (keep(*it)) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The extension includes its dot and must match exactly. "hat.sprite.json" counts as ".json", so
// sidecars are not taken for drawings.
bool HasExtension(const fs::directory_entry& entry, const std::string& extension) {
  std::error_code error;
  return entry.is_regular_file(error) && entry.path().extension() == extension;
}

bool IsFolder(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error);
}

class ThemeBake {
 public:
  ThemeBake(fs::path content, fs::path package, std::vector<std::string>& files)
      : m_source(std::move(content) / "themes"), m_package(std::move(package)), m_files(files) {}

  bool Run() {
    std::error_code error;
    // Done before the source is looked at, so that themes deleted from the content, even all of
    // them, do not linger in the package.
    fs::remove_all(m_package / kThemeFolder, error);
    fs::remove_all(m_package / kAtlasFolder, error);
    // Having no themes at all is a success, not a failure.
    if (!fs::is_directory(m_source, error)) return true;
    for (const fs::path& file : Sorted(m_source, [](const auto& e) { return HasExtension(e, ".json"); })) BakeTheme(file);
    for (const fs::path& theme : Sorted(m_source / "atlases", IsFolder)) {
      for (const fs::path& atlas : Sorted(theme, IsFolder)) BakeAtlas(theme.filename().string(), atlas);
    }
    return m_ok;
  }

 private:
  // Records the failure and returns to the caller, so one run can report several problems. Nothing
  // sets `m_ok` back to true.
  void Fail(const std::string& message) {
    engine::Debug::LogError(message);
    m_ok = false;
  }

  void Write(const std::string& packagePath, const std::vector<uint8_t>& bytes) {
    if (!engine::File::WriteAllBytes(m_package / packagePath, bytes)) {
      Fail("Cannot write " + (m_package / packagePath).string());
      return;
    }
    // Reached only after a successful write, so the list never names a file whose write failed.
    m_files.push_back(packagePath);
  }
  void Write(const std::string& packagePath, const std::string& text) {
    Write(packagePath, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // A theme asset keeps only the members the game reads, in a fixed order.
  void BakeTheme(const fs::path& file) {
    const std::string where = file.string();
    const std::string name = file.stem().string();
    auto text = engine::File::ReadAllText(file);
    if (!text) {
      Fail(where + ": cannot be read");
      return;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches.
    Json source = Json::parse(*text, nullptr, false);
    if (source.is_discarded() || !source.is_object()) {
      engine::Debug::LogWarning(where + ": not a JSON object; the theme is left out");
      return;
    }
    // The file name wins because it also names the output and the folder under "atlases" where
    // this theme's atlases are looked up.
    if (auto own = source.find("name"); own != source.end() && *own != name) {
      engine::Debug::LogWarning(where + ": \"name\" differs from the file name; the theme is called " + name);
    }
    Json theme;
    theme["name"] = name;
    theme["spriteAtlasPaths"] = Json::array();
    for (const auto& atlas : source.value("spriteAtlasPaths", Json::array())) {
      if (!atlas.is_string() || atlas.get<std::string>().empty()) {
        engine::Debug::LogWarning(where + ": an entry of \"spriteAtlasPaths\" is not an atlas name; left out");
        continue;
      }
      std::error_code error;
      // A missing folder only warns; the name still goes into the theme.
      if (!fs::is_directory(m_source / "atlases" / name / atlas.get<std::string>(), error)) {
        engine::Debug::LogWarning(where + ": the atlas " + atlas.get<std::string>() + " has no folder atlases/" + name + "/" +
                                  atlas.get<std::string>());
      }
      theme["spriteAtlasPaths"].push_back(atlas);
    }
    theme["SpritePaths"] = Json::array();
    for (const auto& entry : source.value("SpritePaths", Json::array())) {
      // A missing member reads as null here, so it fails the text test just like one of the wrong
      // type.
      if (!entry.is_object() || !entry.value("spriteName", Json()).is_string() || !entry.value("path", Json()).is_string()) {
        engine::Debug::LogWarning(where + ": an entry of \"SpritePaths\" needs a text \"spriteName\" and \"path\"; left out");
        continue;
      }
      theme["SpritePaths"].push_back({{"spriteName", entry["spriteName"]}, {"path", entry["path"]}});
    }
    Write(std::string(kThemeFolder) + "/" + name + ".json", theme.dump(2) + "\n");
  }

  std::optional<Picture> Draw(const fs::path& file) {
    auto svg = engine::File::ReadAllText(file);
    if (!svg) {
      Fail(file.string() + ": cannot be read");
      return std::nullopt;
    }
    if (DrawsWords(*svg)) {
      Fail(file.string() + ": draws words (a <text> element); pictures carry no words; the sprite is left out");
      return std::nullopt;
    }
    std::string error;
    auto size = MeasureSvg(*svg, error);
    std::optional<Picture> picture;
    if (size) {
      int width = std::clamp(static_cast<int>(std::ceil(size->width - 1e-6)), 1, 4096);
      int height = std::clamp(static_cast<int>(std::ceil(size->height - 1e-6)), 1, 4096);
      picture = RenderSvg(*svg, width, height, error);
    }
    if (!picture) engine::Debug::LogWarning(file.string() + ": " + error + "; the sprite is left out");
    return picture;
  }

  // The sprite settings of a sidecar "<name>.sprite.json"; empty without one.
  Json Settings(const fs::path& svg) {
    fs::path sidecar = svg.parent_path() / (svg.stem().string() + ".sprite.json");
    if (!engine::File::Exists(sidecar)) return Json::object();
    auto text = engine::File::ReadAllText(sidecar);
    if (!text) {
      // The bake is marked as failed, yet the sprite is still packed, without settings.
      Fail(sidecar.string() + ": cannot be read");
      return Json::object();
    }
    Json source = Json::parse(*text, nullptr, false);
    Json settings = Json::object();
    if (source.is_discarded() || !source.is_object()) {
      engine::Debug::LogWarning(sidecar.string() + ": not a JSON object; ignored");
      return settings;
    }
    // Copies the values unchecked, in the order of the list and not of the sidecar, which keeps
    // the index stable.
    for (const char* member : kSpriteSettings) {
      if (source.contains(member)) settings[member] = source[member];
    }
    return settings;
  }

  void BakeAtlas(const std::string& theme, const fs::path& folder) {
    const std::string atlasName = folder.filename().string();
    const std::string packagePath = std::string(kAtlasFolder) + "/" + theme + "/" + atlasName;
    std::vector<AtlasSprite> sprites;
    // Keyed by sprite name, so the merge below does not depend on the order in which the packer
    // lists its sprites.
    std::map<std::string, Json> settings;
    for (const fs::path& file : Sorted(folder, [](const auto& e) { return HasExtension(e, ".svg"); })) {
      auto picture = Draw(file);
      if (!picture) continue;
      const std::string name = file.stem().string();
      sprites.push_back({name, std::move(*picture)});
      settings[name] = Settings(file);
    }
    if (sprites.empty()) {
      engine::Debug::LogWarning(folder.string() + ": no sprite; the atlas is left out");
      return;
    }
    std::string error;
    auto atlas = PackAtlas(std::move(sprites), atlasName + ".png", error);
    if (!atlas) {
      engine::Debug::LogWarning(folder.string() + ": " + error + "; the atlas is left out");
      return;
    }
    Json index = Json::parse(atlas->index);
    std::string lines;
    for (Json& entry : index["sprites"]) {
      // A setting replaces a member the packer wrote under the same name; otherwise it is appended
      // after the existing ones.
      for (const auto& [member, value] : settings[entry["name"].get<std::string>()].items()) entry[member] = value;
      // The separator goes before each entry, so the last one has no trailing comma: A and B give
      // "\n    A,\n    B".
      lines += (lines.empty() ? "\n    " : ",\n    ") + entry.dump();
    }
    Write(packagePath + ".png", EncodePng(atlas->picture));
    // The packer's layout: one sprite a line.
    Write(packagePath + ".atlas.json", "{\n  \"picture\": " + index["picture"].dump() +
                                           ",\n  \"pixelsPerUnit\": 100,\n  \"sprites\": [" + lines + "\n  ]\n}\n");
  }

  fs::path m_source;
  fs::path m_package;
  std::vector<std::string>& m_files;
  bool m_ok = true;
};

}  // namespace

// Adds to `files` without clearing it, so entries from earlier steps stay.
bool BakeThemes(const fs::path& contentFolder, const fs::path& packageFolder, std::vector<std::string>& files) {
  return ThemeBake(contentFolder, packageFolder, files).Run();
}

}  // namespace baker
