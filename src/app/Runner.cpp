#include "app/Runner.h"

#include <cstdlib>
#include <iostream>

#include "app/JsonOut.h"
#include "app/ScriptDriver.h"
#include "flow/Platform.h"
#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "scenes/Scenes.h"
#include "state/Game.h"

namespace cp::app {

std::string contentDirectory() { return GameOptions::defaultContentDir().string(); }

int runGame(const RunOptions& options) {
  GameOptions go;
  go.dataDir = options.dataDir;
  go.contentDir = contentDirectory();
  go.seed = options.seed;
  // No mode at all opens the window, as does --window; a script or the bot alone stays headless.
  const bool window =
      options.window || (!options.headless && options.script.empty() && !options.autoplay);
  // Only real play opens addresses and the like on the desktop; scripted runs stay to themselves.
  go.headless = !(window && options.script.empty());
  go.logSink = [](std::string_view line) { std::cerr << line << '\n'; };
  try {
    Game game(go);
    registerScenes(game);
    // Check every data file before the first frame, so a bad one stops the run at once with
    // the file, the field and the reason.
    game.service<Platform>().settings();
    LevelCatalogue::of(game);
    loadCatalogue(game);
    game.engine().loadScene(0);
    game.engine().step(options.step);  // the intro scene is up before anything else runs
    const int code = [&] {
      if (window) return runWindow(game, options);
      if (!options.script.empty()) {
        ScriptContext ctx{game, options.step, std::cout};
        return runScript(ctx, options.script, std::cerr);
      }
      if (options.autoplay) return runAutoplay(game, options);
      ScriptContext ctx{game, options.step, std::cout};
      ctx.seconds(options.seconds);
      std::cout << sceneJson(game.engine()).dump() << '\n';
      return 0;
    }();
    // The store says, as it closes, which values stayed in memory; the exit status says so too.
    if (!game.settings().flush() && code == 0) return kExitNotSaved;
    return code;
  } catch (const std::exception& e) {
    std::cerr << "coverpoint: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace cp::app
