#pragma once
// What the game asks of the page it runs in (vortiga_page.js sets the page's
// side up). In a build without a page (the windowless game under node) every
// call is harmless: nothing to store back, no tilt, never hidden.
#include <string>

namespace vortiga::web {

// The data directory is written back to IndexedDB soon (writes close together
// are sent as one; a write during a write-back is sent after it).
void persist();

// Opens the address in a new tab. A pop-up blocker lets a page open tabs only
// while it handles a tap: an address that is refused is opened at the next one.
void openPage(const std::string& url);

// The latest accelerationIncludingGravity of the device in m/s^2, turned by
// the screen's orientation onto the axes of a phone held in its usual
// landscape position (the top of its portrait to the left): the reading SDL's
// sensor gives on such a phone, so tiltFromSensor(out, false) reads it. False
// while the device has reported nothing (no sensor, or no permission yet).
bool tilt(float out[3]);

// Whether the page was hidden (another tab, the phone locked) since the last
// call; the call clears it.
bool takeHidden();

// Where the page keeps the rasterised art: a folder apart from the data
// directory, kept in an IndexedDB database of its own with a bounded size (see
// vortiga_page.js), so it is never among the saves. Empty without a page.
std::string artCacheDir();

// How many times the back gesture or the browser's back button was used since
// the last call; the call clears it.
int takeBackPresses();

}  // namespace vortiga::web
