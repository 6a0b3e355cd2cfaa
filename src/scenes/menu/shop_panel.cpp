// The coin shop: the balance, the item cards with their prices (owned ones
// coloured), and the consumables (life keys and fast starts) with the count held.
#include <string>

#include "economy/catalogue.h"
#include "economy/purchaser.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/ui.h"
#include "skills/key.h"
#include "skills/skill_fast_start.h"

namespace vortiga {

namespace {

// The colour of a card, and the colour that marks an owned item's card.
constexpr Color kCard{0.82f, 0.88f, 1, 1};
constexpr Color kOwned{0.45f, 0.9f, 0.55f, 1};

constexpr float kCardW = 150, kCardH = 136, kGap = 12;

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

  int i = 0;
  for (const catalogue::Item& item : catalogue::kItems) {
    GameObject& card = p.adopt(ui::image(s, std::string("Buy") + item.name,
                                         cardRect(i, kCardW, kCardH, 0, 0, ui::kPanelControl - 1),
                                         "panel", kCard));
    ui::bind(card, buyBinding(shop, Purchaser::purchaseOf(item)));
    // The item's picture and its price: pieces of the card, so a press on them buys.
    ui::under(card, ui::image(s, std::string(item.name) + "Picture",
                              cardRect(i, 110, 76, 0, 18, ui::kPanelControl), item.art));
    ui::under(card, ui::label(s, std::string(item.name) + "Price",
                              cardRect(i, 100, 34, 12, -46, ui::kPanelControl),
                              std::to_string(item.price), 26, {0.1f, 0.15f, 0.3f, 1}));
    ui::under(card, ui::image(s, std::string(item.name) + "PriceCoin",
                              cardRect(i, 26, 26, -46, -46, ui::kPanelControl), "coin"));
    if (static_cast<std::size_t>(i) < catalogue::kMarked) shop.itemsGameobject.emplace_back(card);
    if (item.kind == catalogue::Kind::LifeKey || item.kind == catalogue::Kind::FastStart) {
      GameObject& held = ui::under(card, ui::label(s, std::string(item.name) + "Count",
                                                   cardRect(i, 60, 34, 52, 50, ui::kPanelControl),
                                                   "0", 26, {0.1f, 0.15f, 0.3f, 1}));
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
