#include "engine/render/sdl_render_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_scaled_copies.h"

namespace engine {

namespace {

SDL_BlendMode ToSdl(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
  }
  return SDL_BLENDMODE_BLEND;
}

SDL_Rect ToSdl(const IntRect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

// The pixel format of every surface and texture here: bytes B, G, R, A, which is ARGB8888
// on little-endian machines. SDL's software renderer has fast blend-and-scale loops only
// for a few destination formats (ARGB8888 among them); others fall to a generic loop many
// times slower.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_BGRA32;

// SDL's software renderer draws a pair of triangles that makes an axis-aligned rectangle as
// a rectangle copy, and in SDL 2.26 that copy goes wrong when the first vertex is not the
// top-left corner (the picture shifts a texel) or when the texture is turned a quarter (it
// mirrors instead). Pairs like that are rewritten: a straight rectangle starts at its
// top-left corner; a turned one is split along its other diagonal, which SDL leaves to its
// triangle filler. `straight` tells which.
bool NormaliseRectanglePair(const Vertex* vertices, int vertexCount, int* six, bool& straight) {
  // Two triangles that share an edge name four different vertices among six indices, as
  // 0,1,2,0,2,3 does. A fifth vertex, or fewer than four, rules the pair out. Every false return
  // leaves the six indices as they were, so the caller can still draw them.
  int corners[4];
  int unique = 0;
  for (int i = 0; i < 6; ++i) {
    if (six[i] < 0 || six[i] >= vertexCount) return false;
    bool seen = false;
    for (int j = 0; j < unique; ++j) seen = seen || corners[j] == six[i];
    if (!seen) {
      if (unique == 4) return false;
      corners[unique++] = six[i];
    }
  }
  if (unique != 4) return false;
  float minX = vertices[corners[0]].x, maxX = minX, minY = vertices[corners[0]].y, maxY = minY;
  for (int c : corners) {
    minX = std::min(minX, vertices[c].x);
    maxX = std::max(maxX, vertices[c].x);
    minY = std::min(minY, vertices[c].y);
    maxY = std::max(maxY, vertices[c].y);
  }
  // A pair with no width or height is turned away here, because its corners would count as left
  // and right, or top and bottom, at once.
  if (maxX - minX < 1e-3f || maxY - minY < 1e-3f) return false;
  constexpr float kSlack = 1e-3f;
  int topLeft = -1, topRight = -1, bottomRight = -1, bottomLeft = -1;
  for (int c : corners) {
    const bool left = std::fabs(vertices[c].x - minX) < kSlack, right = std::fabs(vertices[c].x - maxX) < kSlack;
    const bool top = std::fabs(vertices[c].y - minY) < kSlack, bottom = std::fabs(vertices[c].y - maxY) < kSlack;
    // Each vertex must sit on a corner of the bounding box. If two share a corner, some other
    // corner stays at -1 and the check after the loop rejects the pair.
    if (left && top) topLeft = c;
    else if (right && top) topRight = c;
    else if (right && bottom) bottomRight = c;
    else if (left && bottom) bottomLeft = c;
    else return false;
  }
  if (topLeft < 0 || topRight < 0 || bottomRight < 0 || bottomLeft < 0) return false;
  const Vertex &tl = vertices[topLeft], &tr = vertices[topRight], &br = vertices[bottomRight], &bl = vertices[bottomLeft];
  // True when u changes only across and v only down. A mirrored picture still passes; a quarter
  // turn does not, since its u then changes from top to bottom.
  straight = tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v;
  if (straight) {
    // DrawTriangles relies on this order: it takes the top left from place 0, the top right from
    // 1, the bottom right from 2 and the bottom left from 5.
    const int order[6] = {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
    std::copy(order, order + 6, six);
  } else {
    const int order[6] = {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft};
    std::copy(order, order + 6, six);
  }
  return true;
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateHeadless(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
  if (surface == nullptr) {
    Debug::LogError(std::string("Could not make the headless screen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    Debug::LogError(std::string("Could not start the software renderer: ") + SDL_GetError());
    // No backend exists yet to own the surface, so it is freed by hand. Once the constructor below
    // has run, the destructor frees both surface and renderer, even if Initialise fails.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend(renderer, surface, nullptr, width, height));
  if (!backend->Initialise()) return nullptr;
  return backend;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateForWindow(SDL_Window* window, int width, int height, bool vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  // The fallback is SDL's software renderer, asked for without vsync. A window can therefore also
  // end up with m_software set.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) {
    Debug::LogError(std::string("Could not make a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend(renderer, nullptr, window, width, height));
  if (!backend->Initialise()) return nullptr;
  return backend;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, int width, int height)
    : m_renderer(renderer),
      m_surface(surface),
      m_window(window),
      m_width(width),
      m_height(height),
      m_scaledCopies(std::make_unique<SdlScaledCopies>(renderer)) {}

bool SdlRenderBackend::Initialise() {
  // Only a window needs a screen texture. Headless, m_screen stays null, and a null render target
  // means the renderer's own surface, so SetTarget can pass m_screen in both modes.
  if (m_window != nullptr) {
    if (!SDL_RenderTargetSupported(m_renderer)) {
      Debug::LogError("The window's renderer cannot draw into textures");
      return false;
    }
    m_screen = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, m_width, m_height);
    if (m_screen == nullptr) {
      Debug::LogError(std::string("Could not make the screen texture: ") + SDL_GetError());
      return false;
    }
    SDL_SetTextureScaleMode(m_screen, SDL_ScaleModeLinear);
    // Present copies the screen over the bars without blending, so pixels left with low alpha do
    // not let the bar colour through.
    SDL_SetTextureBlendMode(m_screen, SDL_BLENDMODE_NONE);
  }
  SDL_RendererInfo info;
  // Asked of SDL rather than taken from the mode, since both modes can run in software. If the
  // query fails, the renderer counts as not software. This must be settled before the first
  // Upload, which pads textures according to it.
  m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Not 1x1: SDL's software renderer drops a one-texel copy that the clip rectangle cuts.
  constexpr int kWhiteSize = 8;
  m_white = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, kWhiteSize, kWhiteSize);
  if (m_white == nullptr) {
    Debug::LogError(std::string("Could not make the plain colour texture: ") + SDL_GetError());
    return false;
  }
  // Every byte is 255, opaque white, so multiplying it by a vertex colour gives that colour
  // unchanged.
  const std::vector<uint8_t> white(kWhiteSize * kWhiteSize * 4, 255);
  SDL_UpdateTexture(m_white, nullptr, white.data(), kWhiteSize * 4);
  // A new target texture has undefined contents, so the screen is selected and blacked out before
  // anyone draws.
  SetTarget(nullptr);
  Clear(Color::black());
  return true;
}

SdlRenderBackend::~SdlRenderBackend() {
  // SDL textures belong to their renderer, so the scaled copies and cached textures go before it.
  // The surface goes last because the software renderer draws into it. The window is left to its
  // owner.
  m_scaledCopies.reset();
  for (auto& [id, entry] : m_textures) SDL_DestroyTexture(entry.texture);
  for (auto& [id, entry] : m_targets) SDL_DestroyTexture(entry.texture);
  if (m_screen != nullptr) SDL_DestroyTexture(m_screen);
  if (m_white != nullptr) SDL_DestroyTexture(m_white);
  SDL_DestroyRenderer(m_renderer);
  if (m_surface != nullptr) SDL_FreeSurface(m_surface);
}

size_t SdlRenderBackend::scaledCopyCount() const { return m_scaledCopies->size(); }

void SdlRenderBackend::SetTarget(RenderTexture* target) {
  // A clip applies to one target only, so changing targets drops it and callers set it again
  // afterwards.
  m_clip.reset();
  if (target == nullptr) {
    m_targetId = 0;
    SDL_SetRenderTarget(m_renderer, m_screen);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  auto it = m_targets.find(target->id());
  // The SDL texture behind a render texture is made the first time it is selected and then found
  // by id, keeping the size it had at that moment.
  if (it == m_targets.end()) {
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, target->width(), target->height());
    if (texture == nullptr) {
      Debug::LogError("Could not make a " + std::to_string(target->width()) + "x" + std::to_string(target->height()) +
                      " render texture: " + SDL_GetError());
      m_targetId = 0;
      SDL_SetRenderTarget(m_renderer, m_screen);
      return;
    }
    it = m_targets.emplace(target->id(), Target{texture, target->width(), target->height()}).first;
    // Fresh target memory is undefined, so it is cleared to transparent black once, on creation.
    // Selecting the same target later keeps what was drawn.
    SDL_SetRenderTarget(m_renderer, texture);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
  }
  m_targetId = target->id();
  SDL_SetRenderTarget(m_renderer, it->second.texture);
  SDL_RenderSetClipRect(m_renderer, nullptr);
}

void SdlRenderBackend::Clear(Color color) {
  m_drewSincePresent = true;
  Color32 c = Color32::From(color);
  SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
  if (m_clip) {
    // SDL_RenderClear ignores the clip rectangle.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_Rect rect = ToSdl(*m_clip);
    SDL_RenderFillRect(m_renderer, &rect);
  } else {
    SDL_RenderClear(m_renderer);
  }
}

// The rectangle is copied into m_clip, so the caller's pointer is needed only during the call.
// Null lifts the clip.
void SdlRenderBackend::SetClip(const IntRect* clip) {
  if (clip == nullptr)
    m_clip.reset();
  else
    m_clip = *clip;
  ApplyClip();
}

void SdlRenderBackend::ApplyClip() {
  if (!m_clip) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  SDL_Rect rect = ToSdl(*m_clip);
  if (rect.w <= 0 || rect.h <= 0) rect = SDL_Rect{-1, -1, 0, 0};  // SDL reads an empty clip as none
  SDL_RenderSetClipRect(m_renderer, &rect);
}

// Returns the SDL texture holding this texture's current pixels, or null if it is empty or SDL
// cannot make one. Pixels are sent again only when the id is new or the version or size has
// changed; a changed filter alone just switches the scale mode.
SDL_Texture* SdlRenderBackend::Upload(const Texture2D& texture) {
  const int width = texture.width(), height = texture.height();
  if (width <= 0 || height <= 0) return nullptr;
  auto it = m_textures.find(texture.id());
  if (it != m_textures.end() && it->second.version == texture.version() && it->second.width == width &&
      it->second.height == height) {
    if (it->second.filter != texture.filterMode) {
      it->second.filter = texture.filterMode;
      SDL_SetTextureScaleMode(it->second.texture,
                              texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return it->second.texture;
  }
  // SDL's software triangle filler spreads coordinates 0..1 over texels 0..size-1, so the
  // last column and row would hardly show: there, textures get one more of each, copied
  // from the edge, and 0..1 covers the picture exactly.
  const int pad = m_software ? 1 : 0;
  // An SDL texture cannot be resized, so a new size needs a new one. When only the version
  // differs, the existing texture is refilled further down.
  if (it != m_textures.end() && (it->second.width != width || it->second.height != height)) {
    SDL_DestroyTexture(it->second.texture);
    m_textures.erase(it);
    it = m_textures.end();
  }
  if (it == m_textures.end()) {
    SDL_Texture* created =
        SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, width + pad, height + pad);
    if (created == nullptr) {
      Debug::LogError("Could not upload the " + std::to_string(width) + "x" + std::to_string(height) + " texture '" +
                      texture.name + "': " + SDL_GetError());
      return nullptr;
    }
    it = m_textures.emplace(texture.id(), Uploaded{created, 0, width, height, texture.filterMode}).first;
    SDL_SetTextureScaleMode(created, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  // Textures keep rows bottom to top, RGBA; SDL wants them top to bottom, as BGRA bytes.
  const auto& pixels = texture.rawData();
  // Anything other than RGBA32 is read as three bytes a pixel and becomes opaque.
  const int bpp = texture.format() == TextureFormat::RGBA32 ? 4 : 3;
  const size_t row = static_cast<size_t>(width + pad) * 4;
  // The staging buffer is a member so that its memory is reused between uploads. A 2x2 picture in
  // the software renderer takes rows of 3 * 4 = 12 bytes, 36 bytes in all.
  m_staging.resize(row * (height + pad));
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = pixels.data() + static_cast<size_t>(width) * bpp * y;
    // Turns the picture over: with a height of 4, source row 0, the bottom one, lands in row 3 and
    // source row 3 lands in row 0.
    uint8_t* to = m_staging.data() + row * (height - 1 - y);
    for (int x = 0; x < width; ++x, from += bpp, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = bpp == 4 ? from[3] : uint8_t{255};
    }
    // The loop has moved the pointer past the last texel, so it steps back to the row's start
    // before texel width - 1 is repeated in column width.
    to -= static_cast<size_t>(width) * 4;
    if (pad) std::memcpy(to + static_cast<size_t>(width) * 4, to + static_cast<size_t>(width - 1) * 4, 4);
  }
  // Done after all rows are filled and widened, so the extra bottom row also gets its corner
  // texel.
  if (pad) std::memcpy(m_staging.data() + row * height, m_staging.data() + row * (height - 1), row);
  SDL_UpdateTexture(it->second.texture, nullptr, m_staging.data(), static_cast<int>(row));
  it->second.version = texture.version();
  return it->second.texture;
}

void SdlRenderBackend::DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                     int indexCount, BlendMode blend) {
  if (vertexCount <= 0 || vertices == nullptr) return;
  m_drewSincePresent = true;
  if (m_software && texture != nullptr && vertexCount == 4 && indices != nullptr && indexCount == 6) {
    int six[6];
    std::copy(indices, indices + 6, six);
    bool straight = false;
    if (NormaliseRectanglePair(vertices, vertexCount, six, straight) && straight &&
        DrawScaledCopy(*texture, vertices, six[0], six[2], blend))
      return;
  }
  // Plain colour draws a white texel: SDL's software renderer blends untextured geometry
  // with BLEND whatever the draw blend mode says.
  SDL_Texture* uploaded = texture != nullptr ? Upload(*texture) : m_white;
  if (uploaded == nullptr) return;
  SDL_SetTextureBlendMode(uploaded, ToSdl(blend));
  if (indices == nullptr) {
    m_indices.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) m_indices[i] = i;
    indexCount = vertexCount - vertexCount % 3;
  } else {
    m_indices.assign(indices, indices + indexCount);
  }
  // Textures are padded in the software renderer (see Upload); its rectangle copies read
  // texel rectangles as u * width of the padded texture, so their corners get their own
  // vertices with coordinates scaled back into the picture.
  const bool padded = m_software && texture != nullptr;
  const float uScale = padded ? static_cast<float>(texture->width()) / (texture->width() + 1) : 1.f;
  const float vScale = padded ? static_cast<float>(texture->height()) / (texture->height() + 1) : 1.f;
  bool copied = false;
  for (int i = 0; i + 6 <= indexCount;) {
    bool straight = false;
    int* six = m_indices.data() + i;
    if (!NormaliseRectanglePair(vertices, vertexCount, six, straight)) {
      i += 3;
      continue;
    }
    if (padded && straight) {
      if (!copied) m_vertices.assign(vertices, vertices + vertexCount);
      copied = true;
      const int corners[4] = {six[0], six[1], six[2], six[5]};
      const int first = static_cast<int>(m_vertices.size());
      for (int corner : corners) {
        Vertex v = vertices[corner];
        v.u *= uScale;
        v.v *= vScale;
        m_vertices.push_back(v);
      }
      const int order[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
      std::copy(order, order + 6, six);
    }
    i += 6;
  }
  if (copied) {
    vertices = m_vertices.data();
    vertexCount = static_cast<int>(m_vertices.size());
  }
  indices = m_indices.data();
  static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
  const int stride = static_cast<int>(sizeof(Vertex));
  SDL_RenderGeometryRaw(m_renderer, uploaded, &vertices[0].x, stride, reinterpret_cast<const SDL_Color*>(&vertices[0].color),
                        stride, &vertices[0].u, stride, vertexCount, indices, indexCount, static_cast<int>(sizeof(int)));
}

bool SdlRenderBackend::DrawScaledCopy(const Texture2D& texture, const Vertex* corners, int topLeft, int bottomRight,
                                      BlendMode blend) {
  // SDL tints a whole texture copy with one colour, so a quad whose corners differ in colour has
  // to be drawn as geometry.
  const Color32 colour = corners[0].color;
  for (int i = 1; i < 4; ++i)
    if (!(corners[i].color == colour)) return false;
  const Vertex& tl = corners[topLeft];
  const Vertex& br = corners[bottomRight];
  // Edges are rounded, not the size, so quads that share an edge meet without a gap or overlap.
  // Edges at 10.4 and 20.6 give a start of 10 and a width of 21 - 10 = 11, and a neighbour
  // starting at 20.6 begins at pixel 21.
  const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
  const int width = static_cast<int>(std::lround(br.x)) - x0, height = static_cast<int>(std::lround(br.y)) - y0;
  // A quad that rounds to no pixels counts as drawn, which also keeps it off the ordinary path.
  if (width <= 0 || height <= 0) return true;
  // The same figure as the texel budget for one frame in SdlScaledCopies; a larger copy would be
  // refused there every time.
  if (static_cast<int64_t>(width) * height > 4'000'000) return false;
  // The source rectangle must fall on whole texels (sprites and atlas cells do).
  const float u0 = tl.u * texture.width(), u1 = br.u * texture.width();
  const float v0 = tl.v * texture.height(), v1 = br.v * texture.height();
  auto whole = [](float f) { return std::fabs(f - std::round(f)) < 0.01f; };
  if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1)) return false;
  SdlScaledCopies::Request request;
  // A falling coordinate means a mirrored picture. On a texture 64 texels wide, u from 1 to 0.5
  // gives u0 = 64 and u1 = 32, so flipX is set with x = 32 and width = 32.
  request.flipX = u1 < u0;
  request.flipY = v1 < v0;
  request.x = static_cast<int>(std::lround(std::min(u0, u1)));
  request.y = static_cast<int>(std::lround(std::min(v0, v1)));
  request.width = static_cast<int>(std::lround(std::fabs(u1 - u0)));
  request.height = static_cast<int>(std::lround(std::fabs(v1 - v0)));
  request.drawWidth = width;
  request.drawHeight = height;
  // SdlScaledCopies reads the pixels straight from this rectangle without checking it again, so
  // one that leaves the texture must stop here.
  if (request.width <= 0 || request.height <= 0 || request.x < 0 || request.y < 0 ||
      request.x + request.width > texture.width() || request.y + request.height > texture.height())
    return false;
  // One to one and the right way round, SDL blits fast already.
  if (!request.flipX && !request.flipY && request.width == width && request.height == height) return false;
  SDL_Texture* copy = m_scaledCopies->Find(texture, request);
  // Null is usual the first time a request is seen, and the quad is then drawn as geometry.
  if (copy == nullptr) return false;
  // One copy serves draws with different tints and blend modes, so all three settings are made
  // again before each use.
  SDL_SetTextureBlendMode(copy, ToSdl(blend));
  SDL_SetTextureColorMod(copy, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(copy, colour.a);
  SDL_Rect destination{x0, y0, width, height};
  SDL_RenderCopy(m_renderer, copy, nullptr, &destination);
  return true;
}

// Reads a rectangle of the current target, given from the top left, into rows ordered bottom to
// top. A rectangle that is empty or reaches outside the target returns false, and on any failure
// the output vector is left untouched.
bool SdlRenderBackend::ReadPixels(IntRect rect, std::vector<Color32>& out) {
  int width = m_width, height = m_height;
  if (m_targetId != 0) {
    auto it = m_targets.find(m_targetId);
    if (it == m_targets.end()) return false;
    width = it->second.width;
    height = it->second.height;
  }
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > width ||
      rect.y + rect.height > height)
    return false;
  const size_t row = static_cast<size_t>(rect.width) * 4;
  m_readBuffer.resize(row * rect.height);
  SDL_Rect area = ToSdl(rect);
  if (SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_RGBA32, m_readBuffer.data(), static_cast<int>(row)) != 0) {
    Debug::LogError(std::string("Reading pixels back failed: ") + SDL_GetError());
    return false;
  }
  out.resize(static_cast<size_t>(rect.width) * rect.height);
  // For a rectangle three rows high, SDL's row 0, the top one, is stored as row 2.
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  for (int y = 0; y < rect.height; ++y)
    std::memcpy(bytes + row * (rect.height - 1 - y), m_readBuffer.data() + row * y, row);
  return true;
}

// The smaller of the two ratios is used so that the whole screen fits. A 320x180 screen in a
// 640x480 window has ratios 2 and 2.67, so it is shown at 640x360 with y = 60, leaving bars of 60
// above and below. A size of zero gives an empty placement.
SdlRenderBackend::Placement SdlRenderBackend::Letterbox(int screenWidth, int screenHeight, int windowWidth,
                                                        int windowHeight) {
  if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  const float scale = std::min(static_cast<float>(windowWidth) / screenWidth, static_cast<float>(windowHeight) / screenHeight);
  const float w = screenWidth * scale, h = screenHeight * scale;
  return Placement{(windowWidth - w) / 2.f, (windowHeight - h) / 2.f, w, h};
}

// Undoes Letterbox and turns y to count upwards. With a 320x180 screen placed at y = 60 and scaled
// by 2, window point (100, 160) is 50 across and 50 down, so the result is (50, 130). Points on
// the bars, and any point when the placement is empty, give no value.
std::optional<Vector2> SdlRenderBackend::MapWindowToScreen(const Placement& placement, int screenWidth, int screenHeight,
                                                           float windowX, float windowY) {
  if (placement.width <= 0 || placement.height <= 0) return std::nullopt;
  const float x = (windowX - placement.x) * screenWidth / placement.width;
  const float yDown = (windowY - placement.y) * screenHeight / placement.height;
  if (x < 0 || yDown < 0 || x >= static_cast<float>(screenWidth) || yDown >= static_cast<float>(screenHeight))
    return std::nullopt;
  return Vector2{x, static_cast<float>(screenHeight) - yDown};
}

// Headless, the screen stands in for the window, so the placement is the whole screen at scale 1.
// With a window, the size is asked for on each call, so resizing needs no notice.
SdlRenderBackend::Placement SdlRenderBackend::ScreenPlacement() const {
  int windowWidth = m_width, windowHeight = m_height;
  if (m_window != nullptr) SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
  return Letterbox(m_width, m_height, windowWidth, windowHeight);
}

std::optional<Vector2> SdlRenderBackend::WindowToScreen(float windowX, float windowY) const {
  return MapWindowToScreen(ScreenPlacement(), m_width, m_height, windowX, windowY);
}

void SdlRenderBackend::Present() {
  // A frame that drew nothing (an unchanged screen) used no copy and drops none.
  if (m_drewSincePresent) m_scaledCopies->EndFrame();
  m_drewSincePresent = false;
  if (m_window == nullptr) return;
  SDL_SetRenderTarget(m_renderer, nullptr);
  SDL_RenderSetClipRect(m_renderer, nullptr);
  Color32 bar = Color32::From(letterboxColor);
  SDL_SetRenderDrawColor(m_renderer, bar.r, bar.g, bar.b, 255);
  SDL_RenderClear(m_renderer);
  // The placement is in window points; the renderer draws in output pixels (high-DPI).
  int outputWidth = 0, outputHeight = 0, windowWidth = 1, windowHeight = 1;
  SDL_GetRendererOutputSize(m_renderer, &outputWidth, &outputHeight);
  SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
  const float sx = static_cast<float>(outputWidth) / std::max(1, windowWidth);
  const float sy = static_cast<float>(outputHeight) / std::max(1, windowHeight);
  const Placement p = ScreenPlacement();
  SDL_FRect destination{p.x * sx, p.y * sy, p.width * sx, p.height * sy};
  SDL_RenderCopyF(m_renderer, m_screen, nullptr, &destination);
  SDL_RenderPresent(m_renderer);
  SetTarget(nullptr);
}

// Drops everything held under this id, whether it was uploaded, scaled or drawn into. An unknown
// id does nothing.
void SdlRenderBackend::ForgetTexture(uint64_t textureId) {
  m_scaledCopies->Forget(textureId);
  if (auto it = m_textures.find(textureId); it != m_textures.end()) {
    SDL_DestroyTexture(it->second.texture);
    m_textures.erase(it);
  }
  if (auto it = m_targets.find(textureId); it != m_targets.end()) {
    // The target is deselected before its texture is destroyed, so that neither SDL nor m_targetId
    // still refers to it.
    if (m_targetId == textureId) SetTarget(nullptr);
    SDL_DestroyTexture(it->second.texture);
    m_targets.erase(it);
  }
}

}  // namespace engine
