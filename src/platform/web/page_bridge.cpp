/*
 * Links the game to the page's script object through EM_JS functions that run synchronously, with
 * the vortiga::web functions as thin wrappers turning their results into C++ types. The page's
 * flags and counters are read and reset in a single call, and text crosses as a heap copy that the
 * C++ side frees.
 */
#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <cstdlib>

// Each call goes to the page's vortiga object when it has one (see
// vortiga_page.js); under node there is none.
// clang-format off
EM_JS(void, vortiga_js_persist, (), {
  if (typeof vortigaPage !== 'undefined') vortigaPage.persist();
});
EM_JS(void, vortiga_js_open, (const char* url), {
  if (typeof vortigaPage !== 'undefined') vortigaPage.open(UTF8ToString(url));
});
// HEAPF32 is indexed by float, not by byte, so the pointer is divided by 4: address 4096 is
// element 1024. On a 0 return, out is left unwritten.
EM_JS(int, vortiga_js_tilt, (float* out), {
  if (typeof vortigaPage === 'undefined' || !vortigaPage.tilt) return 0;
  var t = vortigaPage.tilt;
  HEAPF32[(out >> 2) + 0] = t[0];
  HEAPF32[(out >> 2) + 1] = t[1];
  HEAPF32[(out >> 2) + 2] = t[2];
  return 1;
});
EM_JS(int, vortiga_js_take_hidden, (), {
  if (typeof vortigaPage === 'undefined') return 0;
  var h = vortigaPage.wasHidden;
  vortigaPage.wasHidden = false;
  return h ? 1 : 0;
});
EM_JS(int, vortiga_js_take_back, (), {
  if (typeof vortigaPage === 'undefined') return 0;
  var n = vortigaPage.backPresses;
  vortigaPage.backPresses = 0;
  return n | 0;
});
// lengthBytesUTF8 does not count the terminating zero, hence the extra byte.
EM_JS(char*, vortiga_js_cache_dir, (), {
  if (typeof vortigaPage === 'undefined') return 0;
  var dir = vortigaPage.cacheDir + '/art';
  var n = lengthBytesUTF8(dir) + 1;
  var p = _malloc(n);
  stringToUTF8(dir, p, n);
  return p;
});
// clang-format on

namespace vortiga::web {

void persist() {
  vortiga_js_persist();
}

void openPage(const std::string& url) {
  vortiga_js_open(url.c_str());
}

bool tilt(float out[3]) {
  return vortiga_js_tilt(out) != 0;
}

bool takeHidden() {
  return vortiga_js_take_hidden() != 0;
}

std::string artCacheDir() {
  char* dir = vortiga_js_cache_dir();
  if (!dir) return {};
  std::string out(dir);
  std::free(dir);
  return out;
}

int takeBackPresses() {
  return vortiga_js_take_back();
}

}  // namespace vortiga::web
