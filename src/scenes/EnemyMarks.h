#pragma once

namespace cp {

class Engine;
class GameObject;
class Image;
namespace kit {
class EnemyHealthDisplay;
}

// The shapes the colour-blind-safe look puts on enemy bars, hidden in the standard look, with
// the behaviour that switches between the two (EnemyMarkStyle).
namespace enemyMarks {

// Over the bar floating above an enemy (a world-space canvas), whose fill is `fill`.
void onWorldBar(Engine& engine, GameObject& bar, Image& fill, bool sniper);
// Beside the HUD's bar of the enemy aimed at; the player's own bar changes colour with it.
void onHudBar(Engine& engine, kit::EnemyHealthDisplay& display, Image& playerFill);

}  // namespace enemyMarks
}  // namespace cp
