#pragma once

namespace cp {

class SceneBuild;

// One builder per scene, each in its own file (IntroScene.cpp, MainMenuScene.cpp, ...). The
// engineer of a screen replaces the body of its builder; the list in Scenes.cpp and the other
// builders stay as they are. A builder reaches its Game with Game::of(build.engine()) and may
// split heavy work with build.step(...) so an asynchronous load shows real progress.
void buildIntroScene(SceneBuild& build);
void buildMainMenuScene(SceneBuild& build);
void buildLevelSelectionScene(SceneBuild& build);
void buildObjectSelectionScene(SceneBuild& build);
void buildPlayerSelectionScene(SceneBuild& build);
void buildGamePlayScene(SceneBuild& build);
void buildGameOverScene(SceneBuild& build);
void buildStoreScene(SceneBuild& build);
void buildModeSelectionScene(SceneBuild& build);

}  // namespace cp
