#pragma once
// The sample world on a real GL context, as the world screenshot and the
// frame pictures and benchmarks draw it: the game core started on a Data
// folder, the sample map "map/field.map" loaded as the world entry loads
// it, the sample figures on the town's paving (the player's warrior with a
// sword and a half-clear shield, a mage, an archer, a wolf under the
// pointer, a vendor, three ground items) and, on request, a crowd of armed
// figures around them.

#include <cstdint>
#include <string>

class gCharInst;

namespace testing_support {

// Points the data root at `dataRoot`, starts the game core and loads the
// map; false when the core does not start. The clocks start at fixed values.
bool StartSampleWorld(const std::string& dataRoot, int width, int height);
// Lets the player go, shuts the game core down and unloads the map.
void StopSampleWorld();

// The sample figures and ground items; returns the player's warrior.
gCharInst* PlaceSampleFigures();
// `count` more figures of every class (handles from 200), in rows behind
// the sample figures: players with weapons walking and striking, and wolves;
// every glow flag in turn.
void PlaceCrowd(int count);
// Makes `player` the main player, holds Alt (every name shown) and finds
// the objects near it at once, as on arriving in the world.
void EnterWorld(gCharInst* player);

// One frame of the game core without the windows: the clocks advance by
// `ms`, then the update and the world passes.
void RunWorldFrame(std::uint32_t ms);

}  // namespace testing_support
