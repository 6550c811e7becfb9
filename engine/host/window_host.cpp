#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "engine/host/host.h"

namespace engine {

bool WindowHost::DisplayAvailable() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

bool WindowHost::Run(World& world, RunSummary& summary) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Could not start the video system: ") + SDL_GetError());
    return false;
  }
  int width = m_options.windowWidth;
  int height = m_options.windowHeight;
  if (width <= 0 || height <= 0) {
    // Fit the logical portrait screen into most of the display's height.
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    height = static_cast<int>(usable.h * 0.9);
    width = height * world.app().screenWidth / world.app().screenHeight;
  }
  SDL_Window* window = SDL_CreateWindow("Pellimore", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    Debug::LogError(std::string("Could not open the game window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);

  const auto started = std::chrono::steady_clock::now();
  bool running = true;
  while (running) {
    const auto frameStart = std::chrono::steady_clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SendApplicationFocus(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SendApplicationFocus(false);
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) world.SendApplicationPause(true);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) world.SendApplicationPause(false);
      }
      if (onEvent) onEvent(event);
    }
    world.RunFrame();
    ++summary.frames;
    if (renderer != nullptr) {
      SDL_SetRenderDrawColor(renderer, 0xFC, 0xE4, 0xEC, 0xFF);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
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
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return true;
}

}  // namespace engine
