#include <SDL.h>

#include <cstdio>

#ifdef PELLIMORE_BARE_WITH_MIXER
#include <SDL_mixer.h>
#endif

// The floor for start-up benchmarks: SDL's software renderer on a memory surface of the
// game's screen size, one cleared frame with a few filled rects, then exit. Built a second
// time linked with SDL_mixer, which it only asks for its version: the difference between
// the two is what loading the mixer's libraries costs a process.
int main() {
#ifdef PELLIMORE_BARE_WITH_MIXER
  if (Mix_Linked_Version() == nullptr) return 1;
#endif
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "software renderer: %s\n", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0xFF, 0xF6, 0xEE, 0xFF);
  SDL_RenderClear(renderer);
  const SDL_Rect rects[] = {{140, 1300, 800, 176}, {160, 1650, 760, 48}, {260, 230, 560, 650}, {80, 800, 920, 240}};
  SDL_SetRenderDrawColor(renderer, 0xFF, 0x8D, 0xB3, 0xFF);
  SDL_RenderFillRects(renderer, rects, 4);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
