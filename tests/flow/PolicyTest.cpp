/*
 * Drives the consent panel through its buttons and checks which of its two panels is up, what
 * status is stored and whether the banner was last shown or hidden. PolicyFixture builds a Game
 * with a menu scene, presses buttons by handler name, and can re-enter the scene or restart on the
 * same save folder, which separates what lasts for one run from what is saved. A recorder attached
 * to each Game supplies the last banner operation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "monetisation/Policy.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/PolicyPanel.h"

namespace cp {
namespace {

// A menu scene carrying the consent panel, and another scene to leave it for. A restart is a
// new Game on the same save folder.
class PolicyFixture {
 public:
  PolicyFixture() { restart(); }

  // The old recorder and Game go before the new Game is made, so two Games never use the save
  // folder at once. The folder itself stays, and with it the stored settings.
  void restart() {
    recorder_.reset();
    game_.reset();
    GameOptions options;
    options.dataDir = dir_.path();
    options.contentDir = test::contentDir();
    game_ = std::make_unique<Game>(options);
    game_->service<Platform>().useSettings(test::flowSettings());
    // Attached before the menu is entered, so the banner call made at scene start is recorded.
    // Being new, it holds nothing from before the restart.
    recorder_ = std::make_unique<test::AdCallRecorder>(*game_);
    Engine& engine = game_->engine();
    engine.scenes().add("Menu", [](SceneBuild& build) {
      GameObject& canvas = build.engine().createObject("Canvas");
      canvas.addComponent<RectTransform>();
      PolicyPanel::create(build.engine(), canvas.transform());
    });
    engine.scenes().add("Elsewhere", [](SceneBuild&) {});
    enterMenu();
  }
  // Passing through the other scene makes Menu build and start anew. Each load is followed by a
  // step because the request takes effect in a frame, not in the call.
  void enterMenu() {
    game_->engine().loadScene("Elsewhere");
    game_->engine().step(test::kFrame);
    game_->engine().loadScene("Menu");
    game_->engine().step(test::kFrame);  // built, started
  }
  void press(const char* handler) {
    // Accept waits for the consent box, as on screen.
    if (std::string(handler) == "OnClickAccept") {
      // The box is looked up at each press because a scene load replaces the objects.
      if (GameObject* box = game_->engine().find("Canvas/PolicyPanel/ConsentDialog/Agree")) {
        box->getComponent<Toggle>()->setIsOn(true);
      }
    }
    EXPECT_TRUE(test::click(game_->engine(), handler)) << "no pressable button for " << handler;
  }
  // Child 0 is the consent dialog and child 1 the review panel, so these numbers depend on the
  // order in which the panel's children are created.
  GameObject& panel(int child) {
    return game_->engine().find("Canvas/PolicyPanel")->transform().child(child).gameObject();
  }
  bool dialogUp() { return panel(0).activeSelf(); }
  bool reviewUp() { return panel(1).activeSelf(); }
  // The fallback of -1 stands for no stored answer; the tests see 1 after accepting and 0 after
  // opting out.
  int status() { return game_->settings().getInt("PolicyStatus", -1); }
  std::string banner() const { return recorder_->lastBanner(); }
  Game& game() { return *game_; }

 private:
  // Members are destroyed in reverse order: the recorder first, then the Game, and the folder
  // last, once nothing uses it.
  test::TempDir dir_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<test::AdCallRecorder> recorder_;
};

// The five states of the consent, each reached the way a player reaches it, and what the next
// start of the menu scene shows.
TEST(Policy, EachConsentStateDecidesTheDialogAndTheBannerAtSceneStart) {
  struct Case {
    const char* state;
    std::vector<std::string> steps;  // handlers pressed, "restart" and "reenter"
    int storedStatus;
    bool dialog;
  };
  // Opting out stores 0 in both of its cases, yet the dialog returns only after a restart;
  // postponing stores nothing and behaves likewise. Status alone therefore does not decide the
  // dialog.
  const Case cases[] = {
      {"never answered", {}, -1, true},
      {"postponed this run", {"OnClickLater", "reenter"}, -1, false},
      {"accepted", {"OnClickAccept", "reenter"}, 1, false},
      {"accepted, process restarted", {"OnClickAccept", "restart"}, 1, false},
      {"opted out this run",
       {"OnClickAccept", "ReviewPolicy", "OnClickOptout", "reenter"},
       0,
       false},
      {"opted out, process restarted",
       {"OnClickAccept", "ReviewPolicy", "OnClickOptout", "restart"},
       0,
       true},
      {"postponed, process restarted", {"OnClickLater", "restart"}, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // A new fixture has its own empty save folder, so no answer carries over from the previous
    // case.
    PolicyFixture f;
    for (const std::string& step : c.steps) {
      if (step == "restart") {
        f.restart();
      } else if (step == "reenter") {
        f.enterMenu();
      } else {
        f.press(step.c_str());
      }
    }
    EXPECT_EQ(f.status(), c.storedStatus);
    EXPECT_EQ(f.dialogUp(), c.dialog);
    EXPECT_FALSE(f.reviewUp()) << "the review panel is never up at scene start";
    // The recorder keeps calls from earlier visits to the menu, but only the last one counts,
    // which is the one for the current state.
    EXPECT_EQ(f.banner(), c.dialog ? "HideBannerAd" : "ShowBannerAd");
  }
}

TEST(Policy, ReviewOpensTheDialogForAPlayerWhoHasNotAccepted) {
  PolicyFixture f;
  f.press("OnClickLater");
  EXPECT_FALSE(f.dialogUp());
  // With nothing accepted, the same button opens child 0, the dialog, instead of the review panel.
  f.press("ReviewPolicy");
  EXPECT_TRUE(f.dialogUp());
  EXPECT_FALSE(f.reviewUp());
  EXPECT_EQ(f.banner(), "HideBannerAd");
}

// Opening through review hides the banner; every way of closing a panel shows it again.
TEST(Policy, ClosingAnyPanelShowsTheBannerAndOpeningOneHidesIt) {
  struct Case {
    const char* label;
    std::vector<const char*> setup;
    // Null when the panel to close is already up at scene start, as the dialog is for a player who
    // has not answered.
    const char* open;
    int openedChild;
    const char* close;
  };
  const Case cases[] = {
      {"accept", {}, nullptr, 0, "OnClickAccept"},
      {"later", {}, nullptr, 0, "OnClickLater"},
      {"review then ok", {"OnClickAccept"}, "ReviewPolicy", 1, "OnClickOk"},
      {"review then opt out", {"OnClickAccept"}, "ReviewPolicy", 1, "OnClickOptout"},
      {"review then later", {"OnClickLater"}, "ReviewPolicy", 0, "OnClickLater"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PolicyFixture f;
    for (const char* s : c.setup) f.press(s);
    if (c.open) {
      f.press(c.open);
      EXPECT_EQ(f.banner(), "HideBannerAd");
    }
    EXPECT_TRUE(f.panel(c.openedChild).activeSelf());
    f.press(c.close);
    EXPECT_FALSE(f.panel(c.openedChild).activeSelf());
    EXPECT_EQ(f.banner(), "ShowBannerAd");
  }
}

TEST(Policy, ClickSoundPlaysWhenSetAndIsSkippedWhenMissing) {
  PolicyFixture f;
  Policy* policy = f.game().engine().find("Canvas/PolicyPanel")->getComponent<Policy>();
  ASSERT_NE(policy, nullptr);
  f.press("OnClickLater");  // no sound set: nothing to play, nothing breaks
  GameObject& sound = f.game().engine().createObject("Click");
  auto& click = sound.addComponent<AudioSource>();
  click.clip = AudioClip{"click", 0.1f};
  policy->buttonClick = click;
  f.press("ReviewPolicy");
  f.press("OnClickLater");
  // The first press came before the sound was set and does not count; ReviewPolicy and the second
  // OnClickLater play it once each.
  EXPECT_EQ(click.playCount(), 2);
}

TEST(Policy, PrivacyPageOpensTheAddressFromTheBuildSettings) {
  PolicyFixture f;
  f.press("onPrivacyPolicy");
  // Comparing the whole list also proves that the page was opened just once.
  EXPECT_EQ(f.game().service<Platform>().device().openedUrls(),
            (std::vector<std::string>{test::flowSettings().privacyPolicyUrl}));
  EXPECT_TRUE(test::logHas(f.game().log(), "open url: " + test::flowSettings().privacyPolicyUrl))
      << "a headless run records the address instead of opening it";
  EXPECT_TRUE(f.dialogUp()) << "the dialog stays up while the page is read";
}

}  // namespace
}  // namespace cp
