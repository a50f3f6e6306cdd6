/*
 * Checks that the clips named by the scenes have a matching recipe, and that the mission plays the
 * right ones at the right moments. The first test walks through every scene and gathers clips from
 * sources and component fields. The others run a mission and take a source's play count or
 * one-shot serial before an action, then compare it afterwards, so sounds from earlier in the
 * mission don't matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MissionTestFixture.h"
#include "flow/MenuMusic.h"
#include "mission/CharacterHealthBar.h"
#include "mission/FollowBulletGun.h"
#include "mission/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"

namespace cp {
namespace {

// Every clip a scene can play, from its sources and from the clip fields of what it holds.
template <class T>
std::vector<T*> everything(Engine& engine) {
  // One vector is filled from all the roots in turn. The callers collect again after each scene
  // load and keep no pointers from the scene before.
  std::vector<T*> out;
  for (GameObject* root : engine.roots()) root->getComponentsInChildren<T>(out, true);
  return out;
}

TEST(SceneSounds, EveryClipAnySceneNamesIsSynthesisedAtItsLength) {
  test::MissionGame g;
  const std::vector<ClipRecipe> table = ClipRecipe::table();
  // Gathers names across all the scenes for the reverse check at the end, which looks for clips
  // that no scene names.
  std::set<std::string> used;
  // The ASSERT inside leaves only this lambda, so a clip without a recipe is reported, its null
  // recipe is not read, and the walk goes on with the next clip.
  auto check = [&](const AudioClip& clip, const std::string& scene) {
    used.insert(clip.name);
    const ClipRecipe* recipe = ClipRecipe::find(table, clip.name);
    ASSERT_NE(recipe, nullptr) << "\"" << clip.name << "\" in " << scene << " has no recipe";
    // The game times what follows a clip by the length it names; the music only loops.
    if (!recipe->loop) {
      EXPECT_FLOAT_EQ(recipe->seconds, clip.length) << clip.name;
    }
  };
  // Level 3 has the ally, whose warnings are clips too.
  g.state().LevelNo = 3;
  for (int i = 0; i < g.engine().scenes().count(); ++i) {
    g.engine().loadScene(i);
    g.frames(2);
    const std::string scene = g.engine().activeSceneName();
    // A source may have no clip and is then skipped. The clip fields of guns, health, grenades and
    // the rest are checked without exception, so each of them must name a clip that has a recipe.
    for (AudioSource* s : everything<AudioSource>(g.engine())) {
      if (s->clip) check(*s->clip, scene);
    }
    for (kit::Gun* gun : everything<kit::Gun>(g.engine())) {
      for (const AudioClip* c : {&gun->shotClip, &gun->reloadClip, &gun->emptyClip})
        check(*c, scene);
    }
    for (kit::Health* h : everything<kit::Health>(g.engine())) {
      for (const AudioClip* c : {&h->hitClip, &h->headClip, &h->healClip}) check(*c, scene);
    }
    for (kit::Grenade* grenade : everything<kit::Grenade>(g.engine())) {
      check(grenade->explosionClip, scene);
    }
    for (TargetObjective* o : everything<TargetObjective>(g.engine())) {
      check(o->okTakeCoverClip, scene);
      for (const AudioClip& c : o->nextSoundClip) check(c, scene);
    }
    for (CharacterHealthBar* bar : everything<CharacterHealthBar>(g.engine())) {
      for (const AudioClip& c : bar->audioClips) check(c, scene);
    }
  }
  // The other direction: a clip that has lost its last user would pass the checks above, and only
  // this list notices it.
  for (const char* name :
       {"MenuMusic",    "button-click",  "shot-rifle",      "shot-pistol",   "reload",
        "empty-click",  "hit",           "head-shot",       "explosion",     "medic",
        "time-warning", "ok-take-cover", "ally-under-fire", "mission-music", "wind",
        "distant-fire", "hit-enemy",     "hit-player",      "kill-cue",      "bullet-time",
        "kill-shot"}) {
    EXPECT_TRUE(used.count(name)) << name << " is played by no scene";
  }
}

// Throws with the path in the message if the object or its source isn't there, so callers can use
// the reference without a null check.
AudioSource& sourceAt(test::MissionGame& g, const std::string& path) {
  auto* s = g.object(path).getComponent<AudioSource>();
  if (!s) throw std::runtime_error("no audio source on " + path);
  return *s;
}

// The clips of the one-shots a source played since `since` (its one-shot serial then).
std::vector<std::string> oneShotsSince(const AudioSource& s, std::uint32_t since) {
  // Serials count up by one for each one-shot. With 5 noted before and 7 now, clips 6 and 7 are
  // returned, in the order they were played.
  std::vector<std::string> names;
  for (std::uint32_t n = since + 1; n <= s.oneShotSerial(); ++n)
    names.push_back(s.oneShotClip(n).name);
  return names;
}

TEST(MissionSounds, TheFieldHasMusicAndAmbienceFromTheBriefingOn) {
  test::MissionGame g;
  // load() leaves the objective panel up, so these sources must already be playing before the
  // fight is confirmed.
  g.load(1);
  g.frames(1);
  for (const char* path : {"MissionMusic", "Ambience/Wind", "Ambience/DistantFire"}) {
    const AudioSource& s = sourceAt(g, path);
    EXPECT_TRUE(s.isPlaying()) << path << ": behind the objective panel too";
    EXPECT_TRUE(s.loop) << path;
    EXPECT_EQ(s.spatialBlend, 0.f) << path;
    EXPECT_GT(s.volume, 0.f) << path;
  }
  EXPECT_EQ(sourceAt(g, "MissionMusic").volume, MenuMusic::kVolume) << "as loud as the menu's";
  g.gamePlay().OnClickObjectivePanelOk();
  g.seconds(3.f);
  EXPECT_TRUE(sourceAt(g, "Ambience/Wind").isPlaying());
}

TEST(MissionSounds, HitsOnEnemiesAndOnThePlayerSoundApartAndAKillHasItsCue) {
  test::MissionGame g;
  g.start(1);
  g.seconds(3.f);
  std::vector<GameObject*> wave = g.wave(0);
  ASSERT_EQ(wave.size(), 2u);
  CharacterHealth& enemy = test::MissionGame::health(*wave[0]);
  kit::Health* player = g.gamePlay().playerHealth();
  ASSERT_NE(player, nullptr);
  const AudioSource& enemySound = *enemy.sound.get();
  const AudioSource& playerSound = *player->sound.get();
  const AudioSource& cue = sourceAt(g, "Canvas/KillCue");
  // All three serials are noted before the first hit, so each list below holds only what this test
  // caused.
  const std::uint32_t enemyBefore = enemySound.oneShotSerial();
  const std::uint32_t playerBefore = playerSound.oneShotSerial();
  const std::uint32_t cueBefore = cue.oneShotSerial();

  kit::Hit graze;
  // One point of damage, so that both survive and only the sound of a hit is due.
  graze.damage = 1.f;
  // Goes through OnHit, while kill() further down calls Deal directly.
  enemy.OnHit(graze);
  player->OnHit(graze);
  EXPECT_EQ(oneShotsSince(enemySound, enemyBefore), std::vector<std::string>{"hit-enemy"});
  EXPECT_EQ(oneShotsSince(playerSound, playerBefore), std::vector<std::string>{"hit-player"});
  EXPECT_EQ(cue.oneShotSerial(), cueBefore) << "a graze is no kill";

  test::MissionGame::kill(*wave[0]);
  test::MissionGame::kill(*wave[1], true);
  // Head and body kills share one cue. The extra parentheses are needed because the macro would
  // otherwise split its arguments at the comma inside the braces.
  EXPECT_EQ(oneShotsSince(cue, cueBefore), (std::vector<std::string>{"kill-cue", "kill-cue"}));
  test::MissionGame::kill(*wave[1]);
  EXPECT_EQ(cue.oneShotSerial(), cueBefore + 2) << "a body already down is not killed again";
}

TEST(MissionSounds, ThePanelsButtonsClick) {
  test::MissionGame g;
  g.start(1);
  const AudioSource& click = *g.gamePlay().buttonClick.get();
  const int before = click.playCount();
  g.gamePlay().OnClickPause();
  g.gamePlay().OnClickResume();
  // One click for the pause and one for the resume; the reload after them must leave the count
  // unchanged.
  EXPECT_EQ(click.playCount(), before + 2);
  g.gamePlay().OnClickReload();
  EXPECT_EQ(click.playCount(), before + 2) << "the fight's own controls are heard as they act";
}

// The final enemy's kill shot is heard through its slowed flight, not only as it strikes.
TEST(MissionSounds, TheKillShotsFlightHasItsOwnSoundUntilItStrikes) {
  test::MissionGame g;
  g.start(1);
  g.seconds(3.f);
  g.killWave(0);
  // The second wave comes in only after the dead of the first have left theirs, 2 seconds after
  // they fall.
  g.seconds(2.5f);
  std::vector<GameObject*> last = g.wave(1);
  ASSERT_EQ(last.size(), 2u);
  test::MissionGame::kill(*last[0]);
  // Waits until the body has left the wave, so that the count of enemies left is down to one
  // before the last is aimed at. The kill shot depends on that count being true.
  g.seconds(2.5f);
  test::Marksman marksman(g);
  // Searches the engine's sources afresh on each call, as the flight's source exists only for the
  // shot. Null means that no such sound is playing.
  const auto flying = [&]() -> const AudioSource* {
    for (AudioSource* s : g.engine().audioSources()) {
      if (s->clip && s->clip->name == clips::kBulletTime.name && s->isPlaying()) return s;
    }
    return nullptr;
  };
  // At most 600 frames, 10 seconds. The loop stops at the log line that marks the start of the
  // kill shot, and the assertion after it tells a shot from a timeout.
  for (int i = 0; i < 600 && g.log().count(FollowBulletGun::kFollowCameraLine) == 0; ++i) {
    marksman.aim();
    g.frames(1);
  }
  ASSERT_EQ(g.log().count(FollowBulletGun::kFollowCameraLine), 1u) << "no kill shot";
  g.frames(1);
  const AudioSource* flight = flying();
  ASSERT_NE(flight, nullptr) << "the flight is silent";
  EXPECT_EQ(flight->spatialBlend, 0.f) << "the camera rides the bullet";
  // The flight's source sits on a child of the object that carries the strike's source, so the
  // strike is reached through the parent.
  GameObject& follow = flight->transform().parent()->gameObject();
  const AudioSource& strike = *follow.getComponent<AudioSource>();
  EXPECT_EQ(strike.playCount(), 0) << "the strike is heard when it strikes";
  // Time runs at a tenth during the shot, so these 1200 frames cover only about 2 seconds of
  // slowed flight.
  for (int i = 0; i < 60 * 20 && flying(); ++i) g.frames(1);
  EXPECT_EQ(flying(), nullptr) << "the flight's sound ends with the flight";
  // Read after the flight has ended, so the object holding the strike's source must outlive the
  // flight's sound.
  EXPECT_EQ(strike.playCount(), 1);
  EXPECT_EQ(strike.clip->name, std::string(clips::kKillShot.name));
  EXPECT_EQ(g.engine().timeScale(), 1.f) << "time is back";
}

}  // namespace
}  // namespace cp
