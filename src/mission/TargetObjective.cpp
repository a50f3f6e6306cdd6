/*
 * Steps a mission through its waves. `start` picks the level's child objects, and `UpDateTarget`
 * takes one step, switching on the next wave, covers and marker. `update` watches the current wave
 * and asks GamePlay to switch position once it has no children left. `ChildCount` ties them
 * together: it is the number of steps taken, so it is both the index of the next step and one more
 * than that of the current one.
 */
#include "mission/TargetObjective.h"

#include <string>

#include "mission/GamePlay.h"
#include "state/Game.h"

namespace cp {

namespace {

// The level being played as a child index, kept inside the per-level sets so a level number
// without data plays the nearest level instead of reading past them.
int clampedLevelIndex(int levelNo, const GameObject* manager) {
  const int count = manager ? manager->transform().childCount() : 0;
  int index = levelNo - 1;
  if (index >= count) index = count - 1;
  // With 10 children, level 12 gives 11 and then 9. With no children the index falls to -1 and
  // ends at 0, so callers must still check that a child exists.
  if (index < 0) index = 0;
  return index;
}

}  // namespace

void TargetObjective::start() {
  Game& game = Game::of(*this);
  audioSource = gameObject().getComponent<AudioSource>();
  levelIndex_ = clampedLevelIndex(game.constants().LevelNo, &gameObject());
  if (transform().childCount() > 0) currentLevel = &transform().child(levelIndex_).gameObject();
  GP = GamePlay::current(game);
  random_.seed(static_cast<std::mt19937::result_type>(game.options().seed));
}

int TargetObjective::stepCount() const {
  const GameObject* level = currentLevel.get();
  return level ? level->transform().childCount() : 0;
}

GameObject* TargetObjective::levelChild(const Ref<GameObject>& manager) const {
  GameObject* m = manager.get();
  // The index was clamped against the marker sets alone; another manager may hold fewer levels,
  // which gives null here.
  if (!m || levelIndex_ >= m->transform().childCount()) return nullptr;
  return &m->transform().child(levelIndex_).gameObject();
}

GameObject* TargetObjective::wave(int k) const {
  GameObject* level = levelChild(levelManager);
  if (!level || k < 0 || k >= level->transform().childCount()) return nullptr;
  return &level->transform().child(k).gameObject();
}

void TargetObjective::update() {
  // Before the first step there is no current wave to watch.
  if (ChildCount < 1) return;
  GameObject* current = wave(ChildCount - 1);
  // A missing wave does not advance the mission, whereas one that exists but is empty does so at
  // once.
  if (current && current->transform().childCount() == 0) {
    if (GamePlay* gp = GP.get()) gp->SwitchNextPosition();
  }
}

void TargetObjective::UpDateTarget() {
  const int k = ChildCount;
  const int steps = stepCount();
  // Leaves the count and `target` as they are, so a repeated call ends here again.
  if (k >= steps) {
    Game::of(*this).constants()._levelCleared = true;
    return;
  }
  GameObject& marker = currentLevel->transform().child(k).gameObject();
  target = &marker;
  if (GameObject* w = wave(k)) w->setActive(true);
  GameObject* covers = levelChild(coverManager);
  const int coverSets = covers ? covers->transform().childCount() : 0;
  if (k < coverSets) covers->transform().child(k).gameObject().setActive(true);
  marker.setActive(true);

  if (AudioSource* source = audioSource.get()) {
    if (k == 0) {
      source->clip = okTakeCoverClip;
      source->play();
    } else if (!nextSoundClip.empty()) {
      // Both bounds are inclusive, hence the minus one; the emptiness test above keeps it from
      // wrapping round.
      std::uniform_int_distribution<std::size_t> pick(0, nextSoundClip.size() - 1);
      source->clip = nextSoundClip[pick(random_)];
      source->play();
    }
  }
  // The previous step is hidden only after the new one is shown. On step 2, child 2 goes on and
  // child 1 goes off.
  if (k >= 1) {
    if (k - 1 < coverSets) covers->transform().child(k - 1).gameObject().setActive(false);
    currentLevel->transform().child(k - 1).gameObject().setActive(false);
  }
  ChildCount = k + 1;
  if (ChildCount == steps) {
    GameObject* last = wave(k);
    // Counted as the last wave is sent in; a missing wave counts as 0.
    Game::of(*this).constants().lastEnemyCount = last ? last->transform().childCount() : 0;
  }
}

}  // namespace cp
