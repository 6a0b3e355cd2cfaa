#pragma once
// The coin gift for a friendly cloud. The play field's coin counter (`Coins`,
// in the economy) gives it; `exp` asks for it through this interface, since
// the economy sits above the core.
namespace vortiga {

class CoinGift {
 public:
  virtual void GiveCoins() = 0;

 protected:
  ~CoinGift() = default;
};

}  // namespace vortiga
