// The Mercenaries maps' start-up, in its order, and the map check.
#include "flow/InitStuffForChallenge.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "common/MercenariesRules.h"
#include "flow/CameraManagerStoryMode.h"
#include "flow/SceneLinks.h"
#include "flow/TriggerMercenariesEndingMission1.h"
#include "npc/AIMovement.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonUserControl.h"
#include "player/UIOptions.h"
#include "player/WeaponCarryManager.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/camera/CameraManager.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {

const char* const kChests[] = {"Treassure1", "Treassure2", "Treassure3"};
// How far a patrol marker may lie from the navigation mesh and still count as on it.
constexpr float kMarkerOnMesh = 1.0f;

Image* LifeImage(Engine& engine) {
    GameObject* life = engine.Find("LifeOfChallengeOnly");
    Transform* a = life ? life->transform().GetChild(0) : nullptr;
    Transform* b = a ? a->GetChild(0) : nullptr;
    return b ? b->gameObject().GetComponent<Image>() : nullptr;
}

void Remove(Engine& engine, const char* name) {
    if (GameObject* o = engine.Find(name)) engine.Destroy(o);
}

}  // namespace

void InitStuffForChallenge::Awake() { flow::AdoptActiveSceneName(engine()); }

void InitStuffForChallenge::Start() {
    Engine& e = engine();
    // 1. Assets of the previous scene go.
    e.scenes().UnloadUnusedAssets();
    // 2. The play cameras on, and the player's input moves relative to them.
    GameObject* player = e.Find("Player");
    flow::EnablePlayCameras(e, player);
    // 3. The quest of the mode.
    flow::SetQuestField(e, "MERCENARIES SURVIVAL", "State", "active");
    // 4. The opening flight shows first; skipping it brings the play camera back. A map
    // without a flight camera would stay dark, so there the play camera comes straight back.
    if (Camera* main = Camera::Main(e)) main->setEnabled(false);
    auto* flight = FindComponent<CameraManagerStoryMode>(e, "CameraManagerStoryMode");
    if (!flight || !flight->stealthkill1Camera1) SetMainCamerasBelow(e, "FINAL_Camera", true);
    // 5. Wind.
    if (auto* audio = FindComponent<AudioManagerArchive>(e, "AudioManager"))
        flow::PlayMusic(e, audio->backgroundMusic.wind2, false);
    // 6. The start point of this map.
    setPlayerToSTART();
    // 7. Tibu beside her: at her side rather than at her very point, where the two bodies
    // would push each other (she would stand on the cat and could not walk).
    if (GameObject* cat = e.Find("CuCat")) {
        if (player) cat->transform().setPosition(player->transform().position() + player->transform().right() * 0.8f);
        cat->transform().setRotation(math::Euler(0.0f, 1.4538593f * (180.0f / 3.14159265f), 0.0f));
    }
    // 8. The play-screen HUD; her pose reset; the stick on (the store's own start leaves it off).
    SaveGame* save = FindComponent<SaveGame>(e, "SaveGame");
    if (save) {
        save->showEverything();
        save->showChallengeOnly();
        save->showButtonHideX();
        save->showPreviousStuff();
        save->hideStoryModeOnly();
        save->showTestCanvasCrosshair();
    }
    flow::ResetPose(player);
    if (save) save->movestickEnabled(true);
    // 9. Her stored stats for this run.
    if (save) {
        S::mercenaries_stats_new_damage = save->getKirelsDamage();
        S::mercenaries_stats_new_life = save->getKirelsLife();
        S::mercenaries_stats_new_cooldown = save->getKirelsCooldown();
    }
    Log::Line("Damage " + std::to_string(S::mercenaries_stats_new_damage));
    // 10. The life bar.
    if (Image* life = LifeImage(e))
        life->setFillAmount(static_cast<float>(S::mercenaries_stats_new_life) * 0.01f);
    else
        Log::Line("Mercenaries map " + LoadingScene::LoadingSceneName +
                  ": \"LifeOfChallengeOnly\" has no life bar image");
    // 11. The run's counters.
    S::treasureState = "to-do";
    S::mercenariesRunOver = false;
    S::alarmsRaisedThisRun = 0;
    S::getRemainingNumberOfHealth = 2;
    // The heal button's label reads as every heal leaves it ("Heal (1)"), from the start.
    if (auto* heals = FindComponent<Text>(e, "TextHealthLeft"))
        heals->text = "Heal (" + std::to_string(S::getRemainingNumberOfHealth) + ")";
    S::getRemainingNumberOfNPCs = mercenaries::RulesFor(S::mercenaries_level_to_play).soldiers;
    if (save) save->updateRemainingAndTreasureChestNumberOfNPCS();
    shownRemaining_ = S::getRemainingNumberOfNPCs;
    shownTreasure_ = S::treasureState;
    // 12. Arrows, and the carried weapon's pose.
    if (save) save->setKirelsArrowsTo30();
    if (auto* carry = FindComponent<WeaponCarryManager>(e, "WeaponCarryManager")) carry->updateCorrectAnimation();
    // 13. Rifle rounds.
    S::bulletsSniperRifleLeft = 15;
    if (auto* options = FindComponent<UIOptions>(e, "OptionsWithScript"))
        if (Text* rounds = options->textBulletsLeft.get()) rounds->text = "15";

    for (const std::string& missing : CheckMapContent(e))
        Log::Line("Mercenaries map " + LoadingScene::LoadingSceneName + ": " + missing);

    // 14. The treasure chest of this run.
    ChooseTreasureChest(e);
    // 15. As many soldiers as the level asks for.
    if (auto* movement = FindComponent<AIMovement>(e, "AIMovement"))
        RemoveSoldierEntries(e, *movement, S::mercenaries_level_to_play);
}

void InitStuffForChallenge::Update() {
    // Kills, the chest and an alarm change the run's statics from several
    // places; the label follows them here.
    if (S::getRemainingNumberOfNPCs == shownRemaining_ && S::treasureState == shownTreasure_) return;
    shownRemaining_ = S::getRemainingNumberOfNPCs;
    shownTreasure_ = S::treasureState;
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->updateRemainingAndTreasureChestNumberOfNPCS();
}

int InitStuffForChallenge::ChooseTreasureChest(Engine& engine) {
    const float r = Random::Range(0.0f, 10.0f);
    if (r >= 8.0f) {
        Remove(engine, kChests[0]);
        Remove(engine, kChests[1]);
        return 3;
    }
    const float r2 = Random::Range(0.0f, 10.0f);
    if (r2 >= 5.0f) {
        Remove(engine, kChests[1]);
        Remove(engine, kChests[2]);
        return 1;
    }
    Remove(engine, kChests[0]);
    Remove(engine, kChests[2]);
    return 2;
}

int InitStuffForChallenge::RemoveSoldierEntries(Engine& engine, AIMovement& movement, int level) {
    int removed = 0;
    const int last = mercenaries::RulesFor(level).removedEntries;
    for (int i = 1; i <= last && i < static_cast<int>(movement.arArrays.size()); ++i) {
        if (GameObject* soldier = movement.arArrays[static_cast<std::size_t>(i)].get()) {
            engine.Destroy(soldier);
            ++removed;
        }
    }
    return removed;
}

std::vector<std::string> InitStuffForChallenge::CheckMapContent(Engine& engine) {
    std::vector<std::string> missing;
    auto* movement = FindComponent<AIMovement>(engine, "AIMovement");
    if (!movement) {
        missing.push_back("no \"AIMovement\" with its soldier list; no soldier patrols");
    } else {
        const int n = static_cast<int>(movement->arArrays.size());
        if (n < kSoldierEntries)
            missing.push_back("AIMovement.arArrays holds " + std::to_string(n) + " soldier entries, not " +
                              std::to_string(kSoldierEntries) + "; the counter still starts at level + 21");
        for (int i = 0; i < n; ++i)
            if (!movement->arArrays[static_cast<std::size_t>(i)])
                missing.push_back("AIMovement.arArrays entry " + std::to_string(i) + " is empty");
        if (static_cast<int>(movement->arArraysCheckPoint.size()) < n)
            missing.push_back("AIMovement.arArraysCheckPoint holds " +
                              std::to_string(movement->arArraysCheckPoint.size()) + " routes for " + std::to_string(n) +
                              " soldiers; the others stand still");
        NavMesh& mesh = engine.system<NavMesh>();
        if (!mesh.Ensure()) {
            missing.push_back("no navigation mesh (no walkable floor); soldiers cannot walk");
        } else {
            for (const Ref<GameObject>& route : movement->arArraysCheckPoint) {
                GameObject* r = route.get();
                if (!r) continue;
                for (int c = 0; c < r->transform().childCount(); ++c) {
                    GameObject& marker = r->transform().GetChild(c)->gameObject();
                    Vector3 onMesh;
                    if (!mesh.SamplePosition(marker.transform().position(), onMesh, kMarkerOnMesh))
                        missing.push_back("patrol marker \"" + marker.name() + "\" of route \"" + r->name() +
                                          "\" is off the navigation mesh");
                }
            }
        }
    }
    for (const char* chest : kChests)
        if (!engine.Find(chest)) missing.push_back(std::string("no chest \"") + chest + "\"");
    auto* flight = FindComponent<CameraManagerStoryMode>(engine, "CameraManagerStoryMode");
    if (!flight || !flight->stealthkill1Camera1)
        missing.push_back(
            "no opening flight camera (CameraManagerStoryMode.stealthkill1Camera1); the play camera shows at once");
    if (engine.FindObjectsOfType<TriggerMercenariesEndingMission1>().empty())
        missing.push_back("no tower goal (TriggerMercenariesEndingMission1); the level cannot be won");
    return missing;
}

void InitStuffForChallenge::setPlayerToSTART() {
    struct Start {
        const std::string& scene;
        Vector3 position;
        float yawDegrees;
    };
    const Start starts[] = {
        {S::SCENE_NAME_MERCENARIES, Vector3(11.399f, 3.122003f, 41.0f), 180.0f},
        {S::SCENE_NAME_MERCENARIES_MAP_2, Vector3(-14.95f, 3.187f, 44.52f), 180.0f},
        {S::SCENE_NAME_MERCENARIES_MAP_3, Vector3(-41.036f, 2.134f, 33.676f), 0.0f},
    };
    GameObject* player = engine().Find("Player");
    if (!player) return;
    for (const Start& s : starts) {
        if (LoadingScene::LoadingSceneName != s.scene) continue;
        player->transform().setPosition(s.position);
        player->transform().setRotation(math::Euler(0.0f, s.yawDegrees, 0.0f));
        return;
    }
}

VEX_COMPONENT(InitStuffForChallenge, Component) {
    t.method("setPlayerToSTART", &InitStuffForChallenge::setPlayerToSTART);
}

}  // namespace vex
