/*
 * Plays level 28 in a test game and checks that the sniper and the rusher of its first wave
 * behave, sound and look unlike the other soldiers. A test picks its enemy by the component that
 * marks the kind, steps the game by frames or seconds, and reads the live components between
 * steps. Three of the tests give the player a huge health so that the fight lasts as long as they
 * watch it. The last one instead edits a copy of the level content before the game is built and
 * compares the loaded soldiers with the edited numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "MissionTestFixture.h"
#include "mission/EnemyMarkStyle.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelTable.h"
#include "mission/RusherMovement.h"
#include "mission/SniperAim.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Captions.h"
#include "platform/audio/ClipNames.h"
#include "platform/data/DataDocument.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CoverPeek.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/Health.h"
#include "platform/kit/HealthBar.h"
#include "platform/ui/Image.h"
#include "state/PrefKeys.h"

namespace cp {
namespace {

// Level 28's first wave holds a sniper and a rusher (see data/levels/level28.json).
GameObject* firstWith(test::MissionGame& m, bool (*has)(GameObject&)) {
  // Walks the wave in its own order, so the first match wins when several enemies qualify. With no
  // match the result is null, which is why callers assert on it before going on.
  for (GameObject* e : m.wave(0)) {
    if (has(*e)) return e;
  }
  return nullptr;
}

TEST(EnemyKinds, TheRusherRunsInOnceThePlayerHasSettled) {
  test::MissionGame m;
  m.start(28);
  GameObject* rusher =
      firstWith(m, [](GameObject& e) { return e.getComponent<RusherMovement>() != nullptr; });
  ASSERT_NE(rusher, nullptr);
  // The inner assignment sets the health and the outer one the maximum, both to ten million, so
  // enemy fire doesn't end the run while the test is still stepping.
  m.gamePlay().playerHealth()->maxHealth = m.gamePlay().playerHealth()->health = 1e7f;
  // A copy, not a reference: the rusher moves later, and the last check needs the place he started
  // from.
  const glm::vec3 from = rusher->transform().position();
  auto& run = *rusher->getComponent<RusherMovement>();
  // The spot is a separate object tied to the rusher only by its name, his own name plus
  // "_RushTo", so renaming either one breaks this lookup.
  GameObject* spot = m.engine().find(rusher->name() + "_RushTo");
  ASSERT_NE(spot, nullptr);
  const glm::vec3 goal = spot->transform().position();
  m.seconds(1.f);
  EXPECT_FALSE(run.sent()) << "he waits while the player is still running to cover";
  // Comes on top of the first second, so he has 15 seconds in all to be sent and to reach his
  // spot.
  m.seconds(14.f);
  ASSERT_TRUE(run.sent());
  const glm::vec3 now = rusher->transform().position();
  EXPECT_LT(glm::length(now - goal), 1.f) << "at his spot, closer in";
  EXPECT_GT(glm::length(from - goal), 5.f);
}

TEST(EnemyKinds, TheSniperShowsHisAimBeforeEachShot) {
  test::MissionGame m;
  m.start(28);
  GameObject* sniper =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() != nullptr; });
  ASSERT_NE(sniper, nullptr);
  m.gamePlay().playerHealth()->maxHealth = m.gamePlay().playerHealth()->health = 1e7f;
  auto& aim = *sniper->getComponent<SniperAim>();
  auto& ai = *sniper->getComponent<kit::EnemyAI>();
  // Held by reference so that the loop reads the current size after every step. A zero size is how
  // the line is hidden; a positive z means that it shows.
  const Shape& line = *aim.laser->getComponent<Shape>();
  EXPECT_EQ(line.size, glm::vec3(0.f)) << "nothing shows while the player runs";
  int shown = 0, hidden = 0, shotsSeen = 0;
  bool wasVisible = false;
  for (int f = 0; f < 60 * 20; ++f) {
    // Read before the step, so that a shot fired during this frame shows up as a rise in the
    // count.
    const int before = ai.shotsFired();
    m.frames(1);
    const bool visible = line.size.z > 0.f;
    (visible ? shown : hidden)++;
    if (ai.shotsFired() > before) {
      ++shotsSeen;
      // Tests the frame before the shot, not the shot's own frame, whose end may already find the
      // line hidden again.
      EXPECT_TRUE(wasVisible) << "each shot comes after the aim has shown";
    }
    wasVisible = visible;
  }
  // Without this the loop would pass even if he never fired, as its check runs only on a shot.
  EXPECT_GT(shotsSeen, 0);
  EXPECT_GT(shown, 0);
  // The two counts add up to 1200 frames, so the line may show in 599 of them at most.
  EXPECT_GT(hidden, shown) << "shown only in the moments before a shot";
}

// The sniper's aim coming up sounds its warning and says so in words, once each time it comes
// up; a caption stays up its time only.
TEST(EnemyKinds, TheSniperTakingAimIsHeardAndCaptioned) {
  test::MissionGame m;
  m.start(28);
  GameObject* sniper =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() != nullptr; });
  ASSERT_NE(sniper, nullptr);
  m.gamePlay().playerHealth()->maxHealth = m.gamePlay().playerHealth()->health = 1e7f;
  auto& aim = *sniper->getComponent<SniperAim>();
  const Shape& line = *aim.laser->getComponent<Shape>();
  AudioSource& warning = *aim.warning;
  ASSERT_TRUE(warning.clip.has_value());
  EXPECT_EQ(warning.clip->name, clips::kSniperAim.name);
  audio::Captions* captions = audio::Captions::find(m.engine());
  ASSERT_NE(captions, nullptr) << "made before the fight";
  int comings = 0;
  bool was = false;
  std::array<audio::Captions::Line, audio::Captions::kLines> lines;
  for (int f = 0; f < 60 * 20; ++f) {
    m.frames(1);
    const bool visible = line.size.z > 0.f;
    // Counts only the change from hidden to shown. If the line shows for 40 frames in a row, that
    // is one coming, not 40.
    if (visible && !was) {
      ++comings;
      EXPECT_TRUE(warning.isPlaying());
      // Fills the lines and returns how many are up; the assertion keeps the next check from
      // reading a line that was not filled.
      ASSERT_GE(captions->shown(m.engine().time(), lines), 1);
      EXPECT_EQ(lines[0].text, SniperAim::kCaption);
    }
    was = visible;
  }
  ASSERT_GT(comings, 0);
  // The total covers the whole run, so a caption repeated while the aim stays up, or one raised by
  // anything else, would break the equality.
  EXPECT_EQ(captions->total(), static_cast<std::uint32_t>(comings))
      << "one caption a warning (none while it stays up)";
  // Silenced, his last words go down after their time.
  test::MissionGame::kill(*sniper);
  // The extra tenth of a second carries the clock past the end of a caption that came up in the
  // loop's last frame.
  m.seconds(audio::Captions::kSeconds + 0.1f);
  EXPECT_EQ(captions->shown(m.engine().time(), lines), 0);
}

// The colour-blind-safe look: orange bars with a shape over each enemy, the sniper's a reticle
// and the rest a chevron; the HUD's bar takes the shape of whom it shows; back to the standard
// look when turned off, all while the game runs.
TEST(EnemyKinds, TheColourBlindSafeLookMarksTheSniperByShape) {
  test::MissionGame m;
  m.start(28);
  GameObject* sniper =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() != nullptr; });
  GameObject* other =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() == nullptr; });
  ASSERT_NE(sniper, nullptr);
  ASSERT_NE(other, nullptr);
  // Returns the live image, so calling it again after a step sees the new state. It needs a child
  // of that name, with an Image, under the enemy's HealthBillboard.
  const auto part = [](GameObject& enemy, const char* name) -> Image& {
    Transform* bar = enemy.transform().findChild("HealthBillboard");
    return *bar->findChild(name)->gameObject().getComponent<Image>();
  };
  // Copied before the setting changes, as the same image is recoloured in place and must match
  // this value again at the end.
  const glm::vec4 standard = part(*other, "Fill").color;
  EXPECT_FALSE(part(*sniper, "Mark").enabled());
  m.settings().set(keys::kColourBlindMarks, 1);
  m.frames(1);
  for (GameObject* e : {sniper, other}) {
    EXPECT_EQ(part(*e, "Fill").color, EnemyMarkStyle::kSafeEnemy);
    EXPECT_TRUE(part(*e, "Mark").enabled());
  }
  EXPECT_EQ(part(*sniper, "Mark").sprite, EnemyMarkStyle::kSniperMark);
  EXPECT_EQ(part(*other, "Mark").sprite, EnemyMarkStyle::kSoldierMark);
  EXPECT_EQ(m.gamePlay().healthBar->fill->color, EnemyMarkStyle::kSafeFriend);

  // The HUD's bar of the enemy aimed at shows that enemy's shape, and none while none is.
  kit::EnemyHealthDisplay& hud = *m.gamePlay().enemyHealth;
  const Image& hudMark = *hud.transform().findChild("Mark")->gameObject().getComponent<Image>();
  // Sets the shown health directly, so the test needn't aim the player's gun at anyone.
  hud.health = sniper->getComponent<kit::Health>();
  m.frames(2);
  EXPECT_TRUE(hudMark.enabled());
  EXPECT_EQ(hudMark.sprite, EnemyMarkStyle::kSniperMark);
  hud.health = other->getComponent<kit::Health>();
  m.frames(2);
  EXPECT_EQ(hudMark.sprite, EnemyMarkStyle::kSoldierMark);

  m.settings().set(keys::kColourBlindMarks, 0);
  m.frames(1);
  EXPECT_EQ(part(*other, "Fill").color, standard);
  EXPECT_FALSE(part(*sniper, "Mark").enabled());
  EXPECT_FALSE(hudMark.enabled());
}

// How each kind fights whatever the level is the level table's: change the kinds' entries and
// a mission's soldiers change with them.
TEST(EnemyKinds, FightAsTheLevelTableSays) {
  test::TempDir content;
  std::filesystem::copy(test::missionContentDir(), content.path(),
                        std::filesystem::copy_options::recursive);
  // Points into the temporary copy, so the edits below leave the shared test content as it was.
  const auto file = content.path() / LevelTable::kFile;
  nlohmann::json table = nlohmann::json::parse(DataDocument::readFile(file));
  // Kinds are picked by their place in the list, 1 for the sniper and 2 for the rusher, so
  // reordering the table means changing these indices too.
  table["enemyKinds"][1]["accuracyAtRange"] = 0.5;  // the sniper
  table["enemyKinds"][2]["reactionTime"] = 3.5;     // the rusher, who has no aim time of a level
  table["body"]["duckKeeps"] = 0.7;
  // The stream is a temporary that is flushed and closed at the end of this statement, so the file
  // is complete before the game below reads it.
  std::ofstream(file) << table.dump(2);

  test::MissionGame m(content.path());
  m.load(28);
  const LevelFile& level = LevelCatalogue::of(m.game()).level(28);
  GameObject* sniper =
      firstWith(m, [](GameObject& e) { return e.getComponent<SniperAim>() != nullptr; });
  GameObject* rusher =
      firstWith(m, [](GameObject& e) { return e.getComponent<RusherMovement>() != nullptr; });
  ASSERT_NE(sniper, nullptr);
  ASSERT_NE(rusher, nullptr);
  const float sniperAccuracy = level.stats(LevelFile::EnemyKind::sniper).accuracy;
  // The table's number scales the level's own accuracy: a level value of 0.8 would give 0.4 here.
  // The rusher's reaction time below is taken as it stands.
  EXPECT_FLOAT_EQ(sniper->getComponent<kit::EnemyAI>()->accuracyAtRange, sniperAccuracy * 0.5f);
  EXPECT_FLOAT_EQ(rusher->getComponent<kit::EnemyAI>()->reactionTime, 3.5f);
  int ducking = 0;
  for (GameObject* e : m.wave(0)) {
    // Only soldiers who peek from cover are held to the duck value; the count makes sure that at
    // least one was checked.
    if (!e->getComponent<kit::CoverPeek>()) continue;
    ++ducking;
    EXPECT_FLOAT_EQ(e->getComponent<kit::CharacterMotor>()->duckKeeps, 0.7f) << e->name();
  }
  EXPECT_GT(ducking, 0);
}

}  // namespace
}  // namespace cp
