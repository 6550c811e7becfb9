#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlScaledCopies;

// The render backend over SDL2's renderer. Headless, it draws with SDL's software renderer
// into a memory surface of the screen's size (no display, no video subsystem). In a window,
// the logical screen is drawn into a target texture of its own size and Present shows it
// scaled to fit the window, centred, with pastel bars around it.
class SdlRenderBackend final : public IRenderBackend {
 public:
  // Null (with the reason logged) when SDL cannot make the surface or renderer.
  static std::unique_ptr<SdlRenderBackend> CreateHeadless(int width, int height);
  // Makes a renderer for the window (not owned, and it must outlive the backend).
  static std::unique_ptr<SdlRenderBackend> CreateForWindow(SDL_Window* window, int width, int height, bool vsync = true);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  int screenWidth() const override { return m_width; }
  int screenHeight() const override { return m_height; }
  void SetTarget(RenderTexture* target) override;
  void Clear(Color color) override;
  void SetClip(const IntRect* clip) override;
  void DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     BlendMode blend = BlendMode::Alpha) override;
  bool ReadPixels(IntRect rect, std::vector<Color32>& out) override;
  void Present() override;
  void ForgetTexture(uint64_t textureId) override;
  std::optional<Vector2> WindowToScreen(float windowX, float windowY) const override;

  // Where the screen is shown in the window, in window coordinates (points, not pixels).
  struct Placement {
    float x = 0, y = 0, width = 0, height = 0;
  };
  Placement ScreenPlacement() const;
  // The screen scaled to fit a window, keeping its shape, centred.
  static Placement Letterbox(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
  static std::optional<Vector2> MapWindowToScreen(const Placement& placement, int screenWidth, int screenHeight,
                                                  float windowX, float windowY);
  bool headless() const { return m_window == nullptr; }
  // Textures currently uploaded, and render textures currently holding pixels.
  size_t uploadedTextureCount() const { return m_textures.size(); }
  size_t targetCount() const { return m_targets.size(); }
  size_t scaledCopyCount() const;

  Color letterboxColor{0.99f, 0.89f, 0.93f, 1.f};

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
  };
  struct Target {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };

  SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, int width, int height);
  bool Initialise();
  SDL_Texture* Upload(const Texture2D& texture);
  void ApplyClip();
  // A straight textured quad through a copy scaled to its size (software renderer only);
  // false when it should go the ordinary way.
  bool DrawScaledCopy(const Texture2D& texture, const Vertex* corners, int topLeft, int bottomRight, BlendMode blend);

  SDL_Renderer* m_renderer;
  SDL_Surface* m_surface;        // headless screen; owned
  SDL_Window* m_window;          // window mode; not owned
  SDL_Texture* m_screen = nullptr;  // window mode: the logical screen
  SDL_Texture* m_white = nullptr;   // one white texel, for plain colour
  int m_width;
  int m_height;
  uint64_t m_targetId = 0;       // 0: the screen
  std::optional<IntRect> m_clip;
  std::unordered_map<uint64_t, Uploaded> m_textures;
  std::unordered_map<uint64_t, Target> m_targets;
  bool m_software = false;       // SDL's software renderer, with its quirks
  bool m_drewSincePresent = false;
  std::vector<int> m_indices;
  std::vector<Vertex> m_vertices;
  std::vector<uint8_t> m_staging;
  std::vector<uint8_t> m_readBuffer;
  std::unique_ptr<SdlScaledCopies> m_scaledCopies;
};

}  // namespace engine
