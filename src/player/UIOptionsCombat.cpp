// The kill button: the stealth kills from behind, the melee blow with its
// cool-down and damage by level, the dying sequence of a melee kill, and the
// blood effects on victims and on the player.
#include <cmath>
#include <limits>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/MercenariesRules.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "player/CooldownKill.h"
#include "player/KatanaLogicBlood.h"
#include "player/NpcTargets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "presentation/ActionHint.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/HitFeedback.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {
// Delays handed to Destroy(), in seconds: hip blood goes after one minute, while blood attached to
// a neck stays for ten.
constexpr float kSplatterSeconds = 60.0f;
constexpr float kNeckSplatterSeconds = 600.0f;
// From the NPC root to its neck bone.
constexpr int kNeckPath[] = {0, 1, 0, 6, 0, 0, 0, 2};

// Follows kNeckPath one child index at a time, so it depends on the order of children in the NPC's
// hierarchy. A missing step gives null, and neckSplatterAfter() then drops its effect.
GameObject* NeckOf(GameObject& npc) {
    Transform* t = &npc.transform();
    for (int index : kNeckPath) {
        t = t->GetChild(index);
        if (!t) return nullptr;
    }
    return &t->gameObject();
}

// Gives null for a null NPC, for one without an Opponent and for one already knocked out, so a
// single test covers all three.
Opponent* LiveAI(GameObject* npc) {
    Opponent* ai = npc ? npc->GetComponent<Opponent>() : nullptr;
    return ai && !ai->knockedOut() ? ai : nullptr;
}

// Sitting on a chair, tied to one or arrested: such an NPC takes neither a kill nor a blow.
bool Restrained(GameObject& npc) {
    auto* m = npc.GetComponent<ThirdPersonCharacter>();
    // An NPC without this component has no poses to check and counts as free.
    if (!m) return false;
    return m->m_SitPose1 || m->m_SitPose2 || m->m_SitPose3 || m->aiVariables.sitPoseTiedUpOnChair ||
           m->aiVariables.sitPoseTiedUpOnChairLegSpread || m->aiVariables.isArrested;
}
}  // namespace

// By the formula in the header, a stat of 50 at level 2 gives 50 x 0.04 / 2 x 5 = 5.
float UIOptions::MeleeDamage(int damageStat, int level) { return mercenaries::RulesFor(level).playerBlow(damageStat); }

// The default takes the draws 0, 5 and 9, so YES comes up three times in ten, NICESHOT once and
// each of the other lines twice.
const char* UIOptions::VoiceLineFor(int draw) {
    switch (draw) {
        case 1:
        case 2:
            return "TOOEASY";
        case 3:
        case 4:
            return "GOTCHA";
        case 6:
        case 7:
            return "NICEONE";
        case 8:
            return "NICESHOT";
        default:
            return "YES";
    }
}

// Sorts a press into one of four outcomes: ignored, a hint to put the ranged weapon away, a
// stealth kill, or a melee blow. The order of the checks matters, since the blow is what remains
// when nothing earlier has claimed the press.
void UIOptions::tryToKill() {
    ThirdPersonCharacter* me = thirdPersonCharacter.get();
    if (InputFlags::playerIsCurrentlyDoingStealthKill) return;
    if (me && me->m_Crossbow) {
        ActionHint::Say(engine(), S::boolKirelHasRifleEquipped ? "Put the rifle away to attack"
                                                               : "Put the crossbow away to attack");
        return;
    }

    // neckSplatterAfter() reads closestAI two seconds after a katana kill begins, so it must still
    // name the victim then. The stealth-kill check at the top returns before this assignment can
    // replace it.
    closestAI = npcToKillStealth;
    GameObject* npc = npcToKillStealth.get();
    // Ends the whole press. Without the return it would fall through to meleeBlow(), which looks
    // for a target of its own.
    if (npc && Restrained(*npc)) return;

    // A body that already died in the zone (a bolt, a blow) is no longer a victim: the press is a blow.
    if (S::stealhKillEnabled && npc && LiveAI(npc) && !S::currentlyDragging) {
        stealthKill(npc);
        return;
    }
    meleeBlow();
}

// Needs an NPC with an Opponent, which tryToKill() has made sure of through LiveAI(); `ai` is
// therefore used untested. The calls ending in _B go to the victim and those ending in _A to the
// player, and both must be of the same kind.
void UIOptions::stealthKill(GameObject* npc) {
    if (auto* talk = npc->GetComponent<ConversationTrigger>()) engine().Destroy(talk);
    // She has to be out of the crawl before the kill starts on her.
    if (S::currentlyCrawling) toggleCrawl();
    closestAI = npc;
    Opponent* ai = npc->GetComponent<Opponent>();
    ThirdPersonCharacter* me = thirdPersonCharacter.get();
    if (S::boolKirelHasKatanaEquipped) {
        ai->doStealthKill1_B();
        if (me) me->doStealthKill1_A(npc);
        // The routines run side by side and all count from the press: neck blood at 2.0 s, blood
        // at the player's hips at 2.3 and 3.1 s, and the bloodied NPC at 3.6 s. The unarmed kill
        // below starts none of them.
        StartCoroutine(neckSplatterAfter(2.0f));
        if (GameObject* player = targetPlayer.get()) {
            StartCoroutine(hipSplatterAfter(player, 2.3f));
            StartCoroutine(hipSplatterAfter(player, 3.1f));
        }
        StartCoroutine(bloodyAfter(npc, 3.6f));
    } else {
        ai->doStealthKill2_B();
        if (me) me->doStealthKill2_A(npc);
    }
}

void UIOptions::meleeBlow() {
    CooldownKill* coolDown = coolDownKill.get();
    // Without a CooldownKill there is no blow at all, since nothing could limit the rate.
    if (!coolDown || coolDown->isCoolDownKillRunning || S::currentlyDragging || S::currentlyCrawling) return;
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_Action = true;
    if (AudioManagerArchive* a = audioManagerArchive.get()) {
        if (S::boolKirelHasKatanaEquipped)
            a->playSwordSoundSound();
        else
            a->playPunch2kSound();
    }
    // The cool-down starts before a target is sought, so a swing at empty air costs as much as a
    // hit.
    coolDown->isCoolDownKillRunning = true;
    coolDown->setResetCoolDownmage();

    if (!isAIThatSawKirelInRange()) return;
    GameObject* player = targetPlayer.get();
    GameObject* target = getClosestRespawnThatSawKirel(player);
    if (!target || !player) return;

    Vector3 toTarget = target->transform().position() - player->transform().position();
    // Dropping the height keeps her upright when the NPC stands higher or lower. An NPC straight
    // above her leaves a zero vector, which cannot be normalized, so she then keeps her rotation.
    toTarget.y = 0.0f;
    if (glm::length(toTarget) > 0.0f) player->transform().setRotation(math::LookRotation(glm::normalize(toTarget)));

    Log::Line("Damage " + std::to_string(S::mercenaries_stats_new_damage));
    const float damage = MeleeDamage(S::mercenaries_stats_new_damage, S::mercenaries_level_to_play);
    Opponent* ai = target->GetComponent<Opponent>();
    if (!ai) return;
    if (HitFeedback* hits = HitFeedback::Of(engine())) hits->hitLanded();
    // The result tells whether the blow was fatal: a kill starts the dying sequence after 0.3 s, a
    // survivor gets one hip splatter almost at once.
    if (ai->dealDamageAndDeath(damage))
        StartCoroutine(dyingSequence(target, 0.3f));
    else
        StartCoroutine(hipSplatterAfter(target, 0.01f));
}

Routine UIOptions::dyingSequence(Ref<GameObject> npc, float seconds) {
    co_await WaitSeconds(seconds);
    if (auto* blade = FindComponent<KatanaLogicBlood>(engine(), "KatanaLogic")) blade->makeKatanaTextureLogic();
    // The NPC may be gone after the wait, so it is fetched again through the Ref. The blade's
    // update above comes first because it does not depend on the victim.
    GameObject* body = npc.get();
    Opponent* ai = body ? body->GetComponent<Opponent>() : nullptr;
    if (!ai) co_return;
    ai->makeThisDie();
    if (!S::boolKirelHasKatanaEquipped) co_return;
    // These delays start after the first wait. With 0.3 s from meleeBlow(), the splatters come
    // about 0.31, 0.6, 0.9 and 1.3 s after the blow and the bloodied look at 1.6 s.
    for (float at : {0.01f, 0.3f, 0.6f, 1.0f}) StartCoroutine(hipSplatterAfter(npc, at));
    StartCoroutine(bloodyAfter(npc, 1.3f));
}

/* TARGET SEARCH */

float UIOptions::getDistanceToClosestRespawnThatSawKirel(GameObject* curNPC) {
    // Infinity stands for "nobody", both when no NPC has seen her and when there is no starting
    // object, so a caller's distance test simply fails.
    float closest = std::numeric_limits<float>::infinity();
    if (!curNPC) return closest;
    const Vector3 from = curNPC->transform().position();
    for (GameObject* npc : engine().FindGameObjectsWithTag("Respawn")) {
        Opponent* ai = npc->GetComponent<Opponent>();
        if (!ai || !ai->hasSeenKirel()) continue;
        const Vector3 d = npc->transform().position() - from;
        closest = std::min(closest, glm::dot(d, d));
    }
    return closest;
}

GameObject* UIOptions::getClosestRespawnThatSawKirel(GameObject* curNPC) {
    if (!curNPC) return nullptr;
    const Vector3 from = curNPC->transform().position();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (GameObject* npc : engine().FindGameObjectsWithTag("Respawn")) {
        Opponent* ai = npc->GetComponent<Opponent>();
        if (!ai || !ai->hasSeenKirel() || ai->knockedOut()) continue;
        const Vector3 d = npc->transform().position() - from;
        const float squared = glm::dot(d, d);
        // The strict comparison keeps the first NPC found when two are equally far away.
        if (squared < bestDistance) {
            bestDistance = squared;
            best = npc;
        }
    }
    return best;
}

bool UIOptions::isAIThatSawKirelInRange() {
    const float squared = getDistanceToClosestRespawnThatSawKirel(targetPlayer.get());
    Log::Line("Distance to cloest Respawn: < " +
              (std::isinf(squared) ? std::string("Infinity") : FormatFloat(squared)));
    // Both sides are squared, which saves the root: 2.6 units give 6.76 and are in reach, 2.7 give
    // 7.29 and are not.
    return squared < kMeleeReachSquared;
}

/* BLOOD */

void UIOptions::spawnHipSplatter(GameObject& character) {
    GameObject* splatter = mySplatter.get();
    if (!splatter) return;
    character.ForEachDescendant([&](GameObject& part) {
        // This return only skips the current part; the walk over the descendants goes on.
        if (part.name() != "Hips") return;
        // The copy is placed at the hips but not attached, so the blood stays where it was shed
        // when the character moves on.
        GameObject* copy = engine().Instantiate(*splatter, part.transform().position(), Quaternion(1, 0, 0, 0));
        if (!copy) return;
        copy->SetActive(true);
        if (auto* particles = copy->GetComponentInChildren<ParticleSystem>(true)) particles->setEmission(true);
        latestSplatter = copy;
    });
    // Only the newest copy is scheduled for removal, as the effect always did.
    if (GameObject* last = latestSplatter.get()) engine().Destroy(last, kSplatterSeconds);
}

Routine UIOptions::hipSplatterAfter(Ref<GameObject> character, float seconds) {
    co_await WaitSeconds(seconds);
    if (GameObject* c = character.get()) spawnHipSplatter(*c);
}

Routine UIOptions::WaitForSplatterKirel(float waitTime) {
    co_await WaitSeconds(waitTime);
    if (GameObject* player = targetPlayer.get()) spawnHipSplatter(*player);
}

void UIOptions::doSplatterForKirel() { StartCoroutine(WaitForSplatterKirel(0.3f)); }

void UIOptions::doSplatterForKirelDeath() {
    // The repeated 0.9 is a second splatter at the same moment, which makes four in all.
    for (float at : {0.3f, 0.6f, 0.9f, 0.9f}) StartCoroutine(WaitForSplatterKirel(at));
}

Routine UIOptions::neckSplatterAfter(float seconds) {
    co_await WaitSeconds(seconds);
    GameObject* neckSplatter = mySplatterNeck.get();
    if (!neckSplatter) co_return;
    GameObject* copy = engine().Instantiate(*neckSplatter, Vector3(0.0f), Quaternion(1, 0, 0, 0));
    if (!copy) co_return;
    copy->SetActive(true);
    if (auto* particles = copy->GetComponentInChildren<ParticleSystem>(true)) particles->setEmission(true);
    latestSplatter = copy;
    GameObject* npc = closestAI.get();
    GameObject* neck = npc ? NeckOf(*npc) : nullptr;
    // With the rifle the neck effect goes at once; without a neck to hang on it would bleed at the origin.
    if (S::boolKirelHasRifleEquipped || !neck) {
        engine().Destroy(copy);
        co_return;
    }
    // The parent is set before the local position, because zero has to mean the neck and not the
    // scene's origin. From then on the effect moves with the body.
    copy->transform().SetParent(&neck->transform());
    copy->transform().setLocalPosition(Vector3(0.0f));
    engine().Destroy(copy, kNeckSplatterSeconds);
}

Routine UIOptions::bloodyAfter(Ref<GameObject> npc, float seconds) {
    co_await WaitSeconds(seconds);
    if (GameObject* body = npc.get())
        if (auto* ai = body->GetComponent<Opponent>()) ai->makeThisBloody();
}

/* RIFLE VOICE LINE */

Routine UIOptions::DoPostPonedSoundEffect(float waitTime) {
    co_await WaitSeconds(waitTime);
    // The line is drawn when the wait is over, from 0 to 9, the range VoiceLineFor() expects.
    if (AudioManagerArchive* a = audioManagerArchive.get()) a->playClipDynamic(VoiceLineFor(Random::Range(0, 10)));
}

}  // namespace vex
