#include "app/Runner.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/JsonOut.h"
#include "app/Replay.h"
#include "app/ScriptDriver.h"
#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "menus/Catalogue.h"
#include "menus/SdkPump.h"
#include "mission/GamePlay.h"
#include "mission/LevelCatalogue.h"
#include "monetisation/AdManager.h"
#include "monetisation/Policy.h"
#include "monetisation/RewardedVideoButton.h"
#include "platform/prefs/SettingsStore.h"
#include "scenes/Scenes.h"
#include "state/Game.h"

namespace cp::app {

std::string contentDirectory() { return GameOptions::defaultContentDir().string(); }

void startServices(Game& game) {
  Platform& platform = game.service<Platform>();
  platform.settings();
  platform.ads();
  platform.device();
  LevelCatalogue::of(game);
  loadCatalogue(game);
  SceneManagerLocal::registered(game);
  AdManager::shared(game);
  SdkPump::social(game);
  game.service<Policy::Later>();
  game.service<RewardedVideoButton::Claim>();
  GamePlay::current(game);
}

void prepareGame(Game& game) {
  startServices(game);
  registerScenes(game);
  game.engine().loadScene(0);
}

namespace {

// --record truncates its file at once: onto the run's own save (or the WAL or lock file beside
// it) that would destroy the player's progress before the first frame.
std::string recordOntoSave(const std::string& record, const std::filesystem::path& dataDir) {
  namespace fs = std::filesystem;
  const fs::path save =
      (dataDir.empty() ? SettingsStore::defaultDirectory() : dataDir) / SettingsStore::kFileName;
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(record, ec);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path file = save;
    file += suffix;
    std::error_code same;
    // A hard link or another spelling of the path is the same file too.
    if (fs::equivalent(record, file, same) ||
        (!ec && fs::weakly_canonical(file, same) == target && !same)) {
      return "--record: '" + record + "' is the save file " + file.string() +
             "; record into another file";
    }
  }
  return {};
}

int play(Game& game, const RunOptions& options, bool window) {
  game.engine().step(options.step);  // the intro scene is up before anything else runs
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
}

}  // namespace

int runGame(const RunOptions& options) {
  if (!options.replay.empty()) {
    if (options.window) return runReplayInWindow(options);
    return runReplay({options.replay, nullptr}, std::cout, std::cerr);
  }
  GameOptions go;
  go.dataDir = options.dataDir;
  go.contentDir = contentDirectory();
  go.seed = options.seed;
  // No mode at all opens the window, as does --window; a script or the bot alone stays headless.
  const bool window =
      options.window || (!options.headless && options.script.empty() && !options.autoplay);
  // Only real play opens addresses and the like on the desktop; scripted runs and the bot stay to
  // themselves.
  go.headless = !(window && options.script.empty() && !options.autoplay);
  go.logSink = [](std::string_view line) { std::cerr << line << '\n'; };
  if (!options.record.empty()) {
    if (const std::string why = recordOntoSave(options.record, go.dataDir); !why.empty()) {
      std::cerr << "coverpoint: " << why << '\n';
      return 2;
    }
  }
  try {
    Game game(go);
    startServices(game);
    // Made before the first frame, so its snapshot of the save is the one the run started from.
    std::unique_ptr<Recorder> recorder;
    if (!options.record.empty()) {
      recorder = std::make_unique<Recorder>(game, options.record, options.step);
      recorder->start();
    }
    prepareGame(game);
    const int code = play(game, options, window);
    if (recorder && !recorder->finish()) {
      std::cerr << "coverpoint: --record: writing '" << options.record << "' failed\n";
      if (code == 0) return 1;
    }
    // The store says, as it closes, which values stayed in memory; the exit status says so too.
    // Closed here, so the status tells what its last try left, not what the try before it did.
    if (!game.settings().close() && code == 0) return kExitNotSaved;
    return code;
  } catch (const std::exception& e) {
    std::cerr << "coverpoint: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace cp::app
