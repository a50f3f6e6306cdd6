#pragma once

#include <string_view>

namespace cp {

// The scene names the navigator loads, and the few list positions that code addresses by index.
// The whole list lives in scenes/Scenes.cpp; its order must keep these indexes true.
struct SceneNames {
  static constexpr std::string_view kMainMenu = "MainMenu";
  static constexpr std::string_view kModeSelection = "ModeSelection";
  static constexpr std::string_view kLevelSelection = "LevelSelection";
  static constexpr std::string_view kObjectSelection = "ObjectSelection";
  static constexpr std::string_view kPlayerSelection = "PlayerSelection";
  static constexpr std::string_view kGamePlay = "GamePlay";
  static constexpr std::string_view kGameOver = "GameOver";
  static constexpr std::string_view kStore = "Store";

  static constexpr int kIntroIndex = 0;
  // Where the cross-promotion panel's buttons go.
  static constexpr int kPromotionExitIndex = 1;
  // What the results screen's next-level button opens: gun selection for the new level.
  static constexpr int kNextLevelIndex = 3;
  static constexpr int kStoreIndex = 7;
};

}  // namespace cp
