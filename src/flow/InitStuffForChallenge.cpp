// The Mercenaries maps' start points.
#include "flow/InitStuffForChallenge.h"

#include "flow/AllStaticMemberVariable.h"
#include "flow/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

void InitStuffForChallenge::setPlayerToSTART() {
    using S = AllStaticMemberVariable;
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
