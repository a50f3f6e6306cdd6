// The graphics quality setting: the preset a first run picks for its renderer, what a damaged
// value falls back to, the row in the Settings screen pressed through the window's own path, and
// a change in a mission reaching the renderer on the next frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MenuTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SettingsStore.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"
#include "window/Gl.h"
#include "window/GraphicsQuality.h"
#include "window/WindowDriver.h"
#include "window/WindowSettings.h"

namespace cp::window {
namespace {

using Q = GraphicsQuality;

TEST(GraphicsQuality, ASoftwareRendererStartsLowAndAGraphicsCardHigh) {
  struct Case {
    std::string renderer;
    Q quality;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", Q::Low},
      {"softpipe", Q::Low},
      {"Mesa X11 (swrast)", Q::Low},
      {"Software Rasterizer", Q::Low},
      {"LLVMPIPE", Q::Low},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Q::High},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", Q::High},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", Q::High},
      {"", Q::High},
  };
  for (const Case& c : cases) EXPECT_EQ(qualityFor(c.renderer), c.quality) << c.renderer;
}

// Each step up is finer in shadows and in textures, and never coarser in anything.
TEST(GraphicsQuality, EachPresetDrawsAtLeastAsFinelyAsTheOneBelow) {
  for (const auto& [lower, higher] : {std::pair{Q::Low, Q::Medium}, {Q::Medium, Q::High}}) {
    const GraphicsDetail a = detailOf(lower), b = detailOf(higher);
    SCOPED_TRACE(std::string(kGraphicsQualityNames[static_cast<std::size_t>(higher)]));
    EXPECT_LE(a.shadowMapSize, b.shadowMapSize);
    EXPECT_LE(a.softShadowEdges, b.softShadowEdges);
    EXPECT_LE(a.textureSize, b.textureSize);
    EXPECT_LE(a.blendMipLevels, b.blendMipLevels);
    EXPECT_TRUE(a.shadowMapSize < b.shadowMapSize || a.softShadowEdges < b.softShadowEdges)
        << "no finer shadows";
    EXPECT_TRUE(a.textureSize < b.textureSize || a.blendMipLevels < b.blendMipLevels)
        << "no finer textures";
  }
  for (const Q q : {Q::Low, Q::Medium, Q::High}) {
    const int t = detailOf(q).textureSize;
    EXPECT_EQ(t & (t - 1), 0) << "mipmapped squares are a power of two";
  }
}

// What the window finds in the save as it opens on llvmpipe: each case the quality drawn, what
// the save holds afterwards and how many log lines name the key.
TEST(GraphicsQuality, AFirstRunPicksForTheRendererAndADamagedValueFallsBackToThePickOnce) {
  struct Case {
    std::string what;
    void (*store)(SettingsStore&);
    Q quality;
    std::size_t lines;
  };
  const Case cases[] = {
      {"nothing stored", [](SettingsStore&) {}, Q::Low, 1},
      {"a choice made", [](SettingsStore& s) { s.setInt("GraphicsQuality", 1); }, Q::Medium, 0},
      {"high on llvmpipe", [](SettingsStore& s) { s.setInt("GraphicsQuality", 2); }, Q::High, 0},
      {"past the presets", [](SettingsStore& s) { s.setInt("GraphicsQuality", 7); }, Q::Low, 1},
      {"below them", [](SettingsStore& s) { s.setInt("GraphicsQuality", -1); }, Q::Low, 1},
      // Said as it is read, and again as the int is stored over it.
      {"stored as a float", [](SettingsStore& s) { s.setFloat("GraphicsQuality", 1.f); }, Q::Low,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cp::test::TempDir dir;
    Log log;
    {
      SettingsStore store(dir.path(), log);
      c.store(store);
    }
    SettingsStore store(dir.path(), log);
    log.takeNew();
    EXPECT_EQ(WindowSettings::openQuality(store, "llvmpipe (LLVM 15.0.6, 256 bits)", log),
              c.quality);
    // Every frame reads it again: the same, and nothing more said.
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_EQ(WindowSettings::quality(store, qualityFor("llvmpipe")), c.quality);
    }
    std::size_t named = 0;
    for (const std::string& line : log.takeNew()) {
      named += line.find("GraphicsQuality") != std::string::npos ||
               line.find("graphics quality") != std::string::npos;
    }
    EXPECT_EQ(named, c.lines);
    EXPECT_EQ(store.getInt("GraphicsQuality", -9), static_cast<int>(c.quality))
        << "the save holds what is drawn";
  }
}

using cp::test::MenuGame;

// A first run: the window picks for the renderer it opens on.
class GraphicsQualityWindow : public test::WindowSuite<GraphicsQualityWindow> {
 protected:
  static void SetUpTestSuite() {
    openWindow([](MenuGame& game) { game.settings().set(keys::kPolicyStatus, 1); });
  }
  static void TearDownTestSuite() { closeWindow(); }
  static void click(std::string_view suffix) {
    const glm::vec2 at = rectOf(suffix).centre();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at);
    frames(2);
  }
  static int stored() { return g().settings().get(keys::kGraphicsQuality); }
  static Q pick() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return qualityFor(renderer ? renderer : "");
  }
  static std::string nameOf(Q q) {
    return std::string(kGraphicsQualityNames[static_cast<std::size_t>(q)]);
  }
};

TEST_F(GraphicsQualityWindow, TheSettingsRowStepsRoundThePresetsFromTheFirstRunsPick) {
  ASSERT_NE(frontend_, nullptr);
  ASSERT_EQ(stored(), static_cast<int>(pick())) << "the first run's pick is stored";
  g().open("MainMenu");
  frames(2);
  click("Canvas/Settings");
  const std::string label = "SettingPanel/GraphicsQuality/Label";
  EXPECT_EQ(g().text(label), "Graphics quality: " + nameOf(pick()));
  // Round from the pick and back to it. (The menu shows no 3D view: a mission's test below sees
  // the renderer follow.)
  for (int step = 1; step <= 3; ++step) {
    const auto q = static_cast<Q>((static_cast<int>(pick()) + step) % 3);
    click("SettingPanel/GraphicsQuality");
    const std::string name = nameOf(q);
    EXPECT_EQ(g().text(label), "Graphics quality: " + name);
    EXPECT_EQ(stored(), static_cast<int>(q));
  }
  click("SettingPanel/Back");
}

// Changed in the middle of a fight (from the pause panel, a script, the save), the next frame
// draws with it: the light's map and the surfaces are made again at their new sizes.
TEST_F(GraphicsQualityWindow, AChangeInAMissionActsOnTheNextFrameThePausePanelsRowToo) {
  ASSERT_NE(frontend_, nullptr);
  g().k().LevelNo = 1;
  g().open("GamePlay");
  frames(2);
  key(SDLK_SPACE);
  frames(30);
  for (const Q q : {Q::High, Q::Low, Q::Medium, Q::High}) {
    const int mapBefore = f().shapes().shadowMapSize();
    g().settings().set(keys::kGraphicsQuality, static_cast<int>(q));
    frames(1);
    const std::string name = nameOf(q);
    EXPECT_EQ(f().shapes().shadowMapSize(), detailOf(q).shadowMapSize) << name;
    EXPECT_EQ(f().shapes().surfaceTextureSize(), detailOf(q).textureSize) << name;
    if (mapBefore != detailOf(q).shadowMapSize) {
      EXPECT_EQ(f().shapes().shadowStats().redraws, 1) << name << ": the new map drawn afresh";
    }
  }
  // The street's floor and walls still show their surfaces once it has settled.
  frames(2);
  EXPECT_GT(f().shapes().instanceCount(ShapeRenderer::kSurfacedBox), 0u);

  // Pressed in the pause panel's settings with the window's own clicks: the fight stays paused
  // and the view behind draws with the preset pressed.
  key(SDLK_ESCAPE);
  ASSERT_TRUE(g().object("PausePanel").activeInHierarchy());
  click("PausePanel/Display");
  ASSERT_TRUE(g().object("DisplayPanel").activeInHierarchy());
  const auto next = static_cast<Q>((stored() + 1) % 3);
  click("DisplayPanel/GraphicsQuality");
  EXPECT_EQ(stored(), static_cast<int>(next));
  EXPECT_EQ(g().text("DisplayPanel/GraphicsQuality/Label"), "Graphics quality: " + nameOf(next));
  EXPECT_EQ(f().shapes().shadowMapSize(), detailOf(next).shadowMapSize);
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy() ||
              g().object("DisplayPanel").activeInHierarchy())
      << "still paused";
}

}  // namespace
}  // namespace cp::window
