// The crowd of the window benchmarks: soldiers copied from what the scene's
// "Player" looks like (her visible model only, no motor, physics or input),
// dressed as the armed soldiers of the Mercenaries maps and spread over the
// map, so a map shows as many characters as a full level has.
#pragma once

namespace vex {
class Engine;
}

namespace vexbench {

// Adds `count` soldiers; returns the characters in the scene afterwards
// (player, cat and soldiers), or -1 when there is no "Player" to copy.
int AddSoldiers(vex::Engine& engine, int count);

// Adds `count` looping particle effects (blood-like fountains of droplets)
// of about `particles` living particles each, at every other soldier's hips.
void AddEffects(vex::Engine& engine, int count, int particles);

// Characters now in the scene: active objects tagged "Player" or "Respawn", and the cat.
int CountCharacters(vex::Engine& engine);

// Living particles of every particle system.
int CountParticles(vex::Engine& engine);

// Cores this process may run on (what the software renderer uses).
int UsableCores();

}  // namespace vexbench
