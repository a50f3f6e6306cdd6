/*
 * Draws a level from above into an RGBA pixel buffer and saves it as a PNG. writeLevelMap measures
 * the ground, sizes a Canvas to it and passes that canvas through four drawing steps: ground,
 * covers, runs and people. Pixels are overwritten rather than blended, so the order of the steps
 * decides what stays visible. Positions are given in level metres and turned into pixels by
 * Canvas::at, while disc radii and label offsets are already in pixels.
 */
#include "app/LevelMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <vector>

#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPath.h"
#include "window/Screenshot.h"

namespace cp::app {

namespace {

constexpr float kPixelsPerMetre = 6.f;
constexpr int kMargin = 12;
// Size of the corner buffer for one leg, and the limit passed to getCorners so that it cannot
// write past it.
constexpr int kCorners = 256;

using Colour = std::array<unsigned char, 4>;

// The shade is applied before clamping, so a bright channel saturates instead of wrapping: 0.8 at
// shade 1.45 is 1.16, clamped to 1 and stored as 255, while 0.5 gives 0.725 and is stored as 184.
// The input's alpha is ignored and the result is opaque.
Colour rgb(glm::vec4 c, float shade = 1.f) {
  const auto channel = [shade](float v) {
    return static_cast<unsigned char>(std::clamp(v * shade, 0.f, 1.f) * 255.f);
  };
  return {channel(c.r), channel(c.g), channel(c.b), 255};
}

const Colour kBackground{24, 24, 28, 255};
const Colour kPath{90, 220, 255, 255};
const Colour kMarker{90, 220, 255, 255};
const Colour kStart{255, 255, 255, 255};
const Colour kCivilian{235, 220, 110, 255};
const Colour kAlly{70, 120, 240, 255};
const Colour kLock{255, 200, 0, 255};
const Colour kDoor{150, 150, 160, 255};
const Colour kLabel{255, 255, 255, 255};
// Enemies in the colour of their kind's uniform, as the missions dress them, but brighter, to
// stand out from above.
constexpr float kEnemyShade = 1.45f;

// Digits 0-9 in a 3 by 5 grid, a row a nibble (bit 2 the left column).
constexpr std::array<std::array<unsigned char, 5>, 10> kDigits{{{7, 5, 5, 5, 7},
                                                                {2, 6, 2, 2, 7},
                                                                {7, 1, 7, 4, 7},
                                                                {7, 1, 7, 1, 7},
                                                                {5, 5, 7, 1, 1},
                                                                {7, 4, 7, 1, 7},
                                                                {7, 4, 7, 5, 7},
                                                                {7, 1, 1, 1, 1},
                                                                {7, 5, 7, 5, 7},
                                                                {7, 5, 7, 1, 7}}};

// A top-down canvas: x to the right, the level's +z up.
class Canvas {
 public:
  // `hi` must not lie below `lo` on either axis, because the differences size the buffer. A ground
  // 100 m wide gives 600 + 24 = 624 pixels.
  Canvas(glm::vec2 lo, glm::vec2 hi) : lo_(lo) {
    width_ = static_cast<int>((hi.x - lo.x) * kPixelsPerMetre) + 2 * kMargin;
    height_ = static_cast<int>((hi.y - lo.y) * kPixelsPerMetre) + 2 * kMargin;
    pixels_.resize(static_cast<std::size_t>(width_ * height_ * 4));
    for (int i = 0; i < width_ * height_; ++i) put(i % width_, i / width_, kBackground);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<unsigned char>& pixels() const { return pixels_; }

  // Drops the height and flips z, since image rows grow downwards: the lowest z lands on row
  // height - 13 and the highest near row 11. A point outside the ground gives coordinates in the
  // margin or off the canvas, which put() then clips.
  glm::ivec2 at(glm::vec3 p) const {
    return {kMargin + static_cast<int>((p.x - lo_.x) * kPixelsPerMetre),
            height_ - 1 - kMargin - static_cast<int>((p.z - lo_.y) * kPixelsPerMetre)};
  }
  void put(int x, int y, Colour c) {
    // The one bounds check for the drawing methods, which may therefore run over the edge freely.
    // Without it a disc or label near the border would write outside the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::copy(c.begin(), c.end(), pixels_.begin() + (y * width_ + x) * 4);
  }
  void rect(glm::vec3 lo, glm::vec3 hi, Colour fill, bool outline = false) {
    const glm::ivec2 a = at(lo), b = at(hi);
    // The flip in at() gives the larger z the smaller row, so the corners are put in order here.
    // Both ends are included, so even a box thinner than a pixel leaves a mark.
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
      for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
        const bool edge = x == std::min(a.x, b.x) || x == std::max(a.x, b.x) ||
                          y == std::min(a.y, b.y) || y == std::max(a.y, b.y);
        put(x, y, outline && edge ? Colour{0, 0, 0, 255} : fill);
      }
    }
  }
  void box(const LevelBox& b, Colour fill, bool outline = true) {
    rect(b.center - b.size * 0.5f, b.center + b.size * 0.5f, fill, outline);
  }
  void disc(glm::vec3 p, float radiusPx, Colour c, bool ring = false) {
    const glm::ivec2 m = at(p);
    // Rounded up so that a fractional radius is not cut: 4.5 scans 5 pixels each way, and the
    // distance test then trims the square to a circle.
    const int r = static_cast<int>(std::ceil(radiusPx));
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        if (d > radiusPx) continue;
        // A ring turns the outer 1.5 pixels white: with radius 5, pixels further than 3.5 from the
        // centre are white and the rest keep the colour.
        put(m.x + dx, m.y + dy, ring && d > radiusPx - 1.5f ? Colour{255, 255, 255, 255} : c);
      }
    }
  }
  void line(glm::vec3 p, glm::vec3 q, Colour c, bool dashed = false) {
    const glm::ivec2 a = at(p), b = at(q);
    // One step per pixel along the longer axis leaves no gaps: 10 across and 4 down takes 10
    // steps, and step 5 lands at 5 across, 2 down. Equal end points give zero steps, so the
    // division below is guarded and a single dot is drawn.
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= steps; ++i) {
      // Four steps drawn, then four skipped.
      if (dashed && (i / 4) % 2) continue;
      const float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 0.f;
      const int x = a.x + static_cast<int>(std::round((b.x - a.x) * t));
      const int y = a.y + static_cast<int>(std::round((b.y - a.y) * t));
      put(x, y, c);
      // Two extra pixels, right and below, thicken the stroke.
      put(x + 1, y, c);
      put(x, y + 1, c);
    }
  }
  // `n` must not be negative, as a minus sign would index outside kDigits. Each grid cell becomes
  // a 2 by 2 block, so a digit is 6 by 10 pixels, the -5 centres it on the point's row, and the
  // advance of 8 leaves a gap of 2. With dx at -16 a short label sits left of the point instead of
  // right.
  void number(glm::vec3 p, int n, Colour c, int dx = 6) {
    const std::string digits = std::to_string(n);
    glm::ivec2 o = at(p) + glm::ivec2(dx, -5);
    for (const char ch : digits) {
      const auto& glyph = kDigits[static_cast<std::size_t>(ch - '0')];
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          // Tests the columns from the left: 4, 2, 1. A row value of 5 lights the outer two and
          // leaves the middle dark.
          if (!(glyph[static_cast<std::size_t>(row)] & (4 >> col))) continue;
          for (int s = 0; s < 4; ++s) put(o.x + col * 2 + s % 2, o.y + row * 2 + s / 2, c);
        }
      }
      o.x += 8;
    }
  }

 private:
  glm::vec2 lo_;
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> pixels_;
};

// Ground, then raised floors lighter the higher they are, then the blocks by height, all cut
// at the level's far end as the mission cuts them.
void drawGround(Canvas& c, const Arena& arena, float far) {
  std::vector<Arena::Floor> floors;
  for (const Arena::Floor& f : arena.floors) {
    // An empty result means that nothing of the floor remains before the far end, so it is
    // dropped.
    if (const auto cut = LevelGeometry::cropFloor(f, far)) floors.push_back(*cut);
  }
  // Lowest first, so that a higher floor paints over the one beneath it. The stable sort keeps the
  // arena's own order among equal heights.
  std::stable_sort(floors.begin(), floors.end(),
                   [](const auto& a, const auto& b) { return a.y < b.y; });
  for (const Arena::Floor& f : floors) {
    // A floor at height 2 is drawn at shade 1.16, and only floors above zero get an outline.
    c.rect({f.minX, 0.f, f.minZ}, {f.maxX, 0.f, f.maxZ}, rgb(arena.look.floor, 1.f + f.y * 0.08f),
           f.y > 0.f);
  }
  std::vector<LevelBox> blocks;
  for (const LevelBox& b : arena.blocks) {
    if (const auto cut = LevelGeometry::cropBox(b, far)) blocks.push_back(*cut);
  }
  const auto top = [](const LevelBox& b) { return b.center.y + b.size.y * 0.5f; };
  std::stable_sort(blocks.begin(), blocks.end(),
                   [&](const auto& a, const auto& b) { return top(a) < top(b); });
  // Shade grows with the top of the block, not its centre: a top at 6 gives 0.7 + 0.3 = 1.0.
  for (const LevelBox& b : blocks) c.box(b, rgb(arena.look.wall, 0.7f + 0.05f * top(b)));
}

// The prison, the enemies' covers, then the player's and the ally's over them.
void drawCovers(Canvas& c, const LevelFile& level, const Arena& arena) {
  if (level.hasPrison) {
    for (const LevelBox& b : level.prison.cell) c.box(b, rgb(arena.look.wall, 0.8f));
    c.box(level.prison.door, kDoor, false);
  }
  for (const auto& w : level.waves) {
    for (const auto& e : w) {
      // Enemy covers share the arena's cover colour with the player's and the ally's; the shades,
      // 0.8 here against 1.3 below, tell them apart.
      if (e.hasCover) c.box(e.cover, rgb(arena.look.cover, 0.8f));
    }
  }
  for (const auto& s : level.steps) {
    for (const LevelBox& b : s.cover) c.box(b, rgb(arena.look.cover, 1.3f));
  }
  if (level.hasAlly && level.ally.hasCover) c.box(level.ally.cover, rgb(arena.look.cover, 1.3f));
  if (level.hasAlly) {
    for (const auto& spot : level.ally.route) {
      if (spot.hasCover) c.box(spot.cover, rgb(arena.look.cover, 1.3f));
    }
  }
}

// The cover path as the soldier runs it: along the mesh, leg by leg; the ally's advance the
// same way, dashed.
void drawRuns(Canvas& c, const LevelFile& level, const Arena& arena) {
  // Built once and shared by the runs below.
  const nav::NavMeshBuildResult mesh =
      nav::NavMesh::build(LevelGeometry::navGeometry(level, arena, glm::vec3(0.f)));
  const auto run = [&](glm::vec3 from, glm::vec3 to, Colour colour, bool dashed) {
    nav::NavPath path;
    std::array<glm::vec3, kCorners> corners{};
    int count = 0;
    // The mesh is tested before it is used, since the build may yield none. In that case, or when
    // no path is found, count stays 0.
    if (mesh && mesh.mesh->calculatePath(from, to, path)) {
      count = path.getCorners(corners.data(), kCorners);
    }
    if (count < 2) {
      // With fewer than two corners there is no route to trace, so the leg becomes a straight
      // dashed line. In the player's otherwise solid path, a dashed leg therefore marks one for
      // which the mesh gave no route.
      c.line(from, to, colour, true);
    } else {
      for (int i = 1; i < count; ++i) {
        c.line(corners[static_cast<std::size_t>(i - 1)], corners[static_cast<std::size_t>(i)],
               colour, dashed);
      }
    }
  };
  glm::vec3 from = level.start.position;
  for (const auto& s : level.steps) {
    run(from, s.marker.position, kPath, false);
    // Each leg starts where the previous one ended, so the order of the steps is the order of the
    // path.
    from = s.marker.position;
  }
  if (level.hasAlly) {
    from = level.ally.pose.position;
    for (const auto& spot : level.ally.route) {
      run(from, spot.pose.position, kAlly, true);
      from = spot.pose.position;
    }
  }
}

// Who stands where: enemies by kind with their wave's number, a rusher's run dashed; the
// prisoners, the lock, the ally, the covers numbered and the start.
void drawPeople(Canvas& c, const LevelFile& level, const Catalogue& shop) {
  for (std::size_t k = 0; k < level.waves.size(); ++k) {
    for (const auto& e : level.waves[k]) {
      // The kind's numeric value indexes kEnemyKindNames, and that name looks up the figure, so
      // the enum and the name table must keep the same order.
      const auto kind = static_cast<std::size_t>(e.kind);
      const Colour colour = rgb(shop.figure(LevelFile::kEnemyKindNames[kind]).sleeve, kEnemyShade);
      // Drawn before the disc so that the enemy's marker covers the start of its line.
      if (e.hasRushTo) c.line(e.pose.position, e.rushTo, colour, true);
      // Standing higher than 0.5 counts as elevated and gives a larger, ringed disc.
      c.disc(e.pose.position, e.pose.position.y > 0.5f ? 5.f : 4.f, colour,
             e.pose.position.y > 0.5f);
      c.number(e.pose.position, static_cast<int>(k) + 1, kLabel);
    }
  }
  if (level.hasPrison) {
    for (const auto& civ : level.prison.civilians) {
      c.disc(civ.position, 3.5f, kCivilian);
      c.line(civ.position, civ.destination, kCivilian, true);
    }
    c.disc(level.prison.lock, 4.f, kLock, true);
  }
  if (level.hasAlly) {
    c.disc(level.ally.pose.position, 5.f, kAlly, true);
    for (std::size_t k = 0; k < level.ally.route.size(); ++k) {
      c.disc(level.ally.route[k].pose.position, 4.f, kAlly, true);
      c.number(level.ally.route[k].pose.position, static_cast<int>(k) + 1, kAlly, -16);
    }
  }
  for (std::size_t k = 0; k < level.steps.size(); ++k) {
    c.disc(level.steps[k].marker.position, 4.5f, kMarker, true);
    // Cover numbers go to the left of their marker and wave numbers to the right, which helps to
    // keep the two counts apart.
    c.number(level.steps[k].marker.position, static_cast<int>(k) + 1, kMarker, -16);
  }
  // Drawn last, so the start stays visible when a marker or an enemy shares its place.
  c.disc(level.start.position, 5.f, kStart);
}

}  // namespace

bool writeLevelMap(const LevelCatalogue& levels, const Catalogue& shop, int n,
                   const std::filesystem::path& file, std::string& error) {
  const LevelFile& level = levels.level(n);
  const Arena& arena = levels.arenaOf(level);
  // The ground the level uses, as the mission cuts it.
  glm::vec2 lo(1e9f), hi(-1e9f);
  const float far = LevelGeometry::levelExtentZ(level);
  for (const Arena::Floor& f : arena.floors) {
    lo = glm::min(lo, glm::vec2(f.minX, f.minZ));
    // Only the far side is capped, so floor beyond the level's end adds no empty picture there.
    hi = glm::max(hi, glm::vec2(f.maxX, std::min(f.maxZ, far)));
  }
  Canvas c(lo, hi);
  drawGround(c, arena, far);
  drawCovers(c, level, arena);
  drawRuns(c, level, arena);
  drawPeople(c, level, shop);
  return window::Screenshot::writePng(file, c.width(), c.height(), c.pixels(), error);
}

}  // namespace cp::app
