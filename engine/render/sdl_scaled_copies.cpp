/*
 * Scales texture rectangles on the CPU and keeps the results as SDL textures, keyed by texture id,
 * version, source rectangle, drawn size and mirroring. Find returns a kept copy or notes the
 * request, and makes a copy only when the request comes back in a later frame and fits the frame's
 * texel budget. EndFrame moves the frame counter on, and both that waiting and the dropping of old
 * entries are measured by it, so it has to run once per frame.
 */
#include "engine/render/sdl_scaled_copies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

namespace {

// Copies unused for this many frames go; a frame may make this many texels of new copies.
constexpr int64_t kKeepFrames = 120;
constexpr int64_t kTexelBudgetPerFrame = 4'000'000;

// For each destination pixel along one direction, the two source texels to mix and the second
// one's share, from 0 to 256. Rows and columns are worked out separately, so Make only looks them
// up.
struct Axis {
  std::vector<int> first, second;  // source indices
  std::vector<int> weight;         // of the second, in 1/256
};

// Samples at destination pixel centres over source texels [start, start + count).
Axis Sample(int start, int count, int size, bool flip, bool bilinear) {
  Axis axis;
  axis.first.resize(size);
  axis.second.resize(size);
  axis.weight.resize(size);
  const float scale = static_cast<float>(count) / size;
  for (int i = 0; i < size; ++i) {
    // Mirroring only changes which position is sampled: with a size of 4, pixel 0 takes what pixel
    // 3 would have had.
    const int d = flip ? size - 1 - i : i;
    if (!bilinear) {
      // With 4 texels drawn over 8 pixels the scale is 0.5, and pixel 3 samples 3.5 * 0.5 = 1.75,
      // which is texel 1. The limit keeps float rounding from stepping past the last texel.
      axis.first[i] = axis.second[i] = start + std::min(count - 1, static_cast<int>((d + 0.5f) * scale));
      axis.weight[i] = 0;
      continue;
    }
    // With 2 texels over 4 pixels, pixel 1 samples 1.5 * 0.5 - 0.5 = 0.25: texel 0 with a weight
    // of 64 for texel 1. Clamping holds the samples inside the rectangle, so neighbouring atlas
    // cells do not bleed in.
    const float s = std::clamp((d + 0.5f) * scale - 0.5f, 0.f, static_cast<float>(count - 1));
    const int a = static_cast<int>(s);
    axis.first[i] = start + a;
    axis.second[i] = start + std::min(a + 1, count - 1);
    axis.weight[i] = static_cast<int>(std::lround((s - a) * 256.f));
  }
  return axis;
}

}  // namespace

// The renderer must still exist here, as its textures are destroyed through it.
SdlScaledCopies::~SdlScaledCopies() {
  for (auto& [key, copy] : m_copies) SDL_DestroyTexture(copy.texture);
}

SdlScaledCopies::Key SdlScaledCopies::MakeKey(const Texture2D& texture, const Request& r) {
  return Key{texture.id(), texture.version(), r.x, r.y, r.width, r.height, r.drawWidth, r.drawHeight, r.flipX, r.flipY};
}

SDL_Texture* SdlScaledCopies::Find(const Texture2D& texture, const Request& request) {
  const Key key = MakeKey(texture, request);
  if (auto it = m_copies.find(key); it != m_copies.end()) {
    it->second.lastUsed = m_frame;
    return it->second.texture;
  }
  auto seen = m_seen.find(key);
  if (seen == m_seen.end()) {
    m_seen.emplace(key, m_frame);
    return nullptr;
  }
  // Repeats within one frame do not count; the request has to return after an EndFrame.
  if (seen->second == m_frame) return nullptr;
  const int64_t texels = static_cast<int64_t>(request.drawWidth) * request.drawHeight;
  // Checked before the mark is erased, so a request over budget can try again in the next frame.
  if (m_texelsMadeThisFrame + texels > kTexelBudgetPerFrame) return nullptr;
  m_texelsMadeThisFrame += texels;
  m_seen.erase(seen);
  // An older picture of the same texture will not be asked for again.
  for (auto it = m_copies.begin(); it != m_copies.end();) {
    if (std::get<0>(it->first) == texture.id() && std::get<1>(it->first) != texture.version()) {
      SDL_DestroyTexture(it->second.texture);
      it = m_copies.erase(it);
    } else {
      ++it;
    }
  }
  SDL_Texture* made = Make(texture, request);
  if (made != nullptr) m_copies.emplace(key, Copy{made, m_frame});
  return made;
}

// Builds the scaled picture as BGRA bytes, top row first, and uploads it. The source rectangle
// must already lie inside the texture, since nothing here checks it.
SDL_Texture* SdlScaledCopies::Make(const Texture2D& texture, const Request& r) {
  const bool bilinear = texture.filterMode == FilterMode::Bilinear;
  const Axis columns = Sample(r.x, r.width, r.drawWidth, r.flipX, bilinear);
  const Axis rows = Sample(r.y, r.height, r.drawHeight, r.flipY, bilinear);
  const int bpp = texture.format() == TextureFormat::RGBA32 ? 4 : 3;
  const int textureHeight = texture.height();
  const size_t stride = static_cast<size_t>(texture.width()) * bpp;
  const uint8_t* pixels = texture.rawData().data();
  std::vector<uint8_t> out(static_cast<size_t>(r.drawWidth) * r.drawHeight * 4);
  uint8_t* to = out.data();
  for (int j = 0; j < r.drawHeight; ++j) {
    // Request rows count from the top; texture rows from the bottom.
    const uint8_t* row0 = pixels + stride * (textureHeight - 1 - rows.first[j]);
    const uint8_t* row1 = pixels + stride * (textureHeight - 1 - rows.second[j]);
    const int wy = rows.weight[j];
    for (int i = 0; i < r.drawWidth; ++i, to += 4) {
      const uint8_t* a = row0 + columns.first[i] * bpp;
      const uint8_t* b = row0 + columns.second[i] * bpp;
      const uint8_t* c = row1 + columns.first[i] * bpp;
      const uint8_t* d = row1 + columns.second[i] * bpp;
      const int wx = columns.weight[i];
      uint8_t rgba[4] = {0, 0, 0, 255};
      for (int k = 0; k < bpp; ++k) {
        // Each mix multiplies by 256, so two of them give 65536 times the value; adding 32768
        // rounds before the shift. With a = 0, b = 200, wx = 64 and wy = 0, top is 12800 and the
        // result is 50.
        const int top = a[k] * (256 - wx) + b[k] * wx;
        const int bottom = c[k] * (256 - wx) + d[k] * wx;
        rgba[k] = static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
      }
      to[0] = rgba[2];
      to[1] = rgba[1];
      to[2] = rgba[0];
      to[3] = rgba[3];
    }
  }
  SDL_Texture* made =
      SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC, r.drawWidth, r.drawHeight);
  if (made == nullptr) return nullptr;
  SDL_UpdateTexture(made, nullptr, out.data(), r.drawWidth * 4);
  return made;
}

void SdlScaledCopies::EndFrame() {
  ++m_frame;
  m_texelsMadeThisFrame = 0;
  for (auto it = m_copies.begin(); it != m_copies.end();) {
    // A copy last used in frame 10 survives through frame 130 and is dropped when the counter
    // reaches 131.
    if (m_frame - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = m_copies.erase(it);
    } else {
      ++it;
    }
  }
  // A request first seen in frame 10 can earn its copy in frame 11 or 12. At 13 the mark goes and
  // it starts over, which keeps m_seen from filling with sizes that never return.
  std::erase_if(m_seen, [this](const auto& entry) { return m_frame - entry.second > 2; });
}

// Removes the copies and the waiting marks of this texture in all versions and sizes.
void SdlScaledCopies::Forget(uint64_t textureId) {
  for (auto it = m_copies.begin(); it != m_copies.end();) {
    if (std::get<0>(it->first) == textureId) {
      SDL_DestroyTexture(it->second.texture);
      it = m_copies.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(m_seen, [textureId](const auto& entry) { return std::get<0>(entry.first) == textureId; });
}

}  // namespace engine
