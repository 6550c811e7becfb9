#include "tools/atlas_packer.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace baker {
namespace {

constexpr int kGap = 2;
constexpr int kMaxSide = 4096;

// Packs into a strip `width` wide; answers the height used, or -1 when something did not fit.
int PackInto(int width, std::vector<stbrp_rect>& rects) {
  if (rects.empty()) return 0;  // stb would hand a null list to qsort
  std::vector<stbrp_node> nodes(static_cast<size_t>(width));
  stbrp_context context;
  stbrp_init_target(&context, width, kMaxSide * 2, nodes.data(), static_cast<int>(nodes.size()));
  if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return -1;
  int height = 0;
  for (const auto& rect : rects) height = std::max(height, rect.y + rect.h);
  return height;
}

}  // namespace

std::optional<PackedAtlas> PackAtlas(std::vector<AtlasSprite> sprites, const std::string& pictureFileName,
                                     std::string& error) {
  std::sort(sprites.begin(), sprites.end(), [](const AtlasSprite& a, const AtlasSprite& b) { return a.name < b.name; });
  for (size_t i = 1; i < sprites.size(); ++i) {
    if (sprites[i].name == sprites[i - 1].name) {
      error = "two sprites are named '" + sprites[i].name + "'";
      return std::nullopt;
    }
  }

  int widest = 1;
  std::vector<stbrp_rect> rects(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    rects[i].w = sprites[i].picture.width + kGap;
    rects[i].h = sprites[i].picture.height + kGap;
    widest = std::max(widest, rects[i].w);
  }

  // Of the power-of-two widths that fit, the one that wastes least area; ties go to the
  // narrower, and strips much taller than wide are not taken.
  int width = -1;
  int height = -1;
  long long bestArea = 0;
  for (int candidate = 64; candidate <= kMaxSide; candidate *= 2) {
    if (candidate < widest) continue;
    int used = PackInto(candidate, rects);
    if (used < 0 || used > kMaxSide || used > candidate * 2) continue;
    long long candidateArea = static_cast<long long>(candidate) * used;
    if (width < 0 || candidateArea < bestArea) {
      width = candidate;
      height = used;
      bestArea = candidateArea;
    }
  }
  if (width < 0) {
    error = "the sprites do not fit a " + std::to_string(kMaxSide) + " × " + std::to_string(kMaxSide) + " picture";
    return std::nullopt;
  }
  PackInto(width, rects);
  // The trailing gap below the last row is not needed.
  height = std::max(1, height - kGap);

  PackedAtlas atlas;
  atlas.picture = Picture(width, height);
  // One sprite a line keeps the index readable and its diffs small.
  std::string lines;
  for (const auto& rect : rects) {
    const AtlasSprite& sprite = sprites[static_cast<size_t>(rect.id)];
    Blit(sprite.picture, atlas.picture, rect.x, rect.y);
    nlohmann::ordered_json entry;
    entry["name"] = sprite.name;
    entry["rect"] = {rect.x, rect.y, sprite.picture.width, sprite.picture.height};
    lines += (lines.empty() ? "\n    " : ",\n    ") + entry.dump();
  }
  atlas.index = "{\n  \"picture\": " + nlohmann::json(pictureFileName).dump() + ",\n  \"pixelsPerUnit\": 100,\n  \"sprites\": [" +
                lines + (lines.empty() ? "]\n}\n" : "\n  ]\n}\n");
  return atlas;
}

}  // namespace baker
