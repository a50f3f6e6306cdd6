// The surfaces the game draws its floors, buildings and covers in: the squares it makes at
// start, and what they do to a box's face under the window.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "menus/MenuTestSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/ui/Canvas.h"
#include "state/PrefKeys.h"
#include "window/SurfaceTextures.h"
#include "window/WindowDriver.h"

namespace cp::window {
namespace {

using Surface = Shape::Surface;
constexpr int kN = SurfaceTextures::kSize;

struct Square {
  int n = kN;
  std::vector<std::uint8_t> t;
  explicit Square(Surface s, int size = kN) : n(size), t(SurfaceTextures::texels(s, size)) {}
  float at(int x, int y) const {
    const auto side = static_cast<std::size_t>(n);
    return t[(static_cast<std::size_t>(y % n) * side + static_cast<std::size_t>(x % n)) * 4];
  }
  float mean() const {
    float sum = 0.f;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) sum += at(x, y);
    return sum / static_cast<float>(n * n);
  }
  float spread() const {
    const float m = mean();
    float sum = 0.f;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) sum += (at(x, y) - m) * (at(x, y) - m);
    return std::sqrt(sum / static_cast<float>(n * n));
  }
  // How much the means of the rows (or the columns) differ from each other.
  float lineSpread(bool rows) const {
    std::vector<float> means;
    const auto side = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      float sum = 0.f;
      for (int j = 0; j < n; ++j) sum += rows ? at(j, i) : at(i, j);
      means.push_back(sum / side);
    }
    float m = 0.f, s = 0.f;
    for (const float v : means) m += v / side;
    for (const float v : means) s += (v - m) * (v - m) / side;
    return std::sqrt(s);
  }
};

TEST(SurfaceTextures, PlainLeavesTheColourAsItIs) {
  const Square plain(Surface::Plain);
  ASSERT_EQ(plain.t.size(), static_cast<std::size_t>(kN * kN * 4));
  for (std::size_t i = 0; i < plain.t.size(); ++i) {
    ASSERT_EQ(plain.t[i], i % 4 == 3 ? 255 : SurfaceTextures::kNeutral) << "texel byte " << i;
  }
}

// Each surface keeps the arena's colour on average, shows a grain, and tiles: across the
// square's edge it changes no more than between neighbours inside it (a slab's groove or a
// plate's seam lies on the edge on purpose, so those are looked at a step past it). At the
// finer texture detail's size too.
TEST(SurfaceTextures, EverySurfaceKeepsItsColourShowsAGrainAndTilesWithoutASeam) {
  struct Case {
    Surface surface;
    int step;  // 2 where the square's first row or column is a groove or a gap
  };
  for (const int size : {kN, 2 * kN}) {
    for (const Case c : {Case{Surface::Concrete, 2}, Case{Surface::Sand, 1},
                         Case{Surface::Grass, 1}, Case{Surface::Brick, 1}, Case{Surface::Wood, 2},
                         Case{Surface::Metal, 2}, Case{Surface::CorrugatedIron, 1}}) {
      const Square s(c.surface, size);
      const int step = c.step * size / kN;
      const auto name = std::string(Shape::kSurfaceNames[static_cast<std::size_t>(c.surface)]) +
                        " at " + std::to_string(size);
      ASSERT_EQ(s.t.size(), static_cast<std::size_t>(size * size * 4)) << name;
      EXPECT_NEAR(s.mean() / SurfaceTextures::kNeutral, 1.f, 0.08f) << name;
      EXPECT_GT(s.spread(), 0.04f * SurfaceTextures::kNeutral) << name << " has no grain";
      for (const bool across : {true, false}) {
        const auto d = [&](int i, int j, int k) {
          return across ? std::abs(s.at(i, k) - s.at(j, k)) : std::abs(s.at(k, i) - s.at(k, j));
        };
        float edge = 0.f, inside = 0.f;
        for (int k = 0; k < size; ++k) {
          edge += d(size - 1, size - 1 + step, k);
          for (int i = 1; i + step < size - 1; ++i) inside += d(i, i + step, k);
        }
        inside /= static_cast<float>(size - 2 - step);
        EXPECT_LT(edge, 2.5f * inside + static_cast<float>(size))
            << name << (across ? " left to right" : " top to bottom");
      }
    }
  }
}

TEST(SurfaceTextures, TheSurfacesLookEachTheirOwnWay) {
  for (int a = 1; a < SurfaceTextures::kLayers; ++a) {
    for (int b = a + 1; b < SurfaceTextures::kLayers; ++b) {
      const Square x(static_cast<Surface>(a)), y(static_cast<Surface>(b));
      float differ = 0.f;
      for (std::size_t i = 0; i < x.t.size(); i += 4) differ += std::abs(x.t[i] - y.t[i]);
      EXPECT_GT(differ / static_cast<float>(kN * kN), 6.f)
          << Shape::kSurfaceNames[static_cast<std::size_t>(a)] << " and "
          << Shape::kSurfaceNames[static_cast<std::size_t>(b)];
    }
  }
  // Brick courses and wood's planks run level: they change from row to row far more than from
  // column to column; corrugated iron's ridges run up the sheet, so the other way round.
  for (const Surface level : {Surface::Brick, Surface::Wood}) {
    const Square s(level);
    EXPECT_GT(s.lineSpread(true), 2.f * s.lineSpread(false));
  }
  const Square iron(Surface::CorrugatedIron);
  EXPECT_GT(iron.lineSpread(false), 2.f * iron.lineSpread(true));
}

TEST(SurfaceTextures, NamesReadBackAndUnknownOnesAreRefused) {
  for (std::size_t i = 0; i < Shape::kSurfaceNames.size(); ++i) {
    EXPECT_EQ(Shape::surfaceNamed(Shape::kSurfaceNames[i]), static_cast<Surface>(i));
  }
  EXPECT_FALSE(Shape::surfaceNamed("Brick"));
  EXPECT_FALSE(Shape::surfaceNamed(""));
}

using cp::test::MenuGame;

// Two walls side by side on the studio's stage, one of brick and one plain, in one colour.
class SurfacesTest : public test::WindowSuite<SurfacesTest> {
 protected:
  static void SetUpTestSuite() {
    openWindow([](MenuGame& game) { game.settings().set(keys::kPolicyStatus, 1); }, false);
  }
  static void TearDownTestSuite() { closeWindow(); }
  void SetUp() override {
    ASSERT_NE(frontend_, nullptr);
    g().settings().set(keys::kShadows, 0);  // the light alone: a flat face is lit evenly
    g().open("ObjectSelection");
    frames(3);
    for (GameObject* root : g().engine().roots()) {
      if (root->getComponentInChildren<Shape>(true)) root->setActive(false);
    }
    GameObject& floor = g().engine().createObject("TestFloor");
    floor.transform().setPosition({0.f, kFoot - 0.05f, 0.5f});
    floor.addComponent<Shape>(Shape::Kind::Box, glm::vec3(4.f, 0.1f, 3.f),
                              glm::vec4(0.7f, 0.7f, 0.7f, 1.f));
    for (const float x : {-kApart, kApart}) {
      GameObject& wall = g().engine().createObject(x < 0.f ? "TestBrick" : "TestPlain");
      wall.transform().setPosition({x, kFoot + kWall.y * 0.5f, kZ});
      Shape& shape = wall.addComponent<Shape>(Shape::Kind::Box, kWall, kColour);
      if (x < 0.f) shape.surface = Surface::Brick;
    }
  }
  static glm::vec2 pixelOf(glm::vec3 world) {
    const Camera& camera = *g().engine().mainCamera();
    const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
    const glm::vec2 v = camera.screenToViewportPoint(glm::vec2(camera.worldToScreenPoint(world)));
    return {box.origin.x + v.x * box.size.x, box.origin.y + (1.f - v.y) * box.size.y};
  }
  // The brightness over a band of a wall's face towards the camera, `from` to `to` metres up,
  // as a mean and a spread.
  static glm::vec2 band(const test::Pixels& p, float x, float from, float to) {
    std::vector<float> v;
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 5; ++j) {
        const glm::vec3 at(x + kWall.x * (-0.4f + 0.1f * static_cast<float>(i)),
                           kFoot + from + (to - from) * static_cast<float>(j) / 4.f,
                           kZ - kWall.z * 0.5f);
        v.push_back(glm::length(p.at(pixelOf(at))));
      }
    }
    float m = 0.f, s = 0.f;
    for (const float b : v) m += b / static_cast<float>(v.size());
    for (const float b : v) s += (b - m) * (b - m) / static_cast<float>(v.size());
    return {m, std::sqrt(s)};
  }

  static constexpr float kApart = 0.45f, kFoot = 0.5f, kZ = 1.3f;
  static constexpr glm::vec3 kWall{0.7f, 0.8f, 0.1f};
  static constexpr glm::vec4 kColour{0.6f, 0.45f, 0.35f, 1.f};
};

TEST_F(SurfacesTest, ABrickWallShowsItsCoursesInItsOwnColourAndDarkensAtItsFoot) {
  const test::Pixels p = capture();
  const glm::vec2 brickHigh = band(p, -kApart, 0.45f, 0.7f),
                  plainHigh = band(p, kApart, 0.45f, 0.7f);
  const glm::vec2 brickLow = band(p, -kApart, 0.01f, 0.06f),
                  plainLow = band(p, kApart, 0.01f, 0.06f);
  ASSERT_GT(plainHigh.x, 0.2f) << "the plain wall is not where the camera looks";
  EXPECT_LT(plainHigh.y, 0.02f) << "a plain face is one colour";
  EXPECT_GT(brickHigh.y, 3.f * plainHigh.y + 0.02f) << "the brick face shows no courses";
  EXPECT_NEAR(brickHigh.x / plainHigh.x, 1.f, 0.15f) << "the brick's colour is not the wall's";
  EXPECT_LT(brickLow.x, 0.8f * brickHigh.x) << "no darkening where the wall meets the ground";
  EXPECT_NEAR(plainLow.x / plainHigh.x, 1.f, 0.05f) << "a plain shape is darkened";
}

}  // namespace
}  // namespace cp::window
