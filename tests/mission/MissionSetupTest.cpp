/*
 * Brings missions up and checks the state that set-up leaves behind: the level's time, texts and
 * goals, the character, start point and gun, the camera, music and walking mesh, and the messages
 * logged on the way. Stored choices and the level number are put in place before loading, because
 * set-up reads them then, and results are read from GamePlay, the shared state, the scene and the
 * log. A loaded mission stands paused behind its objective panel, so these values are seen before
 * any play has changed them. Other cases feed in numbers out of range or a broken level file and
 * check what is used or offered in their place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "MissionTestFixture.h"
#include "menus/Catalogue.h"
#include "mission/LevelFile.h"
#include "mission/LevelTable.h"
#include "platform/data/DataDocument.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Gun.h"
#include "platform/kit/GunModel.h"
#include "platform/kit/Inventory.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cp {
namespace {

using test::MissionGame;

// The values expected from one level's row. The budget is the time on the clock, while timeFigure
// is the limit named in the secondary goal, and 0 where there is none: level 2 gives 200 seconds
// but asks for 125.
struct SetupCase {
  int level;
  float budget;
  const char* missionText;
  int headShots;
  bool health;
  bool allyHealth;
  bool prisonLock;
  float timeFigure;
  const char* secondaryEnd;  // how the secondary text ends
};

class MissionSetupTable : public ::testing::TestWithParam<SetupCase> {};

TEST_P(MissionSetupTable, AppliesTheLevelsRowAndPausesBehindTheObjectivePanel) {
  const SetupCase& c = GetParam();
  MissionGame m;
  // Left over from an earlier mission of the run: the set-up clears it.
  m.state().killsCount = 7;
  m.state().BreakPrisonLockRequired = true;
  // No row in the table asks for 99, so a value left standing fails at every level. The prison
  // lock set above is telling only on levels 1, 3 and 4, since the rows for 2 and 26 want it true.
  m.state().HeadShotsRequired = 99;
  m.state().gameState = GameConstantLocal::GameState::LevelCleared;
  m.load(c.level);
  GamePlay& gp = m.gamePlay();
  const GameConstantLocal& s = m.state();
  EXPECT_FLOAT_EQ(gp.timeLeft(), c.budget);
  EXPECT_EQ(gp.mission(), c.missionText);
  EXPECT_EQ(gp.missionStatement->text, c.missionText);
  EXPECT_EQ(s.HeadShotsRequired, c.headShots);
  EXPECT_EQ(s.HealthMoreThen50Required, c.health);
  EXPECT_EQ(s.AllyHealthMoreThen50Required, c.allyHealth);
  EXPECT_EQ(s.BreakPrisonLockRequired, c.prisonLock);
  EXPECT_FLOAT_EQ(s.CompleterInGivenTimeRequired, c.timeFigure);
  const std::string& secondary = gp.secondaryMissionStatement->text;
  EXPECT_EQ(secondary, gp.secondaryMission());
  const std::string end = c.secondaryEnd;
  // The sizes are unsigned, so a text shorter than the expected end would make the subtraction
  // below wrap to a huge position, and substr would throw instead of giving a readable failure.
  ASSERT_GE(secondary.size(), end.size());
  EXPECT_EQ(secondary.substr(secondary.size() - end.size()), end);
  EXPECT_EQ(s.killsCount, 0);
  EXPECT_EQ(s.gameState, GameConstantLocal::GameState::none);
  EXPECT_EQ(gp.enemyCount->text, "0");
  // ended() is already true before play begins, so it also serves as the "not running" state
  // behind the panel.
  EXPECT_TRUE(gp.ended());
  EXPECT_EQ(m.engine().timeScale(), 0.f);
  EXPECT_TRUE(gp.ObjectivePanel->activeSelf());
  EXPECT_EQ(m.engine().targetFrameRate(), GamePlay::kTargetFrameRate);
  EXPECT_EQ(gp.timeText->color, glm::vec4(1.f));
}

// Levels 2 and 26 share a mission text but not their times, which shows that the figures come from
// the row and not from the kind of mission. The secondary texts are compared by their ending only,
// so what comes before it is left unchecked.
INSTANTIATE_TEST_SUITE_P(
    Levels, MissionSetupTable,
    ::testing::Values(
        SetupCase{1, 150.f, "March forward safely and eliminate all the enemies attacking you.", 1,
                  true, false, false, 0.f,
                  "** Take at least 1 head shot.\n *** Complete the mission with 50% or more "
                  "health."},
        SetupCase{2, 200.f, "Kill all the enemies guarding the prison.", 0, false, false, true,
                  125.f, "*** Complete the mission within 125 seconds."},
        SetupCase{3, 200.f,
                  "Your partner is in danger, pick up the sniper and protect your brother.", 3,
                  false, true, false, 0.f,
                  "* Take at least 3 head shot.\n ** Kill all the enemy soldiers.\n *** Complete "
                  "the mission with 50% or more Ally health."},
        SetupCase{4, 250.f, "Clear the area and kill all the intruders, leave none alive.", 2, true,
                  false, false, 0.f,
                  "Take at least 2 head shot.\n *** Complete the mission with "
                  "50% or more health."},
        SetupCase{26, 550.f, "Kill all the enemies guarding the prison.", 0, false, false, true,
                  475.f,
                  "Break the prison lock to free the civilians.\n *** Complete the mission "
                  "within 475 seconds."}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(MissionSetup, ALevelWithNoRowSetsUpTheNearestLevelButAppliesNoRow) {
  MissionGame m;
  m.load(31);
  GamePlay& gp = m.gamePlay();
  EXPECT_FLOAT_EQ(gp.timeLeft(), 0.f);
  EXPECT_EQ(gp.mission(), "");
  EXPECT_EQ(gp.secondaryMission(), "");
  EXPECT_EQ(m.state().HeadShotsRequired, 0);
  EXPECT_TRUE(gp.ObjectivePanel->activeSelf());
  EXPECT_EQ(m.engine().timeScale(), 0.f);
  // The index counts from zero: 31 falls back to level 30, which is index 29. The row is looked up
  // by the number asked for, so time, texts and goals stay empty.
  EXPECT_EQ(gp.levelIndex(), 29);
  const Transform& levels = gp.levelManager->transform();
  EXPECT_TRUE(levels.child(29).gameObject().activeSelf());
  EXPECT_FALSE(levels.child(28).gameObject().activeSelf());
  EXPECT_TRUE(m.log().contains("LevelNo 31 has no level; setting up level 30"));
  // The objective plays the same nearest level, so the first step finds its markers.
  gp.OnClickObjectivePanelOk();
  EXPECT_EQ(m.objective().childCount(), 1);
  EXPECT_EQ(m.objective().stepCount(), 6);
}

TEST(MissionSetup, AFreshRunPlaysLevelThirty) {
  MissionGame m;
  // The scene is loaded by name and no level is set, so the state's own starting value decides
  // what is played.
  m.engine().loadScene("GamePlay");
  m.frames(2);
  EXPECT_FLOAT_EQ(m.gamePlay().timeLeft(), 550.f);
  EXPECT_EQ(m.gamePlay().levelIndex(), 29);
  const glm::vec3 start = m.object("PositionManager/Level30").transform().position();
  const glm::vec3 at = m.gamePlay().player->transform().position();
  EXPECT_NEAR(at.x, start.x, 1e-3f);
  EXPECT_NEAR(at.z, start.z, 1e-3f);
}

// The stored choice and the index it must lead to, which picks both the character in
// playersManager and the portrait.
struct CharacterCase {
  int level;
  int selected;
  int expectedIndex;
};

class MissionCharacterChoice : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(MissionCharacterChoice, PlacesTheRightCharacterAndPortrait) {
  const CharacterCase& c = GetParam();
  MissionGame m;
  m.settings().setInt("SelectedPlayed", c.selected);
  m.load(c.level);
  GamePlay& gp = m.gamePlay();
  ASSERT_TRUE(gp.player);
  EXPECT_EQ(gp.player.get(), gp.playersManager[static_cast<std::size_t>(c.expectedIndex)].get());
  EXPECT_TRUE(gp.player->activeSelf());
  EXPECT_EQ(gp.portraitIndex(), c.expectedIndex);
  // Walks through all the portraits, so one left on from another character fails as surely as a
  // missing one.
  for (int i = 0; i < gp.PlayerImages->transform().childCount(); ++i) {
    EXPECT_EQ(gp.PlayerImages->transform().child(i).gameObject().activeSelf(),
              i == c.expectedIndex);
  }
  const Transform& start = gp.positionManager->transform().child(c.level - 1);
  EXPECT_NEAR(glm::distance(gp.player->transform().position(), start.position()), 0.f, 1e-3f);
  EXPECT_TRUE(gp.levelManager->transform().child(c.level - 1).gameObject().activeSelf());
  // On every third level the sniper is used whatever is stored, so a bad number goes unreported
  // there. Level 4 with 9 stored is mended, since 4 is not a multiple of 3 and 9 lies outside 0 to
  // 3.
  const bool mended = c.level % 3 != 0 && (c.selected < 0 || c.selected >= 4);
  // Compared as equal and not merely expected true, so the message must also be absent when
  // nothing was mended.
  EXPECT_EQ(m.log().contains("SelectedPlayed " + std::to_string(c.selected) +
                             " is not a playable character; using 0"),
            mended);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissionCharacterChoice,
                         ::testing::Values(CharacterCase{3, 1, 3},  // every third: the sniper
                                           CharacterCase{6, 0, 3},
                                           CharacterCase{4, 1, 1},  // the chosen one
                                           CharacterCase{4, 9, 0},  // mended: outside the list
                                           CharacterCase{1, -2, 0}));

TEST(MissionSetup, EquipsTheChosenGunAndMendsANumberOutsideTheInventory) {
  // Stored gun numbers count from 1 and the inventory from 0, so 3 gives index 2. Both 0 and 42
  // fall back to gun 1, at index 0, and are reported.
  for (const auto& [stored, expected] :
       {std::pair{1, 0}, std::pair{3, 2}, std::pair{0, 0}, std::pair{42, 0}}) {
    MissionGame m;
    m.settings().setInt("GunSelected", stored);
    m.load(1);
    auto* inventory = m.gamePlay().player->getComponent<kit::Inventory>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->equippedIndex(), expected) << "GunSelected " << stored;
    const bool mended = stored < 1 || stored > inventory->count();
    EXPECT_EQ(m.log().contains("GunSelected " + std::to_string(stored) +
                               " is not in the inventory; using gun 1"),
              mended);
  }
}

TEST(MissionSetup, SliderStartsFromTheStoredSensitivity) {
  {
    MissionGame m;
    m.load(1);
    EXPECT_FLOAT_EQ(m.gamePlay().senstivitySlider->value(), 0.f);
    // Falling back to the default must not write it to the store, or an untouched setting would
    // look like a choice.
    EXPECT_FALSE(m.settings().has("SenstivitySlider"));
  }
  MissionGame m;
  m.settings().setFloat("SenstivitySlider", 0.7f);
  m.load(1);
  EXPECT_FLOAT_EQ(m.gamePlay().senstivitySlider->value(), 0.7f);
}

// Values only a damaged or hand-edited save holds: the level is still played with sound ones.
TEST(MissionSetup, AnInfiniteSensitivityAndTheLowestGunNumberReadAsTheirDefaults) {
  MissionGame m;
  m.settings().setFloat("SenstivitySlider", std::numeric_limits<float>::infinity());
  // Turning a gun number into an index takes one off, which would overflow on the lowest int. The
  // store therefore replaces the value with 0 as it is read, and set-up then treats 0 like any
  // other number outside the inventory.
  m.settings().setInt("GunSelected", std::numeric_limits<int>::min());
  m.load(1);
  EXPECT_FLOAT_EQ(m.gamePlay().senstivitySlider->value(), 0.f);
  kit::FollowCamera* camera = m.gamePlay().thirdPersonCamera.get();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->sensitivityProvider);
  // The camera gets its sensitivity through this function and not from the slider, so the infinite
  // value has to be kept out on both paths.
  EXPECT_EQ(camera->sensitivityProvider(), 0.f);
  auto* inventory = m.gamePlay().player->getComponent<kit::Inventory>();
  ASSERT_NE(inventory, nullptr);
  EXPECT_EQ(inventory->equippedIndex(), 0);
  EXPECT_TRUE(m.log().contains(
      "SettingsStore: stored \"SenstivitySlider\" = inf is outside 0..1; reading 0 instead"));
  EXPECT_TRUE(
      m.log().contains("SettingsStore: stored \"GunSelected\" = -2147483648 is outside "
                       "0..2147483647; reading 0 instead"));
}

TEST(MissionSetup, MenuMusicIsPausedAndTheCharacterWalksItsLevelsMesh) {
  MissionGame m;
  GameObject& music = m.engine().createObject("MenuSound");
  // Without this the object would go with the old scene when the mission loads, and there would be
  // no music left to pause.
  m.engine().dontDestroyOnLoad(music);
  AudioSource& source = music.addComponent<AudioSource>();
  source.clip = AudioClip{"menu-music", 120.f};
  source.loop = true;
  source.play();
  m.load(5);
  // Paused and not stopped, so that leaving through the main menu can let it play on.
  EXPECT_TRUE(source.isPaused());
  kit::CharacterMotor* motor = m.gamePlay().motor();
  ASSERT_NE(motor, nullptr);
  EXPECT_NE(motor->navMesh, nullptr);
  // The level's own start point must lie on the mesh, which ties the mesh to level 5 and not just
  // to any level.
  EXPECT_TRUE(
      motor->navMesh->isOnMesh(m.object("PositionManager/Level05").transform().position(), 0.5f));
  m.gamePlay().OnClickMainMenu();
  EXPECT_TRUE(source.isPlaying());
}

TEST(MissionSetup, AnAsynchronousLoadReportsProgressLevelByLevel) {
  MissionGame m;
  m.state().LevelNo = 2;
  auto load = m.engine().loadSceneAsync("GamePlay");
  // A set keeps each value once, so its size counts the distinct steps strictly between 0 and 1.
  // Three or more show that loading moves on in stages instead of jumping to the end.
  std::set<float> seen;
  // The cap turns a load that never finishes into a failed check below instead of an endless test.
  for (int i = 0; i < 200 && !load->isDone; ++i) {
    m.frames(1);
    if (load->progress > 0.f && load->progress < 1.f) seen.insert(load->progress);
  }
  ASSERT_TRUE(load->isDone);
  EXPECT_GE(seen.size(), 3u);
  m.frames(2);
  // 200 seconds is level 2's budget, so the load in stages brought up the level that was asked
  // for.
  EXPECT_FLOAT_EQ(m.gamePlay().timeLeft(), 200.f);
}

TEST(MissionSetup, ABrokenLevelFileIsReportedAndTheSceneOffersTheWayBack) {
  // The damage is done to a copy in a temporary folder, so the content the other tests read stays
  // as it is.
  test::TempDir content;
  std::filesystem::copy(test::missionContentDir(), content.path(),
                        std::filesystem::copy_options::recursive);
  const auto file = content.path() / "levels" / "level07.json";
  nlohmann::json level = nlohmann::json::parse(DataDocument::readFile(file.string()));
  // Index 2 is the third wave. An empty list is still valid JSON, so the fault has to be found by
  // the check on waves and not by the parser.
  level["waves"][2] = nlohmann::json::array();
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before the game below is made from the folder.
  std::ofstream(file) << level.dump(2);

  MissionGame m(content.path());
  // Level 1 is chosen although level 7 is the broken one: a fault in one level's file keeps the
  // mission from being set up whichever level is wanted.
  m.state().LevelNo = 1;
  m.engine().loadScene("GamePlay");
  m.frames(2);
  EXPECT_EQ(GamePlay::current(m.game()), nullptr);
  const std::string expected =
      "Mission data: " + file.string() + ": waves[2]: a wave needs at least one enemy (line ";
  const auto lines = m.log().lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    // True only when the line begins with the expected text. The message goes on with a line
    // number, which depends on how the file was written out, so it is not compared.
    return line.rfind(expected, 0) == 0;
  })) << expected;
  GameObject* back = m.engine().find("Canvas/MainMenu");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->getComponent<Button>()->click());
  m.frames(2);
  EXPECT_EQ(m.engine().activeSceneName(), "MainMenu");
}

// The mission is drawn as its place and its gear: the camera shows the arena's sky, the
// player holds the chosen gun's model, and the marksman of every third level a scoped one.
TEST(MissionSetup, TheViewShowsTheArenasSkyAndTheChosenGunsModel) {
  const Catalogue shop = Catalogue::load(test::missionContentDir());
  // The expected sky is parsed from the arena's own file, so the test still holds when the colours
  // are changed there.
  const auto skyOf = [](const char* arena) {
    const auto file = test::missionContentDir() / "arenas" / (std::string(arena) + ".json");
    return Arena::parse(DataDocument::readFile(file), file.string()).front().look;
  };
  // Gives null when there is no inventory, no equipped gun or no model under it, so a missing
  // piece fails the check in the loop instead of crashing here.
  const auto heldModel = [](MissionGame& m) -> Transform* {
    auto* inventory = m.gamePlay().player->getComponent<kit::Inventory>();
    kit::Gun* gun = inventory ? inventory->equipped() : nullptr;
    return gun ? gun->transform().findChild(kit::GunModel::kModelName) : nullptr;
  };
  struct Row {
    int level;
    const char* arena;
    bool scoped;
  };
  // Level 2 is an ordinary level and level 6 a marksman's, both with the same stored gun, so the
  // scope is the only difference expected in the model.
  for (const Row row : {Row{2, "prison", false}, Row{6, "valley", true}}) {
    SCOPED_TRACE(row.level);
    MissionGame m;
    m.settings().setInt("GunSelected", 4);
    m.load(row.level);
    const Camera* view = m.gamePlay().thirdPersonCamera->gameObject().getComponent<Camera>();
    EXPECT_EQ(view->skyTop, skyOf(row.arena).skyTop);
    EXPECT_EQ(view->skyHorizon, skyOf(row.arena).skyHorizon);
    Transform* model = heldModel(m);
    ASSERT_NE(model, nullptr);
    // Gun number 4 in the settings is entry 3 in the shop's list, as that list counts from zero.
    const kit::GunModel& chosen = shop.guns[3].model;
    // If the chosen model already had a scope, the two rows would look alike and the check for an
    // added one would prove nothing.
    ASSERT_FALSE(chosen.has(kit::GunModel::Part::scope));
    const kit::GunModel drawn = row.scoped ? chosen.scoped() : chosen;
    // Each piece of the model becomes one child, so equal counts mean that none was lost or drawn
    // twice.
    ASSERT_EQ(model->childCount(), static_cast<int>(drawn.pieces.size()));
    EXPECT_EQ(model->findChild("scope") != nullptr, row.scoped);
  }
}

}  // namespace
}  // namespace cp
