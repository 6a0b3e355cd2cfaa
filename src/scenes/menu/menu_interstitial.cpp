// The menu's interstitial: it shows once it has loaded, once per visit.
#include "ads/admob.h"
#include "scenes/menu/menu.h"

namespace vortiga {

void buildMenuAds(Menu& menu) {
  menu.scene.createObject("Admob").addBehaviour<admob>();
}

}  // namespace vortiga
