// The skill tree's start-up.
#include "flow/InitStuffForSkillTree.h"

#include "flow/SceneLinks.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

void InitStuffForSkillTree::Start() { flow::PlayMusic(engine(), bgMusic, false); }

VEX_COMPONENT(InitStuffForSkillTree, Component) { t.field("bgMusic", &InitStuffForSkillTree::bgMusic); }

}  // namespace vex
