/*
 * Adds two script commands that put a bot on the mission already being played, and both throw a
 * ScriptError when there is none. One hands the mission to BotMission and writes its result as a
 * JSON line. The other turns the camera towards a named object and reports where the crosshair
 * ended up.
 */
#include <memory>

#include "app/Bot.h"
#include "app/BotMission.h"
#include "app/ScriptDriver.h"
#include "mission/GamePlay.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp::app {

namespace {

// Frames the aim command may take to bring the crosshair on: a half turn at the bot's rate.
constexpr long kAimFrameLimit = 120;

}  // namespace

void addBotCommands(CommandTable& t) {
  t.push_back({"autoplay", "autoplay", 0, 0, [](ScriptContext& c, const auto&) {
                 if (!GamePlay::current(c.game)) throw ScriptError("no mission is being played");
                 Bot bot(c.game);
                 const BotMission::Result result =
                     BotMission::playCurrent(c.game, bot, c.step, [&c] {
                       // The mission loop steps the engine itself, so each frame is passed on to
                       // the script context here; returning false once quit is set ends the play
                       // early.
                       c.frameShown();
                       return !c.quit;
                     });
                 c.out << BotMission::json(result).dump() << '\n';
               }});
  t.push_back({"aim", "aim NAME [head]", 1, 2, [](ScriptContext& c, const auto& a) {
                 const bool head = a.size() > 1;
                 if (head && a[1] != "head")
                   throw ScriptError("expected 'head', got '" + a[1] + "'");
                 if (!GamePlay::current(c.game)) throw ScriptError("no mission is being played");
                 Ref<GameObject> target(&c.object(a[0]));
                 Bot bot(c.game);
                 bool onTarget = false;
                 for (long i = 0; i < kAimFrameLimit && target && !onTarget; ++i) {
                   onTarget = bot.turnTowards(Bot::aimPoint(*target, head), 0.5f);
                   // turnTowards judges the aim ray as it stands before the look it just fed has
                   // taken effect, so a frame must run before asking again.
                   if (!onTarget) c.frames(1);
                 }
                 GameObject* under = bot.underCrosshair();
                 c.out << nlohmann::json{{"aim",
                                          {{"target", a[0]},
                                           {"onTarget", onTarget},
                                           {"underCrosshair", under ? under->path() : ""}}}}
                              .dump()
                       << '\n';
               }});
}

}  // namespace cp::app
