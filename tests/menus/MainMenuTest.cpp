/*
 * Opens the main menu in a running menu game and checks what it gives, stores and starts. Most
 * state goes through the settings, so tests set a value, open or use the menu, and read the value
 * back. Two tests share a save folder between two games, one after the other, to stand for a
 * restart. Sliders and toggles are tried in both directions: the control changes the stored value,
 * and the stored value sets the control. Links, quitting and the social network are read from the
 * service objects that record them.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/Platform.h"
#include "menus/MainMenuLocal.h"
#include "menus/MenuTestSupport.h"
#include "menus/SdkPump.h"
#include "platform/ui/Slider.h"
#include "state/PrefKeys.h"

namespace cp {
namespace {

float sliderValue(test::MenuGame& g, const char* name) {
  return g.object(name).getComponent<Slider>()->value();
}

// The menu gives the pack on the first visit of a save. Spending all of it and coming back must
// not bring it again, neither in the same run nor after a restart.
TEST(MainMenu, FirstRunGrantsTheStarterPackOnce) {
  test::TempDir save;
  {
    // Lives in its own block, so that this game is gone before the next one opens the same folder
    // and finds what was saved.
    test::MenuGame g(save.path());
    // Starting amounts above zero tell adding from setting: the cash goes from 25 to 125, while
    // the medic packs go from 4 down to 1.
    g.settings().setInt("CurrentCash", 25);
    g.settings().setInt("MedicsBox", 4);
    g.open("MainMenu");
    EXPECT_EQ(g.settings().getInt("CurrentCash", 0), 125);
    EXPECT_EQ(g.settings().getInt("MedicsBox", 0), 1) << "set to one, not added";
    EXPECT_EQ(g.settings().getInt("Grenade", 0), 1);
    EXPECT_EQ(g.settings().getInt("PowerUps", 0), 1);
    EXPECT_EQ(sliderValue(g, "SenstivitySlider"), 0.5f);
    EXPECT_EQ(sliderValue(g, "VolumeSlider"), 1.f);
    // Spent everything, then back to the menu: nothing again.
    g.settings().setInt("CurrentCash", 0);
    g.settings().setInt("Grenade", 0);
    g.open("MainMenu");
    // The default of -1 shows that a 0 is really stored; a lost key would read -1.
    EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 0);
    EXPECT_EQ(g.settings().getInt("Grenade", -1), 0);
  }
  test::MenuGame restarted(save.path());
  restarted.open("MainMenu");
  EXPECT_EQ(restarted.settings().getInt("CurrentCash", -1), 0);
  EXPECT_EQ(restarted.settings().getInt("MedicsBox", -1), 1);
}

TEST(MainMenu, SlidersComeBackAfterARestart) {
  test::TempDir save;
  {
    test::MenuGame g(save.path());
    g.open("MainMenu");
    ASSERT_TRUE(g.click("onClickSettings"));
    EXPECT_TRUE(g.active("SettingPanel"));
    g.object("VolumeSlider").getComponent<Slider>()->setValue(0.3f);
    g.object("SenstivitySlider").getComponent<Slider>()->setValue(0.8f);
    // The volume slider acts on the engine at once, without waiting for the panel to close.
    EXPECT_FLOAT_EQ(g.engine().audioListenerVolume(), 0.3f);
    ASSERT_TRUE(g.click("onClickBack"));
    EXPECT_FALSE(g.active("SettingPanel"));
  }
  test::MenuGame g(save.path());
  // Set to full by hand, so that the 0.3 found below can have come from nothing but the menu
  // applying the saved value.
  g.engine().setAudioListenerVolume(1.f);
  g.open("MainMenu");
  EXPECT_FLOAT_EQ(sliderValue(g, "VolumeSlider"), 0.3f);
  EXPECT_FLOAT_EQ(sliderValue(g, "SenstivitySlider"), 0.8f);
  EXPECT_FLOAT_EQ(g.engine().audioListenerVolume(), 0.3f);
  EXPECT_FLOAT_EQ(g.settings().getFloat("SenstivitySlider", 0.f), 0.8f);
}

// F11 in the window writes the fullscreen setting while the panel is open; the window can also
// change what is stored. The toggles show the stored value, so the next press flips from it.
TEST(MainMenu, WindowTogglesFollowTheStoredSettingWhileThePanelIsOpen) {
  test::MenuGame g;
  g.open("MainMenu");
  ASSERT_TRUE(g.click("onClickSettings"));
  for (const auto& [name, key] :
       {std::pair{"Fullscreen", keys::kFullscreen}, std::pair{"Vsync", keys::kVsync}}) {
    Toggle& toggle = *g.object(std::string("SettingPanel/") + name).getComponent<Toggle>();
    const bool was = toggle.isOn();
    // Changes the stored value without touching the toggle, which has to pick it up within the
    // next frame.
    g.settings().set(key, was ? 0 : 1);  // as F11 saves it
    g.frames(1);
    EXPECT_EQ(toggle.isOn(), !was) << name;
    // Flips from what the toggle shows. If the setting began as on, it was stored as 0, the toggle
    // went off, and this press stores 1 again; a toggle that hadn't followed would store 0.
    toggle.setIsOn(!toggle.isOn());  // the player's press
    EXPECT_EQ(g.settings().get(key), was ? 1 : 0) << name;
    g.frames(1);
    EXPECT_EQ(toggle.isOn(), was) << name;
  }
}

TEST(MainMenu, ExitAsksFirst) {
  test::MenuGame g;
  g.open("MainMenu");
  // The device notes that quitting was asked for, so the test can say yes and still look at the
  // result.
  sdk::DeviceServices& device = g.game().service<Platform>().device();
  ASSERT_TRUE(g.click("onClickExit"));
  EXPECT_TRUE(g.active("QuitPanel"));
  ASSERT_TRUE(g.click("onClickExitNo"));
  EXPECT_FALSE(g.active("QuitPanel"));
  EXPECT_FALSE(device.quitRequested());
  ASSERT_TRUE(g.click("onClickExit"));
  ASSERT_TRUE(g.click("onClickExitYes"));
  EXPECT_TRUE(device.quitRequested());
}

TEST(MainMenu, RateAndMoreGamesOpenTheirPagesAfterAMoment) {
  test::MenuGame g;
  g.open("MainMenu");
  const BuildSettings& s = g.game().service<Platform>().settings();
  sdk::DeviceServices& device = g.game().service<Platform>().device();
  ASSERT_TRUE(g.click("onClickRateUsYes"));
  // The answer is stored at the press, while the page itself opens later.
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 4);
  ASSERT_TRUE(g.click("onClickMoreGames"));
  // Both presses come before any time passes. Nothing may open in the first 1.4 seconds; by 1.6
  // both pages have, in the order they were pressed.
  g.seconds(1.4f);
  EXPECT_TRUE(device.openedUrls().empty());
  g.seconds(0.2f);
  EXPECT_EQ(device.openedUrls(), (std::vector<std::string>{s.ownStorePage(), s.publisherPageUrl}));
}

TEST(MainMenu, SocialNetworkComesUpOnceAndLogsEachActivation) {
  test::MenuGame g;
  sdk::SocialNetwork& social = SdkPump::social(g.game());
  g.open("MainMenu");
  // Start-up is finished by a frame after the scene opens, not by the opening itself.
  g.frames(1);
  EXPECT_TRUE(social.isInitialized());
  EXPECT_EQ(social.appActivations(), 1u);
  // Leaving and coming back counts as a second activation.
  g.open("LevelSelection");
  g.open("MainMenu");
  EXPECT_EQ(social.appActivations(), 2u);

  // The network's own screen over the game pauses it until it goes.
  social.setGameShown(false);
  g.frames(1);
  // The pause is a time scale of 0, and 1 has to be restored, or the game would stay frozen once
  // the network's screen is gone.
  EXPECT_EQ(g.engine().timeScale(), 0.f);
  social.setGameShown(true);
  g.frames(1);
  EXPECT_EQ(g.engine().timeScale(), 1.f);
}

TEST(MainMenu, AFailedSocialNetworkIsOnlyLogged) {
  test::MenuGame g;
  // Has to be set before the menu opens, since that is what starts the network up.
  SdkPump::social(g.game()).setFailInitialization(true);
  g.open("MainMenu");
  g.frames(1);
  EXPECT_TRUE(g.log().contains("MainMenuLocal: the social network failed to initialise"));
  // The failure must not hold up the menu: Play still leads on to the levels.
  ASSERT_TRUE(g.click("OnClickPlay"));
  MenuPilot pilot(g.game());
  EXPECT_TRUE(pilot.waitForScene("LevelSelection"));
}

TEST(MainMenu, CarriesTheConsentPanelAndTheStores) {
  test::MenuGame g;
  g.open("MainMenu");
  EXPECT_TRUE(g.pressable("OnClickLater"));
  // Accept waits for the box to be ticked; unticking takes it away again.
  EXPECT_FALSE(g.pressable("OnClickAccept"));
  Toggle& agree = *g.object("ConsentDialog/Agree").getComponent<Toggle>();
  agree.setIsOn(true);
  EXPECT_TRUE(g.pressable("OnClickAccept"));
  agree.setIsOn(false);
  EXPECT_FALSE(g.pressable("OnClickAccept"));
  EXPECT_TRUE(g.pressable("OnClickStore"));
  ASSERT_TRUE(g.click("onClickInGameStore"));
  EXPECT_TRUE(g.active("Canvas/InGameStore"));
  // Opening the store panel here leaves time running.
  EXPECT_EQ(g.engine().timeScale(), 1.f);
}

}  // namespace
}  // namespace cp
