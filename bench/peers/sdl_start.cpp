// The yardstick for the game's start: the bare SDL program, which opens a
// 1280x720 window with the software renderer, clears it, presents it and
// quits, and links SDL2 alone. With VORTIGA_TRACE_STARTUP set it prints, as
// the game does, when its first picture was shown ("first-frame-clock-ns",
// CLOCK_MONOTONIC) and its peak resident memory ("peak-rss-kb").
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main() {
  const bool trace = std::getenv("VORTIGA_TRACE_STARTUP") != nullptr;
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                   720, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) return 1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(r, 30, 60, 120, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (trace) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "first-frame-clock-ns %lld\n",
                 static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmHWM:", 6) == 0)
        std::fprintf(stderr, "peak-rss-kb %lld\n", std::atoll(line + 6));
    if (f) std::fclose(f);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
