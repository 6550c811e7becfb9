#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
  static Color32 From(Color c);
  Color ToColor() const;
};

enum class TextureFormat { RGBA32, RGB24 };
enum class FilterMode { Point, Bilinear };

class PictureDecode;
struct SamplingPixels;

// A picture in CPU memory. The render backend uploads it lazily: call Apply after changing
// pixels. Shared by sprites through std::shared_ptr; main thread only. A texture loaded
// from the package may still be decoding on a background thread: its size is known at once,
// and the first look at its pixels waits for them.
class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  TextureFormat format() const { return m_format; }
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;

  // Pixel (0, 0) is the bottom-left, as in the original engine's textures.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  void SetPixel32(int x, int y, Color32 color);
  std::vector<Color32> GetPixels32() const;        // rows bottom to top
  void SetPixels32(const std::vector<Color32>& pixels);
  // Rows bottom to top; 4 bytes a pixel for RGBA32, 3 for RGB24.
  const std::vector<uint8_t>& rawData() const {
    WaitForPixels();
    return m_pixels;
  }
  std::vector<uint8_t>& rawData() {
    WaitForPixels();
    return m_pixels;
  }
  void Reinitialize(int width, int height, TextureFormat format);
  void Fill(Color32 color);

  void Apply() { ++m_version; }
  uint64_t version() const { return m_version; }
  // A number that identifies this texture to the backend's upload cache.
  uint64_t id() const { return m_id; }

  // Copies a rectangle of the active render target (RenderTexture::active, or the screen)
  // into this texture at (destX, destY); call Apply afterwards.
  void ReadPixels(Rect source, int destX, int destY);

  std::vector<uint8_t> EncodeToPNG() const;
  // Replaces size and pixels from PNG (or JPEG) bytes; false (pixels unchanged) when they
  // do not decode.
  bool LoadImage(const std::vector<uint8_t>& bytes);
  static std::shared_ptr<Texture2D> Decode(const std::vector<uint8_t>& bytes, const std::string& name = "");
  // A texture that takes `pixels` (rows bottom to top) as they are; an empty one, with an
  // error logged, when their size does not fit.
  static std::shared_ptr<Texture2D> FromPixels(int width, int height, TextureFormat format, std::vector<uint8_t> pixels);
  // A bilinear rescale into a new texture of the same format.
  std::shared_ptr<Texture2D> Resized(int width, int height) const;

  // A texture of a picture's size whose pixels decode on a background thread; null, with
  // `reason`, when the bytes are no picture. A picture whose header reads but whose data does
  // not decode ends up transparent, with an error naming `path` logged when it is first used.
  static std::shared_ptr<Texture2D> DecodeInBackground(std::vector<uint8_t> bytes, const std::string& path,
                                                       std::string& reason);
  // Whether the pixels are still to come from a background decode.
  bool decoding() const { return m_pending != nullptr; }
  // The pixels as the CPU renderer samples them, when a background decode made them too and
  // the texture has not changed since; handed over once, null otherwise.
  std::unique_ptr<SamplingPixels> TakeSamplingPixels() const;

 private:
  void WaitForPixels() const {
    if (m_pending) TakeDecodedPixels();
  }
  void TakeDecodedPixels() const;

  int m_width;
  int m_height;
  TextureFormat m_format;
  // Filled in from m_pending, the one change a const look makes.
  mutable std::vector<uint8_t> m_pixels;
  mutable std::shared_ptr<PictureDecode> m_pending;
  mutable std::unique_ptr<SamplingPixels> m_sampling;
  mutable uint64_t m_samplingVersion = 0;
  std::string m_pendingPath;
  uint64_t m_version = 1;
  uint64_t m_id;
};

// Loads a picture file as a texture; logs one error naming the path on failure (once per
// path in the process's life).
std::shared_ptr<Texture2D> LoadTextureFile(const std::string& path);
// The same without logging: null, with `reason` set, when the file is missing or no picture.
std::shared_ptr<Texture2D> DecodeTextureFileQuietly(const std::string& path, std::string& reason);
// The same, with the pixels decoded on a background thread (see Texture2D::DecodeInBackground):
// for the package's pictures, which a scene loads several at a time.
std::shared_ptr<Texture2D> DecodeTextureFileInBackground(const std::string& path, std::string& reason);
bool WritePNG(const std::string& path, const Texture2D& texture);

}  // namespace engine
