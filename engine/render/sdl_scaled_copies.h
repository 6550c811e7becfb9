#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D;

// Copies of texture rectangles already scaled (and mirrored) to the size they are drawn at,
// for SDL's software renderer: its one-to-one blits are several times faster than its
// scaling ones. A copy is made only for a request seen in an earlier frame too, so sizes
// that change every frame (a tween) keep going through SDL's scaling; copies unused for a
// while are dropped.
class SdlScaledCopies {
 public:
  struct Request {
    int x = 0, y = 0, width = 0, height = 0;  // source rectangle in texels, rows from the top
    int drawWidth = 0, drawHeight = 0;         // destination size in pixels
    bool flipX = false, flipY = false;
    auto Key() const { return std::tie(x, y, width, height, drawWidth, drawHeight, flipX, flipY); }
  };

  explicit SdlScaledCopies(SDL_Renderer* renderer) : m_renderer(renderer) {}
  ~SdlScaledCopies();
  SdlScaledCopies(const SdlScaledCopies&) = delete;
  SdlScaledCopies& operator=(const SdlScaledCopies&) = delete;

  // The copy for this request, or null when SDL should scale it this time.
  SDL_Texture* Find(const Texture2D& texture, const Request& request);
  void EndFrame();
  void Forget(uint64_t textureId);
  size_t size() const { return m_copies.size(); }

 private:
  using Key = std::tuple<uint64_t, uint64_t, int, int, int, int, int, int, bool, bool>;
  struct Copy {
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
  };
  static Key MakeKey(const Texture2D& texture, const Request& request);
  SDL_Texture* Make(const Texture2D& texture, const Request& request);

  SDL_Renderer* m_renderer;  // not owned
  std::map<Key, Copy> m_copies;
  std::map<Key, int64_t> m_seen;  // requests without a copy yet, by the frame they came
  int64_t m_frame = 0;
  int64_t m_texelsMadeThisFrame = 0;
};

}  // namespace engine
