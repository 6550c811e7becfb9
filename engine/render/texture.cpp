#include "engine/render/texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/render/picture_decoder.h"
#include "engine/render/sampling_pixels.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_id.h"

namespace engine {

// The atomic counter gives distinct ids even to textures created on several threads at once. It
// starts at 1, so 0 is not handed out.
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

namespace {

int BytesPerPixel(TextureFormat format) { return format == TextureFormat::RGBA32 ? 4 : 3; }

// Clamping comes first because a value outside 0 to 255 would wrap in the cast. 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f)); }

struct Decoded {
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::RGBA32;
  std::vector<uint8_t> pixels;  // bottom to top
};

// PNG decodes as RGBA32 and JPEG as RGB24; nullopt (with the decoder's reason) when the bytes
// are not a picture.
std::optional<Decoded> DecodePicture(const std::vector<uint8_t>& bytes, std::string& reason) {
  DecodedPicture picture = DecodePictureNow(bytes);
  if (!picture.ok) {
    reason = picture.reason;
    return std::nullopt;
  }
  return Decoded{picture.width, picture.height, picture.rgb ? TextureFormat::RGB24 : TextureFormat::RGBA32,
                 std::move(picture.pixels)};
}

std::optional<std::vector<uint8_t>> ReadPictureFile(const std::string& path, std::string& reason) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    reason = "no such file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    reason = "unreadable file";
    return std::nullopt;
  }
  return bytes;
}

// stb's defaults try all five row filters on every row and search hard for matches; a fixed
// "up" filter and a lighter search encode twice as fast for files a few percent larger.
// Set once, before anything encodes (the settings are process-wide).
[[maybe_unused]] const bool kPngSettings = [] {
  stbi_write_png_compression_level = 5;
  stbi_write_force_png_filter = 2;
  return true;
}();

// The encoder's output callback: the context is the vector that EncodeToPNG passes in, and each
// chunk is added at its end.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Each broken path is reported once; a game that asks for the same missing picture every
// frame would otherwise drown the log.
bool FirstFailureOf(const std::string& path) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  // insert reports true just for a path that was not in the set yet. The lock lets loads on
  // several threads share the set.
  return reported.insert(path).second;
}

}  // namespace

Color32 Color32::From(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color Color32::ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_format(format), m_id(NextTextureId()) {
  m_pixels.assign(static_cast<size_t>(m_width) * m_height * BytesPerPixel(m_format), 0);
  if (m_format == TextureFormat::RGBA32) Fill(Color32{0, 0, 0, 0});
}

Texture2D::~Texture2D() {
  // The backend knows textures by id. A texture may outlive the render system, in which case there
  // is no one to tell.
  if (RenderSystem* system = RenderSystem::Current()) system->backend().ForgetTexture(m_id);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (m_width == 0 || m_height == 0) return Color32{0, 0, 0, 0};
  WaitForPixels();
  x = Mathf::Clamp(x, 0, m_width - 1);
  y = Mathf::Clamp(y, 0, m_height - 1);
  const int bpp = BytesPerPixel(m_format);
  const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * bpp;
  return {p[0], p[1], p[2], bpp == 4 ? p[3] : uint8_t{255}};
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  WaitForPixels();
  const int bpp = BytesPerPixel(m_format);
  uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * bpp;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  if (bpp == 4) p[3] = color.a;
}

void Texture2D::SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32::From(color)); }

std::vector<Color32> Texture2D::GetPixels32() const {
  WaitForPixels();
  std::vector<Color32> out(static_cast<size_t>(m_width) * m_height);
  if (m_format == TextureFormat::RGBA32) {
    std::memcpy(out.data(), m_pixels.data(), m_pixels.size());
  } else {
    for (size_t i = 0; i < out.size(); ++i) out[i] = {m_pixels[i * 3], m_pixels[i * 3 + 1], m_pixels[i * 3 + 2], 255};
  }
  return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  const size_t count = static_cast<size_t>(m_width) * m_height;
  if (pixels.size() != count) {
    Debug::LogError("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels given for a " +
                    std::to_string(m_width) + "x" + std::to_string(m_height) + " texture");
    return;
  }
  WaitForPixels();
  if (m_format == TextureFormat::RGBA32) {
    std::memcpy(m_pixels.data(), pixels.data(), m_pixels.size());
  } else {
    for (size_t i = 0; i < count; ++i) {
      m_pixels[i * 3] = pixels[i].r;
      m_pixels[i * 3 + 1] = pixels[i].g;
      m_pixels[i * 3 + 2] = pixels[i].b;
    }
  }
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
  m_pending.reset();
  m_sampling.reset();
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_format = format;
  m_pixels.assign(static_cast<size_t>(m_width) * m_height * BytesPerPixel(m_format), 0);
}

void Texture2D::Fill(Color32 color) {
  WaitForPixels();
  if (m_format == TextureFormat::RGBA32) {
    const uint8_t c[4] = {color.r, color.g, color.b, color.a};
    for (size_t i = 0; i + 4 <= m_pixels.size(); i += 4) std::memcpy(m_pixels.data() + i, c, 4);
  } else {
    for (size_t i = 0; i + 3 <= m_pixels.size(); i += 3) {
      m_pixels[i] = color.r;
      m_pixels[i + 1] = color.g;
      m_pixels[i + 2] = color.b;
    }
  }
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  RenderSystem* system = RenderSystem::Current();
  if (system == nullptr) {
    Debug::LogError("Texture2D::ReadPixels: no render system is installed");
    return;
  }
  IRenderBackend& backend = system->backend();
  RenderTexture* target = RenderTexture::active();
  const int targetWidth = target != nullptr ? target->width() : backend.screenWidth();
  const int targetHeight = target != nullptr ? target->height() : backend.screenHeight();
  // Clip the source to the target and the destination to this texture.
  int x0 = static_cast<int>(std::lround(source.x));
  int y0 = static_cast<int>(std::lround(source.y));
  int x1 = x0 + static_cast<int>(std::lround(source.width));
  int y1 = y0 + static_cast<int>(std::lround(source.height));
  int dx = destX, dy = destY;
  if (x0 < 0) { dx -= x0; x0 = 0; }
  if (y0 < 0) { dy -= y0; y0 = 0; }
  if (dx < 0) { x0 -= dx; dx = 0; }
  if (dy < 0) { y0 -= dy; dy = 0; }
  x1 = std::min({x1, targetWidth, x0 + (m_width - dx)});
  y1 = std::min({y1, targetHeight, y0 + (m_height - dy)});
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0;
  const int h = y1 - y0;
  WaitForPixels();
  backend.SetTarget(target);
  std::vector<Color32> pixels;
  // The backend's rectangles have their origin at the top-left.
  if (!backend.ReadPixels(IntRect{x0, targetHeight - y1, w, h}, pixels) || pixels.size() < static_cast<size_t>(w) * h) {
    Debug::LogError("Texture2D::ReadPixels: the render target could not be read");
    return;
  }
  const int bpp = BytesPerPixel(m_format);
  for (int row = 0; row < h; ++row) {
    const Color32* from = pixels.data() + static_cast<size_t>(row) * w;
    uint8_t* to = m_pixels.data() + (static_cast<size_t>(dy + row) * m_width + dx) * bpp;
    if (bpp == 4) {
      std::memcpy(to, from, static_cast<size_t>(w) * 4);
    } else {
      for (int i = 0; i < w; ++i) {
        to[i * 3] = from[i].r;
        to[i * 3 + 1] = from[i].g;
        to[i * 3 + 2] = from[i].b;
      }
    }
  }
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out;
  if (m_width == 0 || m_height == 0) return out;
  WaitForPixels();
  const int bpp = BytesPerPixel(m_format);
  const int stride = m_width * bpp;
  // A negative stride from the last row writes the rows top to bottom, as PNG wants.
  const uint8_t* top = m_pixels.data() + static_cast<size_t>(stride) * (m_height - 1);
  out.reserve(m_pixels.size() / 2);
  if (stbi_write_png_to_func(AppendBytes, &out, m_width, m_height, bpp, top, -stride) == 0) {
    Debug::LogError("Texture2D::EncodeToPNG: the picture could not be encoded");
    out.clear();
  }
  return out;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
  std::string reason;
  auto decoded = DecodePicture(bytes, reason);
  if (!decoded) return false;
  m_pending.reset();
  m_sampling.reset();
  m_width = decoded->width;
  m_height = decoded->height;
  m_format = decoded->format;
  m_pixels = std::move(decoded->pixels);
  Apply();
  return true;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::vector<uint8_t>& bytes, const std::string& name) {
  std::string reason;
  auto decoded = DecodePicture(bytes, reason);
  if (!decoded) return nullptr;
  auto texture = FromPixels(decoded->width, decoded->height, decoded->format, std::move(decoded->pixels));
  texture->name = name;
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::FromPixels(int width, int height, TextureFormat format, std::vector<uint8_t> pixels) {
  auto texture = std::make_shared<Texture2D>(0, 0, format);
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * BytesPerPixel(format)) {
    Debug::LogError("Texture2D::FromPixels: " + std::to_string(pixels.size()) + " bytes given for a " +
                    std::to_string(width) + "x" + std::to_string(height) + " texture");
    return texture;
  }
  texture->m_width = width;
  texture->m_height = height;
  texture->m_pixels = std::move(pixels);
  return texture;
}

std::unique_ptr<SamplingPixels> Texture2D::TakeSamplingPixels() const {
  WaitForPixels();
  std::unique_ptr<SamplingPixels> sampling = std::move(m_sampling);
  return m_samplingVersion == m_version ? std::move(sampling) : nullptr;
}

std::shared_ptr<Texture2D> Texture2D::Resized(int width, int height) const {
  auto out = std::make_shared<Texture2D>(width, height, m_format);
  out->name = name;
  out->filterMode = filterMode;
  if (width <= 0 || height <= 0 || m_width == 0 || m_height == 0) return out;
  WaitForPixels();
  const int bpp = BytesPerPixel(m_format);
  const float scaleX = static_cast<float>(m_width) / width;
  const float scaleY = static_cast<float>(m_height) / height;
  // Samples at pixel centres, clamped at the edges.
  std::vector<int> x0s(width), x1s(width);
  std::vector<float> fxs(width);
  for (int x = 0; x < width; ++x) {
    float sx = std::clamp((x + 0.5f) * scaleX - 0.5f, 0.f, static_cast<float>(m_width - 1));
    x0s[x] = static_cast<int>(sx);
    x1s[x] = std::min(x0s[x] + 1, m_width - 1);
    fxs[x] = sx - x0s[x];
  }
  for (int y = 0; y < height; ++y) {
    float sy = std::clamp((y + 0.5f) * scaleY - 0.5f, 0.f, static_cast<float>(m_height - 1));
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, m_height - 1);
    const float fy = sy - y0;
    const uint8_t* row0 = m_pixels.data() + static_cast<size_t>(y0) * m_width * bpp;
    const uint8_t* row1 = m_pixels.data() + static_cast<size_t>(y1) * m_width * bpp;
    uint8_t* to = out->m_pixels.data() + static_cast<size_t>(y) * width * bpp;
    for (int x = 0; x < width; ++x) {
      const uint8_t* a = row0 + x0s[x] * bpp;
      const uint8_t* b = row0 + x1s[x] * bpp;
      const uint8_t* c = row1 + x0s[x] * bpp;
      const uint8_t* d = row1 + x1s[x] * bpp;
      const float fx = fxs[x];
      for (int k = 0; k < bpp; ++k) {
        float top = a[k] + (b[k] - a[k]) * fx;
        float bottom = c[k] + (d[k] - c[k]) * fx;
        to[x * bpp + k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
      }
    }
  }
  return out;
}

std::shared_ptr<Texture2D> DecodeTextureFileQuietly(const std::string& path, std::string& reason) {
  auto bytes = ReadPictureFile(path, reason);
  if (!bytes) return nullptr;
  auto decoded = DecodePicture(*bytes, reason);
  if (!decoded) return nullptr;
  auto texture = Texture2D::FromPixels(decoded->width, decoded->height, decoded->format, std::move(decoded->pixels));
  texture->name = std::filesystem::path(path).stem().string();
  return texture;
}

std::shared_ptr<Texture2D> DecodeTextureFileInBackground(const std::string& path, std::string& reason) {
  auto bytes = ReadPictureFile(path, reason);
  if (!bytes) return nullptr;
  auto texture = Texture2D::DecodeInBackground(std::move(*bytes), path, reason);
  if (texture) texture->name = std::filesystem::path(path).stem().string();
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::DecodeInBackground(std::vector<uint8_t> bytes, const std::string& path,
                                                         std::string& reason) {
  int width = 0, height = 0;
  bool rgb = false;
  if (!ReadPictureHeader(bytes, width, height, rgb, reason)) return nullptr;
  auto texture = std::make_shared<Texture2D>(0, 0, rgb ? TextureFormat::RGB24 : TextureFormat::RGBA32);
  texture->m_width = width;
  texture->m_height = height;
  texture->m_pendingPath = path;
  texture->m_pending = PictureDecode::Start(std::move(bytes), SamplingPixelsWanted());
  return texture;
}

void Texture2D::TakeDecodedPixels() const {
  std::shared_ptr<PictureDecode> pending = std::move(m_pending);
  DecodedPicture picture = pending->Wait();
  const size_t size = static_cast<size_t>(m_width) * m_height * BytesPerPixel(m_format);
  if (picture.ok && picture.width == m_width && picture.height == m_height && picture.pixels.size() == size) {
    m_pixels = std::move(picture.pixels);
    m_sampling = std::move(picture.sampling);
    m_samplingVersion = m_version;
    return;
  }
  m_pixels.assign(size, 0);
  if (FirstFailureOf(m_pendingPath))
    Debug::LogError("Picture '" + m_pendingPath + "' could not be decoded: " +
                    (picture.reason.empty() ? std::string("its data does not match its header") : picture.reason));
}

std::shared_ptr<Texture2D> LoadTextureFile(const std::string& path) {
  std::string reason;
  auto texture = DecodeTextureFileQuietly(path, reason);
  // The path is recorded after a failure and not after a success, so a picture that loads now and
  // breaks later is still reported once.
  if (texture == nullptr && FirstFailureOf(path)) Debug::LogError("Picture '" + path + "' could not be loaded: " + reason);
  return texture;
}

bool WritePNG(const std::string& path, const Texture2D& texture) {
  std::vector<uint8_t> png = texture.EncodeToPNG();
  // An empty texture and a failed encoding both end here, before the file at the path is touched.
  if (png.empty()) return false;
  return File::WriteAllBytes(path, png);
}

}  // namespace engine
