// The wheel of fortune: the reward ranks, the seeded draw, the slowing turns
// and the payout into the save document.
#include <set>

#include "ShopFixture.h"

namespace vex::test {
namespace {

// The rows hold the first and last number of each rank, where an off-by-one error would show: 3
// still pays rank 1 and 4 already pays rank 2.
TEST(WheelRewards, RanksByDrawnNumber) {
    const struct {
        int drawn;
        const char* rank;
        int diamonds, money;
    } cases[] = {
        {1, "1", 100, 250}, {3, "1", 100, 250}, {4, "2", 50, 250}, {7, "2", 50, 250},
        {8, "3", 20, 50},   {45, "3", 20, 50},  {46, "4", 10, 40}, {65, "4", 10, 40},
        {66, "5", 5, 25},   {95, "5", 5, 25},   {96, "6", 2, 10},  {100, "6", 2, 10},
    };
    for (const auto& c : cases) {
        const WheelReward r = SpinTheWheel::RewardFor(c.drawn);
        EXPECT_EQ(r.rank, c.rank) << c.drawn;
        EXPECT_EQ(r.diamonds, c.diamonds) << c.drawn;
        EXPECT_EQ(r.money, c.money) << c.drawn;
    }
}

using WheelTest = ShopTest;

TEST_F(WheelTest, SpinTurnsSlowerEachTimeThenPaysTheDrawnRank) {
    loadShop();
    catalog_->showCatalog();
    engine().Frame();
    auto* wheel = engine().Find("SpinTheWheel")->GetComponent<SpinTheWheel>();
    ASSERT_NE(wheel->coolDownKill.get(), nullptr) << "the image on the wheel's own object";
    // The balances are noted before the spin, so the payout can be checked as a difference from
    // whatever the store starts with.
    const int money = store_->getKirelsMoney(), diamonds = store_->getKirelsDiamonds();

    wheel->startTheWheel();
    EXPECT_TRUE(wheel->isCoolDownKillRunning);
    EXPECT_GE(wheel->maxCirculations, 4);
    EXPECT_LE(wheel->maxCirculations, 7);
    // The draw is seeded by the clock's millisecond: the same millisecond gives the same spin.
    const int turns = wheel->maxCirculations, drawn = wheel->randomReward;
    wheel->startTheWheel();
    EXPECT_EQ(wheel->maxCirculations, turns);
    EXPECT_EQ(wheel->randomReward, drawn);
    EXPECT_FLOAT_EQ(wheel->randomRewardfloat, drawn / 100.0f);

    // Turn k takes 1.27 s * 1.5^k of game time.
    std::vector<double> turnEnds;
    int seen = 0;
    double t = 0;
    // Steps of about 0.008 s keep the measured end of a turn well inside the 0.03 s tolerance used
    // below.
    const float dt = 1.0f / 120.0f;
    // The limit of 120 s stops a spin that never finishes from hanging the test. The longest one,
    // seven turns, takes about 41 s.
    while (wheel->isCoolDownKillRunning && t < 120) {
        engine().Frame(dt);
        t += dt;
        // A change of the counter marks the end of a turn, so one time is stored per completed
        // turn.
        if (wheel->countCirculations != seen) {
            seen = wheel->countCirculations;
            turnEnds.push_back(t);
        }
    }
    ASSERT_FALSE(wheel->isCoolDownKillRunning) << "the spin ends";
    ASSERT_EQ(static_cast<int>(turnEnds.size()), turns);
    // The values follow from the factor 1.5: 1.27, 1.905, 2.8575 and 4.286, rounded within the
    // tolerance. Four are checked because every spin has at least four turns.
    const double expected[] = {1.27, 1.91, 2.86, 4.30};
    double previous = 0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(turnEnds[k] - previous, expected[k], 0.03) << "turn " << k + 1;
        previous = turnEnds[k];
    }
    EXPECT_LE(wheel->coolDownKill->fillAmount, wheel->randomRewardfloat);

    const WheelReward r = SpinTheWheel::RewardFor(drawn);
    EXPECT_EQ(store_->getKirelsMoney(), money + r.money);
    EXPECT_EQ(store_->getKirelsDiamonds(), diamonds + r.diamonds);
    // Reads the save document back, which shows that the payout was written out and not just held
    // in memory.
    EXPECT_EQ(saved()["jsonPossession"]["kirelsDiamonds"], diamonds + r.diamonds);
    EXPECT_EQ(
        textOf("CatalogUI/NewCatalog/WheelResult"),
        "Rank: " + r.rank + "\nReward: Diamond " + std::to_string(r.diamonds) + " Money: " + std::to_string(r.money));
    EXPECT_EQ(engine().system<Alerts>().history().back(),
              "Diamonds: " + std::to_string(r.diamonds) + " Money: " + std::to_string(r.money) + "\n");
    EXPECT_EQ(textOf("CatalogUI/NewCatalog/BudgetUSD"), std::to_string(money + r.money));

    // Leaving the shop puts the wheel back.
    catalog_->uiReturnButton();
    EXPECT_EQ(textOf("CatalogUI/NewCatalog/WheelResult"), "Result: ???");
    EXPECT_FLOAT_EQ(wheel->coolDownKill->fillAmount, 1.0f);
}

TEST_F(WheelTest, DifferentMillisecondsGiveDifferentSpins) {
    loadShop();
    catalog_->showCatalog();
    auto* wheel = engine().Find("SpinTheWheel")->GetComponent<SpinTheWheel>();
    std::set<std::pair<int, int>> spins;
    for (int ms = 0; ms < 40; ++ms) {
        // The millisecond is captured by value, so the clock source stays valid after the loop
        // variable is gone.
        Clock::SetSource([ms] { return kFixedNowMs - 535 + ms; });
        wheel->startTheWheel();
        spins.insert({wheel->maxCirculations, wheel->randomReward});
    }
    // Two seeds may happen to give the same pair, since there are 4 turn counts and 100 numbers.
    // The test therefore asks for more than 30 distinct spins out of 40, not for 40.
    EXPECT_GT(spins.size(), 30u);
}

}  // namespace
}  // namespace vex::test
