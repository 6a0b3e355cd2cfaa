#pragma once
// The coin shop's catalogue: every item sold for coins, in the order of the
// shop's cards, with its price. The price list of `Purchaser`, its purchases and
// the price shown on each card all read it, so a price is changed here only.
#include <cstddef>

namespace vortiga::catalogue {

enum class Kind { Character, Hat, LifeKey, FastStart };

struct Item {
  const char* name;  // the card's control is "Buy" + name, its operation Buy + name
  const char* art;   // the picture on the card
  Kind kind;
  int number;  // the character's or the hat's number; 0 for a consumable
  int price;   // in coins
};

// The one character sold, and the hats sold (the others come with the level).
inline constexpr int kCharacter = 3;
inline constexpr int kFirstHat = 3, kLastHat = 17;

inline constexpr Item kItems[] = {
    {"Character", "cloud_night", Kind::Character, kCharacter, 1500},
    {"RedCapCloud", "hat_3", Kind::Hat, 3, 1000},
    {"RedCapCloudReverse", "hat_4", Kind::Hat, 4, 1000},
    {"GreenCapLighting", "hat_5", Kind::Hat, 5, 1000},
    {"GreenCapLightingReverse", "hat_6", Kind::Hat, 6, 1000},
    {"RedKolpak", "hat_7", Kind::Hat, 7, 50},
    {"BlackKolpak", "hat_8", Kind::Hat, 8, 50},
    {"GrownHat", "hat_9", Kind::Hat, 9, 100},
    {"RedHat", "hat_10", Kind::Hat, 10, 100},
    {"GreenHat", "hat_11", Kind::Hat, 11, 100},
    {"BlueHat", "hat_12", Kind::Hat, 12, 100},
    {"PurpleHat", "hat_13", Kind::Hat, 13, 100},
    {"RedCap", "hat_14", Kind::Hat, 14, 250},
    {"GreenCap", "hat_15", Kind::Hat, 15, 250},
    {"RedCapReverse", "hat_16", Kind::Hat, 16, 250},
    {"GreenCapReverse", "hat_17", Kind::Hat, 17, 250},
    {"LifeKey", "life_key", Kind::LifeKey, 0, 5},
    {"SkillFastStart", "fast_start", Kind::FastStart, 0, 5},
};

// The first cards are the items marked once owned, the shop's `itemsGameobject`:
// image 0 is the character, image hat - 2 is each hat.
inline constexpr std::size_t kMarked = 1 + (kLastHat - kFirstHat + 1);

// The price of an item, 0 when it is not sold.
constexpr int price(Kind kind, int number = 0) {
  for (const Item& item : kItems)
    if (item.kind == kind && item.number == number) return item.price;
  return 0;
}
constexpr int hatPrice(int hat) {
  return price(Kind::Hat, hat);
}

constexpr bool marksInImageOrder() {
  if (kItems[0].kind != Kind::Character) return false;
  for (int hat = kFirstHat; hat <= kLastHat; ++hat)
    if (kItems[hat - 2].kind != Kind::Hat || kItems[hat - 2].number != hat) return false;
  return true;
}
static_assert(marksInImageOrder(), "the marked cards are the character, then hats 3 to 17");

}  // namespace vortiga::catalogue
