// How the scenes lay out their panels and what the settings panel's choices store: scene data,
// checked headless on the reference screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "menus/MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/DisplayModes.h"
#include "state/PrefKeys.h"

namespace cp {
namespace {

using test::MenuGame;

ScreenRect rectOf(GameObject& go) {
  return screenRect(*go.getComponent<RectTransform>(), Canvas::kReferenceSize);
}

// The results' panels: every way onward sits inside its panel, the row centred on it.
TEST(ResultsPanels, TheWaysOnwardSitInsideTheirPanelInACentredRow) {
  MenuGame g;
  g.open("GameOver");
  for (const char* name : {"GameOverPanel", "LevelClearPanel", "AllLevelClearPanel"}) {
    SCOPED_TRACE(name);
    GameObject& panel = g.object(name);
    const ScreenRect p = rectOf(panel);
    float left = 1e9f, right = -1e9f;
    int row = 0;
    for (int i = 0; i < panel.transform().childCount(); ++i) {
      GameObject& child = panel.transform().child(i).gameObject();
      if (!child.getComponent<Button>() || child.name() == "MoreGames") continue;
      const ScreenRect b = rectOf(child);
      EXPECT_GE(b.x, p.x) << child.name();
      EXPECT_LE(b.x + b.w, p.x + p.w) << child.name();
      left = std::min(left, b.x);
      right = std::max(right, b.x + b.w);
      ++row;
    }
    ASSERT_GE(row, 3);
    EXPECT_NEAR((left + right) * 0.5f, p.centre().x, 1.f);
  }
}

// What asks the player something is a dialog, drawn opaque over the dimmed screen.
TEST(Dialogs, ThePanelsThatAskSomethingAreOpaqueDialogs) {
  MenuGame g;
  struct Scene {
    const char* scene;
    std::vector<const char*> dialogs;
  };
  const Scene scenes[] = {
      {"MainMenu", {"SettingPanel", "QuitPanel", "ConsentDialog", "ReviewPanel", "InGameStore"}},
      {"LevelSelection", {"LockPopup", "InGameStore", "ConfirmationScreen"}},
      {"GameOver", {"RateUsScreen"}},
  };
  for (const Scene& s : scenes) {
    g.open(s.scene);
    for (const char* name : s.dialogs) {
      SCOPED_TRACE(std::string(s.scene) + "/" + name);
      GameObject& panel = g.object(name);
      EXPECT_NE(panel.getComponent<Dialog>(), nullptr);
      ASSERT_NE(panel.getComponent<Image>(), nullptr);
      EXPECT_EQ(panel.getComponent<Image>()->color.a, 1.f);
    }
  }
}

TEST(PromotionPanel, InstallAndCloseCarryTheirWords) {
  MenuGame g;
  BuildSettings s = BuildSettings::defaults();
  s.promotionEnabled = true;
  g.game().service<Platform>().useSettings(std::move(s));
  g.engine().loadScene(0);
  g.frames(1);
  EXPECT_EQ(g.text("PlimGamePanel/Install/Label"), "Install");
  EXPECT_EQ(g.text("PlimGamePanel/Close/Label"), "Close");
}

// The on-screen controls' button steps through auto, on and off and says which is stored; a
// damaged stored value shows as auto and the next press stores on.
TEST(SettingsPanel, TheOnScreenControlsButtonStepsThroughItsValuesAndSaysTheStoredOne) {
  MenuGame g;
  g.settings().set(keys::kPolicyStatus, 1);
  g.open("MainMenu");
  ASSERT_TRUE(g.click("onClickSettings"));
  g.frames(1);
  const char* label = "SettingPanel/OnScreenControls/Label";
  EXPECT_EQ(g.text(label), "On-screen controls: auto");
  const char* expected[] = {"on", "off", "auto", "on"};
  const int stored[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(g.click("OnClickOnScreenControls"));
    EXPECT_EQ(g.settings().get(keys::kOnScreenControls), stored[i]);
    EXPECT_EQ(g.text(label), std::string("On-screen controls: ") + expected[i]);
  }
  g.settings().setInt(std::string(keys::kOnScreenControls.name), 9);
  g.frames(1);
  EXPECT_EQ(g.text(label), "On-screen controls: auto");
  ASSERT_TRUE(g.click("OnClickOnScreenControls"));
  EXPECT_EQ(g.settings().get(keys::kOnScreenControls), 1);
}

// The display panel's choices: the resolution steps through the display's sizes and back to the
// desktop's, a size the display no longer has shows as the desktop's; the UI scale steps
// through its percentages, a damaged one shows its default and the next press starts over.
TEST(SettingsPanel, TheDisplayPanelStepsThroughTheDisplaysSizesAndTheScales) {
  MenuGame g;
  g.settings().set(keys::kPolicyStatus, 1);
  g.game().service<DisplayModes>().sizes = {{1920, 1080}, {1280, 720}};
  g.open("MainMenu");
  ASSERT_TRUE(g.click("onClickSettings"));
  ASSERT_TRUE(g.click("OnClickDisplay"));
  g.frames(1);
  const char* resolution = "DisplayPanel/Resolution/Label";
  EXPECT_EQ(g.text(resolution), "Fullscreen resolution: desktop");
  const char* shown[] = {"1920 x 1080", "1280 x 720", "desktop", "1920 x 1080"};
  const int widths[] = {1920, 1280, 0, 1920};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(g.click("OnClickResolution"));
    EXPECT_EQ(g.settings().get(keys::kFullscreenWidth), widths[i]);
    EXPECT_EQ(g.text(resolution), std::string("Fullscreen resolution: ") + shown[i]);
  }
  g.settings().set(keys::kFullscreenWidth, 800);
  g.settings().set(keys::kFullscreenHeight, 600);
  g.frames(1);
  EXPECT_EQ(g.text(resolution), "Fullscreen resolution: desktop");
  ASSERT_TRUE(g.click("OnClickResolution"));
  EXPECT_EQ(g.settings().get(keys::kFullscreenHeight), 1080);

  const char* scale = "DisplayPanel/UiScale/Label";
  EXPECT_EQ(g.text(scale), "UI scale: 100 %");
  for (const int expected : {115, 130, 150, 100}) {
    ASSERT_TRUE(g.click("OnClickUiScale"));
    EXPECT_EQ(g.settings().get(keys::kUiScale), expected);
  }
  g.settings().setInt(std::string(keys::kUiScale.name), 400);
  g.frames(1);
  EXPECT_EQ(g.text(scale), "UI scale: 100 %");
  ASSERT_TRUE(g.click("OnClickUiScale"));
  EXPECT_EQ(g.settings().get(keys::kUiScale), 115);
  // The canvas follows the save.
  g.frames(1);
  EXPECT_FLOAT_EQ(g.object("Canvas").getComponent<Canvas>()->uiScale, 1.15f);
}

}  // namespace
}  // namespace cp
