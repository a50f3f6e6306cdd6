/*
 * Loads the scenes one after another, collects the clips their components hold and looks each up
 * by name in the recipe table. It checks both directions: a clip found in a scene needs a recipe
 * of the same length unless it loops, and a fixed list of names must have turned up somewhere. The
 * set of used names is shared by the whole run and read at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MissionTestFixture.h"
#include "mission/CharacterHealthBar.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"

namespace cp {
namespace {

// Every clip a scene can play, from its sources and from the clip fields of what it holds.
template <class T>
std::vector<T*> everything(Engine& engine) {
  // One list is filled across all the roots, so this relies on each call adding to out.
  std::vector<T*> out;
  for (GameObject* root : engine.roots()) root->getComponentsInChildren<T>(out, true);
  return out;
}

TEST(SceneSounds, EveryClipAnySceneNamesIsSynthesisedAtItsLength) {
  test::MissionGame g;
  const std::vector<ClipRecipe> table = ClipRecipe::table();
  std::set<std::string> used;
  // A failed ASSERT leaves only this lambda, so the remaining clips are still checked. The name is
  // recorded first, and therefore counts as used even without a recipe.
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
    // The scene gets two frames to load and start before its name and components are read.
    g.frames(2);
    const std::string scene = g.engine().activeSceneName();
    for (AudioSource* s : everything<AudioSource>(g.engine())) {
      // A source may have no clip set, so it is tested before use.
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
  // Guards against the loops above missing a sound: a clip that no component holds any more would
  // otherwise go unnoticed.
  for (const char* name :
       {"MenuMusic", "button-click", "shot-rifle", "shot-pistol", "reload", "empty-click", "hit",
        "head-shot", "explosion", "medic", "time-warning", "ok-take-cover", "ally-under-fire"}) {
    EXPECT_TRUE(used.count(name)) << name << " is played by no scene";
  }
}

}  // namespace
}  // namespace cp
