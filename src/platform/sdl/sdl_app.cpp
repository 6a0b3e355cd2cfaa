#include "platform/sdl/sdl_app.h"

#include <cstdio>

namespace vortiga {

int runSdl(Engine& engine, const SdlOptions& options, std::vector<ScriptCommand> script) {
  (void)engine;
  (void)options;
  (void)script;
  std::fprintf(stderr, "vortiga: the game window is not built yet; run it with --headless\n");
  return 1;
}

}  // namespace vortiga
