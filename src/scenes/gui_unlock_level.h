// The map's shop requester: asks whether to buy a level of the second island and shows its
// price in coins and bananas on the counter plate, in red where the purse is too light.
#pragma once

#include "gui/gui_requester.h"
#include "platform/image.h"

class TGuiUnlockLevel : public TGuiRequesterPrompt {
  public:
    TGuiUnlockLevel();

    void Render() override;
    void Show() override;
    void AutoResize() override;
    void LocaUpdate() override;
    void SetImage(TImagePtr image);
    void SetReqCoinsAndBananas(int reqCoins, int reqBananas);
    void SetEnoughCoinsAndBananas(bool haveCoins, bool haveBananas);
    bool CanAfford() const { return enoughCoins && enoughBananas; }

    TImagePtr img;
    int imgX = 0;
    int imgY = 0;
    int coins = 0;
    int bananas = 0;
    bool enoughCoins = true;
    bool enoughBananas = true;

  private:
    void PlaceImage();
};
