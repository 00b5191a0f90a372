// The wheel of fortune; see SpinTheWheel.h.
#include "appearance/SpinTheWheel.h"

#include "appearance/Catalog.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/dialogue/Alerts.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex {

// Scene data refers to fields and methods by these strings, so renaming a C++ member is harmless
// while its string stays the same. Changing a string breaks data that uses the old one.
VEX_COMPONENT(SpinTheWheel, Component) {
    t.field("isCoolDownKillRunning", &SpinTheWheel::isCoolDownKillRunning);
    t.field("coolDownKill", &SpinTheWheel::coolDownKill);
    t.field("waitTime", &SpinTheWheel::waitTime);
    t.field("resultText", &SpinTheWheel::resultText);
    t.field("countCirculations", &SpinTheWheel::countCirculations);
    t.field("maxCirculations", &SpinTheWheel::maxCirculations);
    t.field("randomReward", &SpinTheWheel::randomReward);
    t.field("randomRewardfloat", &SpinTheWheel::randomRewardfloat);
    t.field("doLastRoundNow", &SpinTheWheel::doLastRoundNow);
    t.method("startTheWheel", &SpinTheWheel::startTheWheel);
    t.method("resetWheel", &SpinTheWheel::resetWheel);
    t.method("infoForTheWheel", &SpinTheWheel::infoForTheWheel);
    t.method("setResetCoolDownmage", &SpinTheWheel::setResetCoolDownmage);
}

namespace {
// A full turn at waitTime 1 takes 7 * 40 / 110 seconds.
constexpr float kTurnFactor = 7.0f * 40.0f / 110.0f;
// Applied to waitTime after each full turn. From 0.5 the turns run at 0.5, 0.75, 1.125 and so on,
// so the first lasts about 1.27 seconds and the second about 1.91.
constexpr float kSlowDown = 1.5f;
}  // namespace

WheelReward SpinTheWheel::RewardFor(int drawnNumber) {
    // The wheel's position x = 1 - number / 100 (single precision) reaches a
    // rank's threshold: the highest reached threshold pays.
    const float x = 1.0f - static_cast<float>(drawnNumber) / 100.0f;
    if (x >= 0.97f) return {"1", 100, 250};
    if (x >= 0.93f) return {"2", 50, 250};
    if (x >= 0.55f) return {"3", 20, 50};
    if (x >= 0.35f) return {"4", 10, 40};
    if (x >= 0.05f) return {"5", 5, 25};
    return {"6", 2, 10};
}

void SpinTheWheel::Start() { wheelImage(); }

Image* SpinTheWheel::wheelImage() {
    // Taken on first use too: the shop may reset or spin the wheel before its first frame.
    if (!coolDownKill) coolDownKill = GetComponent<Image>();
    return coolDownKill.get();
}

void SpinTheWheel::setResult(const std::string& text) {
    if (GameObject* o = resultText.get())
        if (Text* t = o->GetComponent<Text>()) t->text = text;
}

// Leaves isCoolDownKillRunning and the drawn number alone; startTheWheel sets those after calling
// this.
void SpinTheWheel::resetWheel() {
    waitTime = 0.5f;
    if (Image* image = wheelImage()) image->setFillAmount(1.0f);
    countCirculations = 0;
    doLastRoundNow = false;
    setResult("Result: ???");
}

void SpinTheWheel::infoForTheWheel() {
    setResult("Result: ??? \n\nThere are no videos available at the moment.\nPlease try again later.");
}

// Empties the image, where resetWheel fills it. During a spin the next Update would take the empty
// image for a finished turn.
void SpinTheWheel::setResetCoolDownmage() {
    if (Image* image = wheelImage()) image->setFillAmount(0.0f);
}

// The reward is settled here, before the wheel moves; the animation only leads up to it. The upper
// bounds of Range are exclusive, giving 4 to 7 full turns and a number from 1 to 100. Calling this
// during a spin draws afresh, and the earlier draw is never paid.
void SpinTheWheel::startTheWheel() {
    resetWheel();
    Random::InitState(Clock::Millisecond());
    maxCirculations = Random::Range(4, 8);
    randomReward = Random::Range(1, 101);
    randomRewardfloat = static_cast<float>(randomReward) / 100.0f;
    Log::Line("randomRewardfloat: " + FormatFloat(randomRewardfloat));
    isCoolDownKillRunning = true;
}

void SpinTheWheel::Update() {
    if (!isCoolDownKillRunning) return;
    Image* image = wheelImage();
    if (!image) return;
    image->setFillAmount(image->fillAmount - time().deltaTime / (waitTime * kTurnFactor));
    // A finished turn refills the image and slows the next one. Once maxCirculations turns are
    // done, the following turn is the last, and the stop test waits for the next frame.
    if (image->fillAmount <= 0.0f && !doLastRoundNow) {
        ++countCirculations;
        image->setFillAmount(1.0f);
        waitTime *= kSlowDown;
        if (countCirculations >= maxCirculations) doLastRoundNow = true;
        return;
    }
    // With 30 drawn, the last turn runs from 1.0 down to 0.30. The test is "at or below" because a
    // frame's step can jump past the exact value.
    if (doLastRoundNow && image->fillAmount <= randomRewardfloat) {
        isCoolDownKillRunning = false;
        payOut();
    }
}

// Runs once per spin, as Update clears the running flag first. The save is credited before the
// catalog refreshes its budget.
void SpinTheWheel::payOut() {
    const WheelReward r = RewardFor(randomReward);
    setResult("Rank: " + r.rank + "\nReward: Diamond " + std::to_string(r.diamonds) +
              " Money: " + std::to_string(r.money));
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->giveUSDandDiamondsToKirl(r.money, r.diamonds);
    if (auto* audio = FindComponent<AudioManagerArchive>(engine(), "AudioManager")) audio->playAudioCashSound();
    Alerts::Show(engine(), "Diamonds: " + std::to_string(r.diamonds) + " Money: " + std::to_string(r.money) + "\n",
                 7.0f);
    if (auto* catalog = FindComponent<Catalog>(engine(), "Catalog")) catalog->updateBudget();
}

}  // namespace vex
