#pragma once

namespace cp {

class Game;

// Fills the engine's scene list in build order: 0 the intro scene, 1 "MainMenu",
// 2 "LevelSelection", 3 "ObjectSelection", 4 "PlayerSelection", 5 "GamePlay", 6 "GameOver",
// 7 "Store", 8 "ModeSelection".
void registerScenes(Game& game);

}  // namespace cp
