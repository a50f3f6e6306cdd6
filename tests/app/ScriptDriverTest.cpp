/*
 * Runs short scripts through runScript against a small menu scene and checks the return code, the
 * error text, the JSON output and the effect on the scene. SetUp registers and loads that scene,
 * whose builder keeps a pointer to the component that records button presses. Each test then calls
 * run, which writes the script to a file, steps one frame and executes it, with output collected
 * in one stream and errors in another.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ScriptDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::app {
namespace {

class Menu : public Behaviour {
 public:
  std::vector<int> levels;
  int plays = 0;
  void OnClickPlay() { ++plays; }
  void OnClickLevelBtn(int level) { levels.push_back(level); }
};

// A Game with one small scene: a controller, two level buttons (one locked), a slider and texts.
struct DriverFixture : ::testing::Test {
  // Declared before game so that it is destroyed after it: the Game keeps its data in this folder,
  // and members are destroyed in reverse order.
  test::TempDir dir;
  std::unique_ptr<Game> game;
  std::ostringstream out;
  std::ostringstream err;
  // Not owned: the scene builder points it at a component on Canvas, so it is usable only once the
  // scene is built and for as long as that object lives.
  Menu* menu = nullptr;

  void SetUp() override {
    GameOptions o;
    o.dataDir = dir.path();
    game = std::make_unique<Game>(o);
    game->engine().scenes().add("Menu", [this](SceneBuild& b) {
      Engine& e = b.engine();
      GameObject& canvas = e.createObject("Canvas");
      menu = &canvas.addComponent<Menu>();
      GameObject& play = e.createObject("Play", &canvas.transform());
      play.addComponent<Button>().onClick("OnClickPlay", *menu, &Menu::OnClickPlay);
      for (int level : {1, 2}) {
        GameObject& lb = e.createObject("Level" + std::to_string(level), &canvas.transform());
        Button& button = lb.addComponent<Button>();
        // Both level buttons share one handler name, so the bound argument tells them apart: a
        // script's "1" finds a button it can press, "2" finds only the locked one.
        button.onClick("OnClickLevelBtn", level, *menu, &Menu::OnClickLevelBtn);
        button.interactable = level == 1;
      }
      GameObject& slider = e.createObject("SenstivitySlider", &canvas.transform());
      slider.addComponent<Slider>();
      GameObject& title = e.createObject("Title", &canvas.transform());
      title.addComponent<Text>("Coverpoint");
      // Two objects of one name under different parents make a bare name ambiguous.
      e.createObject("Label", &play.transform());
      e.createObject("Label", &title.transform());
    });
    game->engine().loadScene(0);
  }

  int run(const std::string& script) {
    const auto path = dir.path() / "test.script";
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before runScript opens it.
    std::ofstream(path) << script;
    ScriptContext ctx{*game, 1.f / 60.f, out};
    ctx.frames(1);
    return runScript(ctx, path.string(), err);
  }

  // Parsing throws on a line that is not JSON, so stray text in the output fails the calling test
  // too.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out_;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) out_.push_back(nlohmann::json::parse(l));
    return out_;
  }
};

TEST_F(DriverFixture, ClickPressesTheFirstPressableButtonByHandlerAndArgument) {
  ASSERT_EQ(run("click OnClickPlay\nclick OnClickLevelBtn 1 # first level\n"), 0) << err.str();
  EXPECT_EQ(menu->plays, 1);
  EXPECT_EQ(menu->levels, (std::vector<int>{1}));
}

TEST_F(DriverFixture, ErrorsNameTheFileAndLineAndStopTheRun) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"wait 0.1\nexplode\n", ":2: unknown command 'explode'"},
      {"click OnClickLevelBtn 2\n",
       ":1: no active, interactable button bound to OnClickLevelBtn 2"},
      {"print object Label\n", ":1: 'Label' is ambiguous"},
      {"slide Nowhere 0.5\n", ":1: no object named 'Nowhere'"},
      {"slide Title 0.5\n", ":1: 'Canvas/Title' has no slider"},
      {"wait soon\n", ":1: SECONDS must be a number"},
      {"frames\n", ":1: usage: frames N"},
      {"print weather\n", ":1: print: unknown item 'weather'"},
  };
  for (const Case& c : cases) {
    // The stream gathers text from every run, so a message left from an earlier case could
    // otherwise satisfy this one's check.
    err.str("");
    EXPECT_EQ(run(c.script), 1) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << " gave: " << err.str();
  }
}

// A number stops at a NUL byte for the C library; for the driver the whole word is the number.
TEST_F(DriverFixture, ANulByteInANumberIsNoNumber) {
  using namespace std::string_literals;
  // The s suffix keeps the text after the NUL; as a plain C string the script would end at "frames
  // 2" and be valid.
  EXPECT_EQ(run("frames 2\0junk\n"s), 1);
  EXPECT_NE(err.str().find(":1: N must be a whole number"), std::string::npos) << err.str();
  err.str("");
  EXPECT_EQ(run("wait 0\0.5\n"s), 1);
  EXPECT_NE(err.str().find(":1: SECONDS must be a number"), std::string::npos) << err.str();
}

TEST_F(DriverFixture, PrintsStateAsJsonLines) {
  ASSERT_EQ(run("slide SenstivitySlider 0.25\npref-int CurrentCash 250\nwait 1\n"
                "print scene\nprint time\nprint state\nprint prefs\nprint texts\n"
                "print object Play/Label\nquit\nclick OnClickPlay\n"),
            0)
      << err.str();
  const auto j = lines();
  // One line for each of the six print commands; slide, pref-int, wait and quit add none.
  ASSERT_EQ(j.size(), 6u);
  EXPECT_EQ(j[0]["scene"]["name"], "Menu");
  EXPECT_EQ(j[0]["scene"]["index"], 0);
  EXPECT_EQ(j[1]["time"]["timeScale"], 1);
  // One frame stepped by run before the script starts, plus 60 for "wait 1" at 1/60 second a
  // frame.
  EXPECT_EQ(j[1]["time"]["frame"], 61);
  EXPECT_EQ(j[2]["state"]["LevelNo"], 30);
  EXPECT_EQ(j[2]["state"]["gameState"], "none");
  EXPECT_EQ(j[3]["prefs"]["CurrentCash"], 250);
  EXPECT_EQ(j[4]["texts"]["Canvas/Title"], "Coverpoint");
  // The parent in "Play/Label" settles which of the two Label objects is meant, and the full path
  // is printed.
  EXPECT_EQ(j[5]["object"]["path"], "Canvas/Play/Label");
  EXPECT_EQ(menu->plays, 0) << "nothing runs after quit";
  EXPECT_FLOAT_EQ(game->engine().find("SenstivitySlider")->getComponent<Slider>()->value(), 0.25f);
}

TEST_F(DriverFixture, PrintUiListsWidgetsWithTheirHandlers) {
  ASSERT_EQ(run("print ui\n"), 0) << err.str();
  const auto ui = lines().at(0)["ui"];
  // Without this flag the test would pass when the list is empty or lacks Level2, as the checks in
  // the loop would never run.
  bool sawLevel2 = false;
  for (const auto& w : ui) {
    if (w["path"] == "Canvas/Level2") {
      sawLevel2 = true;
      EXPECT_EQ(w["kind"], "button");
      EXPECT_EQ(w["handler"], "OnClickLevelBtn");
      EXPECT_EQ(w["arg"], 2);
      EXPECT_EQ(w["interactable"], false);
    }
  }
  EXPECT_TRUE(sawLevel2);
}

}  // namespace
}  // namespace cp::app
