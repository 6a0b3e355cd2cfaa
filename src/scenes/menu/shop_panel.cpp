// The coin shop: the balance, the item cards with their prices (owned ones
// coloured), and the consumables (life keys and fast starts) with the count held.
#include <string>

#include "economy/catalogue.h"
#include "economy/purchaser.h"
#include "presentation/localized_format.h"
#include "presentation/shop_guide.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/presentation.h"
#include "scenes/ui.h"
#include "skills/key.h"
#include "skills/skill_fast_start.h"

namespace vortiga {

namespace {

// The colour of a card, and the colour that marks an owned item's card.
constexpr Color kCard{0.82f, 0.88f, 1, 1};
constexpr Color kOwned{0.45f, 0.9f, 0.55f, 1};

constexpr float kCardW = 150, kCardH = 136, kGap = 12;
constexpr Color kInk{0.1f, 0.15f, 0.3f, 1};

// The localized name of an item ("ItemHat3", "ItemLifeKey").
std::string nameKey(const catalogue::Item& item) {
  switch (item.kind) {
    case catalogue::Kind::Character:
      return "ItemCharacter" + std::to_string(item.number);
    case catalogue::Kind::Hat:
      return "ItemHat" + std::to_string(item.number);
    case catalogue::Kind::LifeKey:
      return "ItemLifeKey";
    case catalogue::Kind::FastStart:
      return "ItemFastStart";
  }
  return "";
}

// The card's purchase: its operation of the shop.
ui::Binding buyBinding(Purchaser& shop, Purchaser::Purchase buy) {
  return [ref = Ref<Purchaser>(shop), buy] {
    if (Purchaser* p = ref.get()) (p->*buy)();
  };
}

UiRect cardRect(int i, float w = kCardW, float h = kCardH, float dx = 0, float dy = 0,
                int order = ui::kPanelContent) {
  const int col = i % 6, row = i / 6;
  const float x = (static_cast<float>(col) - 2.5f) * (kCardW + kGap);
  const float y = 120 - static_cast<float>(row) * (kCardH + kGap);
  return ui::rect(0.5f, 0.5f, x + dx, y + dy, w, h, order);
}

}  // namespace

void buildShopPanel(Menu& menu) {
  Scene& s = menu.scene;
  const ui::Panel p = ui::panel(s, "Shop", "Shop");
  auto& shop = p.root.addBehaviour<Purchaser>();
  shop.color = kOwned;

  // The balance, top left of the window.
  p.adopt(
      ui::image(s, "ShopCoin", ui::rect(0.5f, 0.5f, -490, 235, 44, 44, ui::kPanelContent), "coin"));
  GameObject& balance = p.adopt(
      ui::label(s, "coinsCountText", ui::rect(0.5f, 0.5f, -370, 235, 200, 50, ui::kPanelContent),
                "0", 36, {1, 0.88f, 0.35f, 1}));
  balance.label()->align = TextAlign::Left;
  shop.Text = balance;

  // The life keys and the fast starts held, shown on their cards.
  auto& key = s.createObject("ShopKeys").addBehaviour<Key>();
  shop.keyComponent = key;
  auto& fastStart = s.createObject("ShopFastStarts").addBehaviour<skillFastStart>();
  shop.skillFastStartComponent = fastStart;

  // What the cards tell: names, owned and chosen items, a refused press.
  auto& guide = p.root.addBehaviour<ShopGuide>();
  GameObject& refused = p.adopt(ui::localized(
      ui::label(s, "ShopNotEnoughCoins", ui::rect(0.5f, 0.5f, 280, 235, 320, 44, ui::kPanelContent),
                "Not enough coins", 28, {1, 0.55f, 0.5f, 0}),
      "NotEnoughCoins"));
  guide.message = refused;
  guide.refusedSound = audioPlayer(s, p.root, "ShopRefusedSound", "hit");

  int i = 0;
  for (const catalogue::Item& item : catalogue::kItems) {
    GameObject& card = p.adopt(ui::image(s, std::string("Buy") + item.name,
                                         cardRect(i, kCardW, kCardH, 0, 0, ui::kPanelControl - 1),
                                         "panel", kCard));
    ui::bind(card, ui::call<&ShopGuide::Press>(guide, i));
    ui::bind(card, buyBinding(shop, Purchaser::purchaseOf(item)));
    ui::bind(card, ui::call<&ShopGuide::Show>(guide));
    // The item's name, picture and price: pieces of the card, so a press on them buys.
    ui::under(card, ui::image(s, std::string(item.name) + "Picture",
                              cardRect(i, 100, 60, 0, 10, ui::kPanelControl), item.art));
    GameObject& price = ui::under(card, ui::label(s, std::string(item.name) + "Price",
                                                  cardRect(i, 100, 34, 12, -46, ui::kPanelControl),
                                                  std::to_string(item.price), 26, kInk));
    GameObject& coin =
        ui::under(card, ui::image(s, std::string(item.name) + "PriceCoin",
                                  cardRect(i, 26, 26, -46, -46, ui::kPanelControl), "coin"));
    const std::string name = nameKey(item);
    ui::under(card, ui::localized(
                        ui::label(s, std::string(item.name) + "Name",
                                  cardRect(i, 146, 28, 0, 52, ui::kPanelControl), name, 19, kInk),
                        name));
    GameObject& status = ui::under(card, ui::label(s, std::string(item.name) + "Status",
                                                   cardRect(i, 140, 34, 0, -46, ui::kPanelControl),
                                                   "", 24, {0.1f, 0.45f, 0.2f, 1}));
    status.addBehaviour<LocalizedFormat>();
    guide.cards.push_back({card, price, coin, status, item.kind, item.number, item.price});
    if (static_cast<std::size_t>(i) < catalogue::kMarked) shop.itemsGameobject.emplace_back(card);
    if (item.kind == catalogue::Kind::LifeKey || item.kind == catalogue::Kind::FastStart) {
      GameObject& held =
          ui::under(card, ui::label(s, std::string(item.name) + "Count",
                                    cardRect(i, 50, 30, 52, 0, ui::kPanelControl), "0", 24, kInk));
      if (item.kind == catalogue::Kind::LifeKey)
        key.text = held;
      else
        fastStart.label = held;
    }
    ++i;
  }

  GameObject& open = ui::openControl(s, "Shop", ui::menuSlot(0), "Shop", p);
  ui::bind(open, ui::call<&Purchaser::ShowStore>(shop));
}

}  // namespace vortiga
