#include "engine/render/render_asset_loaders.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

using nlohmann::json;

// "ui/icons/star" gives "star"; a path without a slash comes back whole.
std::string LastPart(const std::string& resourcePath) {
  size_t slash = resourcePath.rfind('/');
  return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

std::optional<json> ReadJson(const std::filesystem::path& file, std::string& reason) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = "cannot open " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error yields a discarded value, which is reported through
  // the reason like a file that does not open.
  json parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded()) {
    reason = file.string() + " is not valid JSON";
    return std::nullopt;
  }
  return parsed;
}

// The length must match exactly. On failure some of the output may already be written, so callers
// use it only after true.
bool ReadNumbers(const json& value, size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

struct SpriteSettings {
  Vector2 pivot{0.5f, 0.5f};
  Sprite::Border border;
  float pixelsPerUnit = 100.f;
};

// Reads pivot, border and pixelsPerUnit where present; `where` names the entry in warnings.
void ReadSpriteSettings(const json& entry, SpriteSettings& settings, const std::string& where) {
  // Pivot and border share this buffer. A malformed field warns and keeps the value settings
  // already had, and the remaining fields are still read.
  float numbers[4];
  if (entry.contains("pivot")) {
    if (ReadNumbers(entry["pivot"], 2, numbers))
      settings.pivot = {numbers[0], numbers[1]};
    else
      Debug::LogWarning(where + ": \"pivot\" wants [x, y]");
  }
  if (entry.contains("border")) {
    // All four border widths must be zero or more; one negative number rejects the whole border.
    if (ReadNumbers(entry["border"], 4, numbers) && numbers[0] >= 0 && numbers[1] >= 0 && numbers[2] >= 0 && numbers[3] >= 0)
      settings.border = {numbers[0], numbers[1], numbers[2], numbers[3]};
    else
      Debug::LogWarning(where + ": \"border\" wants [left, bottom, right, top] in pixels");
  }
  if (entry.contains("pixelsPerUnit")) {
    const json& ppu = entry["pixelsPerUnit"];
    if (ppu.is_number() && ppu.get<float>() > 0.f)
      settings.pixelsPerUnit = ppu.get<float>();
    else
      Debug::LogWarning(where + ": \"pixelsPerUnit\" wants a positive number");
  }
}

// "ui/star.png" gives "ui/star.sprite.json". The extension is dropped, so star.png and star.jpg in
// one folder share a sidecar.
std::filesystem::path SidecarOf(const std::filesystem::path& picture) {
  return picture.parent_path() / (picture.stem().string() + ".sprite.json");
}

}  // namespace

std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& picture, std::string& reason) {
  auto texture = DecodeTextureFileInBackground(picture.string(), reason);
  if (!texture) return nullptr;
  SpriteSettings settings;
  std::error_code error;
  std::filesystem::path sidecar = SidecarOf(picture);
  if (std::filesystem::is_regular_file(sidecar, error)) {
    std::string why;
    if (auto parsed = ReadJson(sidecar, why); parsed && parsed->is_object())
      ReadSpriteSettings(*parsed, settings, sidecar.string());
    else
      Debug::LogWarning("Sprite settings " + sidecar.string() + " ignored: " + (why.empty() ? "not a JSON object" : why));
  }
  const Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  std::string name = texture->name;
  auto sprite = std::make_shared<Sprite>(std::move(texture), rect, settings.pivot, settings.pixelsPerUnit, name);
  sprite->border = settings.border;
  return sprite;
}

std::shared_ptr<SpriteAtlas> LoadSpriteAtlasFile(const std::filesystem::path& index, std::string& reason) {
  auto parsed = ReadJson(index, reason);
  if (!parsed) return nullptr;
  if (!parsed->is_object() || !(*parsed)["sprites"].is_array()) {
    reason = index.string() + " has no \"sprites\" list";
    return nullptr;
  }
  // "x.atlas.json": the stem of the stem is the atlas name.
  const std::string atlasName = std::filesystem::path(index.stem()).stem().string();
  std::string pictureName = atlasName + ".png";
  if (parsed->contains("picture")) {
    if (!(*parsed)["picture"].is_string()) {
      reason = index.string() + ": \"picture\" wants a file name";
      return nullptr;
    }
    pictureName = (*parsed)["picture"].get<std::string>();
  }
  const std::filesystem::path picture = index.parent_path() / pictureName;
  std::string why;
  std::shared_ptr<Texture2D> texture = DecodeTextureFileInBackground(picture.string(), why);
  if (!texture) {
    reason = "its picture " + picture.string() + ": " + why;
    return nullptr;
  }
  texture->name = atlasName;
  SpriteSettings defaults;
  ReadSpriteSettings(*parsed, defaults, index.string());
  auto atlas = std::make_shared<SpriteAtlas>(atlasName);
  int position = 0;
  for (const json& entry : (*parsed)["sprites"]) {
    const std::string where = index.string() + " sprite " + std::to_string(position++);
    float r[4];
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("rect") ||
        !ReadNumbers(entry["rect"], 4, r)) {
      Debug::LogWarning(where + " skipped: it wants \"name\" and \"rect\": [x, y, width, height]");
      continue;
    }
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > texture->width() || r[1] + r[3] > texture->height()) {
      Debug::LogWarning(where + " ('" + entry["name"].get<std::string>() + "') skipped: its rect leaves the picture");
      continue;
    }
    SpriteSettings settings = defaults;
    ReadSpriteSettings(entry, settings, where);
    // The index counts rows from the top of the file; textures from the bottom.
    const Rect rect{r[0], static_cast<float>(texture->height()) - r[1] - r[3], r[2], r[3]};
    auto sprite = std::make_shared<Sprite>(texture, rect, settings.pivot, settings.pixelsPerUnit,
                                           entry["name"].get<std::string>());
    sprite->border = settings.border;
    atlas->Add(std::move(sprite));
  }
  return atlas;
}

void RegisterRenderAssetLoaders() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Font::RegisterResourceLoader();
  // A failure logs one error naming the file and why; Resources remembers it and does not
  // ask again.
  Resources::RegisterLoader<Texture2D>(
      {".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Texture2D> {
        std::string reason;
        auto texture = DecodeTextureFileInBackground(file.string(), reason);
        if (!texture) {
          Debug::LogError("Picture '" + file.string() + "' could not be loaded: " + reason);
          return nullptr;
        }
        texture->name = LastPart(path);
        return texture;
      });
  Resources::RegisterLoader<Sprite>(
      {".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Sprite> {
        std::string reason;
        auto sprite = LoadSpriteFile(file, reason);
        if (!sprite) {
          Debug::LogError("Sprite picture '" + file.string() + "' could not be loaded: " + reason);
          return nullptr;
        }
        sprite->SetName(LastPart(path));
        return sprite;
      });
  Resources::RegisterLoader<SpriteAtlas>(
      {".atlas.json"}, [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<SpriteAtlas> {
        std::string reason;
        auto atlas = LoadSpriteAtlasFile(file, reason);
        if (!atlas) Debug::LogError("Sprite atlas '" + file.string() + "' could not be loaded: " + reason);
        return atlas;
      });
}

}  // namespace engine
