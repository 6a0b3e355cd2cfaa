#pragma once
// A script that plays a later launch for `seconds` of game frames, as a player
// would: Play from the menu, a finger held down and swept between the top and
// the bottom of the field every 1.7 s, the skill fired every 5.1 s, Again
// pressed every 6.8 s (it acts only on the death screen, so after each death,
// within 6.8 s). The bosses come as the game sends them: the first fight
// begins about a minute in.
#include <cstdio>
#include <string>

namespace vortiga::bench {

inline std::string playScript(double seconds) {
  std::string out = "time 1.5 press Play\ntime 3 touch began 300 360\n";
  const int heights[] = {360, 620, 120, 480, 220, 680, 60, 400};
  char line[96];
  int k = 0;
  for (double t = 3 + 1.7; t < seconds; t += 1.7, ++k) {
    std::snprintf(line, sizeof line, "time %.1f touch moved 300 %d\n", t, heights[k % 8]);
    out += line;
    if (k % 3 == 2) {
      std::snprintf(line, sizeof line, "time %.1f press SkillShot\n", t + 0.2);
      out += line;
    }
    if (k % 4 == 3) {
      std::snprintf(line, sizeof line, "time %.1f press Again\n", t + 0.4);
      out += line;
    }
  }
  return out;
}

}  // namespace vortiga::bench
