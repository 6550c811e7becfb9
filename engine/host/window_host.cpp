#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/host/screenshot.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_render_backend.h"

namespace engine {

// A variable that is set but empty counts as no display.
bool WindowHost::DisplayAvailable() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

std::optional<Vector2> WindowHost::WindowToScreen(float windowX, float windowY) const {
  if (m_backend == nullptr) return std::nullopt;
  return m_backend->WindowToScreen(windowX, windowY);
}

bool WindowHost::Run(World& world, RunSummary& summary) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Could not start the video system: ") + SDL_GetError());
    return false;
  }
  const int screenWidth = world.app().screenWidth;
  const int screenHeight = world.app().screenHeight;
  int width = m_options.windowWidth;
  int height = m_options.windowHeight;
  if (width <= 0 || height <= 0) {
    width = 540;
    height = 960;
    // A small display gets a window that fits, keeping the screen's shape.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 0.95) {
      height = static_cast<int>(usable.h * 0.9);
      width = height * screenWidth / screenHeight;
    }
  }
  SDL_Window* window = SDL_CreateWindow("Pellimore", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    Debug::LogError(std::string("Could not open the game window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  auto backend = SdlRenderBackend::CreateForWindow(window, screenWidth, screenHeight);
  if (!backend) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  m_backend = backend.get();
  auto rendering = std::make_unique<RenderSystem>(world, std::move(backend));

  const auto started = std::chrono::steady_clock::now();
  bool running = true;
  while (running) {
    const auto frameStart = std::chrono::steady_clock::now();
    bool screenshot = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SendApplicationFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SendApplicationFocus(false);
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) world.SendApplicationPause(true);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) world.SendApplicationPause(false);
      }
      // The renderer lost its textures: the next frame draws the screen again, changed or not.
      if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) rendering->Invalidate();
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) screenshot = true;
      if (onEvent) onEvent(event);
    }
    world.RunFrame();
    ++summary.frames;
    if (screenshot) WriteScreenshot(*rendering, NextScreenshotPath(world.config().dataPath, world.wallClock().LocalNow()));
    if (world.QuitRequested()) {
      summary.quitByGame = true;
      running = false;
    }
    int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
    auto budget = std::chrono::microseconds(1'000'000 / fps);
    auto spent = std::chrono::steady_clock::now() - frameStart;
    if (spent < budget) SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(budget - spent).count()));
  }
  world.Quit();
  summary.gameSeconds = world.time().time;
  summary.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  m_backend = nullptr;
  rendering.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return true;
}

}  // namespace engine
