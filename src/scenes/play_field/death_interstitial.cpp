// The play field's interstitial, at every third death.
#include "ads/admob.h"
#include "scenes/play_field/play_field.h"

namespace vortiga {

void buildAds(Scene& s) {
  s.createObject("AdmobInGame").addBehaviour<admobInGame>();
}

}  // namespace vortiga
