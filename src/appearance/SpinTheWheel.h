// SpinTheWheel: the wheel of fortune of the shop, on the scene object
// "SpinTheWheel". A spin turns the radial image on the same object several
// times, each turn half again as slow as the last, then stops at a drawn
// number 1..100 whose rank pays diamonds and money into the save document.
// There is no losing field; nothing limits the number of spins.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Image;

// One rank of the reward table.
struct WheelReward {
    std::string rank;  // "1" (best) to "6"
    int diamonds = 0;
    int money = 0;
};

class SpinTheWheel : public Component {
public:
    bool isCoolDownKillRunning = false;
    Ref<Image> coolDownKill;  // the wheel image, taken from this object at start
    float waitTime = 0.5f;
    Ref<GameObject> resultText;  // an object with a Text
    int countCirculations = 0;
    int maxCirculations = 0;
    int randomReward = 0;
    float randomRewardfloat = 0.0f;
    bool doLastRoundNow = false;

    void Start() override;
    void Update() override;

    void startTheWheel();
    void resetWheel();
    void infoForTheWheel();
    void setResetCoolDownmage();

    // The reward of a drawn number (1..100).
    static WheelReward RewardFor(int drawnNumber);

private:
    Image* wheelImage();
    void payOut();
    void setResult(const std::string& text);
};

}  // namespace vex
