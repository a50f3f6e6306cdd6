/*
 * Draws small icons out of ImGui triangles, circles, lines and arcs, and finds them by name in one
 * table. A caller gets a function from the lookup, or walks the table, and calls it with a draw
 * list, a rectangle and a colour. An icon that must keep its proportions works in the centred
 * square of that rectangle and places its points as fractions of half a side, so it scales with
 * the space given. Later shapes cover earlier ones, so the order of calls inside a function is
 * part of the picture.
 */
#include "window/SpriteIcons.h"

#include <algorithm>
#include <cmath>

namespace cp::window {

namespace {

constexpr float kPi = 3.14159265f;

struct Box {
  ImVec2 c;
  float r;  // half the shorter side: icons stay square inside any rectangle
};
// A rectangle from (0, 0) to (100, 60) gives the centre (50, 30) and r = 30.
Box square(ImVec2 min, ImVec2 max) {
  return {{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f},
          std::min(max.x - min.x, max.y - min.y) * 0.5f};
}
// From box units to pixels: -1 to 1 spans the square and y grows downwards, so with the centre
// (50, 30) and r = 30 the point (0.5, -1) lands on (65, 0). Nothing is clamped to the square.
ImVec2 at(const Box& b, float x, float y) { return {b.c.x + x * b.r, b.c.y + y * b.r}; }
// Scales red, green and blue only; alpha stays, so a faded icon's outline fades with its fill.
ImU32 darker(ImU32 colour, float f) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  return ImGui::ColorConvertFloat4ToU32({c.x * f, c.y * f, c.z * f, c.w});
}

void star(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    const float radius = (i % 2 == 0) ? 0.95f : 0.4f;
    // Starts at -90 degrees, straight up on screen, and steps by 36, so even points are tips and
    // odd ones notches.
    const float a = -kPi / 2.f + static_cast<float>(i) * kPi / 5.f;
    // The tips reach 0.95 up but only 0.95 * cos(36°) = 0.77 down; the shift of 0.08 evens that
    // out to -0.87 and 0.85.
    points[i] = at(b, std::cos(a) * radius, std::sin(a) * radius + 0.08f);
  }
  // Convex fill only: a fan of triangles from the centre.
  for (int i = 0; i < 10; ++i) l.AddTriangleFilled(b.c, points[i], points[(i + 1) % 10], colour);
  l.AddPolyline(points, 10, darker(colour, 0.6f), ImDrawFlags_Closed, std::max(1.f, b.r * 0.06f));
}

// A star not yet won: its place, sunk into the panel, with a faint rim to show its shape.
void starPlace(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    const float radius = (i % 2 == 0) ? 0.95f : 0.4f;
    const float a = -kPi / 2.f + static_cast<float>(i) * kPi / 5.f;
    // The same points as star(), so a won star drawn in the same rectangle covers its place
    // exactly; change both together.
    points[i] = at(b, std::cos(a) * radius, std::sin(a) * radius + 0.08f);
  }
  for (int i = 0; i < 10; ++i) l.AddTriangleFilled(b.c, points[i], points[(i + 1) % 10], colour);
  ImVec4 rim = ImGui::ColorConvertU32ToFloat4(colour);
  // The added 0.1 gives even a black fill a visible rim, which scaling alone would not: 0 becomes
  // 0.1 and 0.2 becomes 0.46.
  rim = {std::min(1.f, rim.x * 1.8f + 0.1f), std::min(1.f, rim.y * 1.8f + 0.1f),
         std::min(1.f, rim.z * 1.8f + 0.1f), rim.w};
  l.AddPolyline(points, 10, ImGui::ColorConvertFloat4ToU32(rim), ImDrawFlags_Closed,
                std::max(1.f, b.r * 0.07f));
}

// Rays fanning out across the whole rectangle from its middle, brightest at the heart: the
// glow behind a cleared mission's title.
void burst(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  // Separate half sides instead of a square: the rays end on an ellipse and stretch with a wide
  // rectangle.
  const float rx = (max.x - min.x) * 0.5f, ry = (max.y - min.y) * 0.5f;
  constexpr int kRays = 20;
  ImVec4 half = ImGui::ColorConvertU32ToFloat4(colour);
  half.w *= 0.5f;
  const ImU32 faint = ImGui::ColorConvertFloat4ToU32(half);
  for (int i = 0; i < kRays; ++i) {
    const float a = static_cast<float>(i) * 2.f * kPi / kRays;
    // Rays start 18 degrees apart and this is 4.05 to either side, so each covers 8.1 degrees and
    // leaves a gap of 9.9.
    const float spread = kPi / kRays * 0.45f;
    const float reach = (i % 2 == 0) ? 1.f : 0.7f;
    const ImVec2 p1{c.x + std::cos(a - spread) * rx * reach,
                    c.y + std::sin(a - spread) * ry * reach};
    const ImVec2 p2{c.x + std::cos(a + spread) * rx * reach,
                    c.y + std::sin(a + spread) * ry * reach};
    l.AddTriangleFilled(c, p1, p2, faint);
    // The inner half again over it: the rays brighten towards the heart.
    const ImVec2 m1{(c.x + p1.x) * 0.5f, (c.y + p1.y) * 0.5f};
    const ImVec2 m2{(c.x + p2.x) * 0.5f, (c.y + p2.y) * 0.5f};
    // Two layers at half alpha add up: for an opaque colour the outer ray covers 50% of what lies
    // behind, the inner half 75%, and the disc at the heart all of it.
    l.AddTriangleFilled(c, m1, m2, faint);
  }
  l.AddCircleFilled(c, std::min(rx, ry) * 0.35f, colour, 32);
}

// A padlock on its tile: the tile in the image's colour, the lock light over it.
void lock(ImVec2 min, ImVec2 max, ImU32 colour, ImDrawList& l) {
  l.AddRectFilled(min, max, colour, std::min(max.x - min.x, max.y - min.y) * 0.1f);
  Box b = square(min, max);
  // Shrunk only after the tile is filled, so the lock takes 60% of the square and leaves a margin
  // round it.
  b.r *= 0.6f;
  const ImU32 light = IM_COL32(235, 235, 240, 255);
  // With y downwards, pi to 2 pi is the upper half circle; its radius of 0.42 makes its ends meet
  // the two straight legs below.
  l.PathArcTo(at(b, 0.f, -0.15f), b.r * 0.42f, kPi, 2.f * kPi, 16);
  l.PathStroke(light, 0, b.r * 0.16f);
  l.AddLine(at(b, -0.42f, -0.15f), at(b, -0.42f, 0.05f), light, b.r * 0.16f);
  l.AddLine(at(b, 0.42f, -0.15f), at(b, 0.42f, 0.05f), light, b.r * 0.16f);
  // Drawn after the legs, which end at 0.05, just inside the body's top at 0, so no gap shows
  // between them.
  l.AddRectFilled(at(b, -0.65f, 0.f), at(b, 0.65f, 0.85f), light, b.r * 0.12f);
  // The keyhole takes the tile's colour, so it looks cut through the body.
  l.AddCircleFilled(at(b, 0.f, 0.35f), b.r * 0.12f, colour);
  l.AddRectFilled(at(b, -0.05f, 0.38f), at(b, 0.05f, 0.65f), colour);
}
// Puts the arguments in the order DrawFn asks for, as lock() takes its list last.
void lockIcon(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) { lock(min, max, colour, l); }

void crosshair(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  const float w = std::max(1.5f, b.r * 0.08f);
  l.AddCircle(b.c, b.r * 0.6f, colour, 32, w);
  // The arms run from 0.3 to 1, crossing the ring at 0.6 and leaving the middle open round the
  // dot.
  l.AddLine(at(b, -1.f, 0.f), at(b, -0.3f, 0.f), colour, w);
  l.AddLine(at(b, 0.3f, 0.f), at(b, 1.f, 0.f), colour, w);
  l.AddLine(at(b, 0.f, -1.f), at(b, 0.f, -0.3f), colour, w);
  l.AddLine(at(b, 0.f, 0.3f), at(b, 0.f, 1.f), colour, w);
  l.AddCircleFilled(b.c, w, colour);
}

void marker(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  l.AddTriangleFilled(at(b, -0.7f, -0.6f), at(b, 0.7f, -0.6f), at(b, 0.f, 0.7f), colour);
  l.AddTriangle(at(b, -0.7f, -0.6f), at(b, 0.7f, -0.6f), at(b, 0.f, 0.7f), darker(colour, 0.5f),
                2.f);
}

// A scope's reticle: the sniper's mark, unlike the others' chevron in form, not only colour.
void sniperMark(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  const float w = std::max(1.5f, b.r * 0.18f);
  const ImU32 rim = darker(colour, 0.5f);
  // The dark ring goes first and 2 pixels thicker, so a pixel of it shows on each side of the
  // coloured one.
  l.AddCircle(at(b, 0.f, 0.f), b.r * 0.62f, rim, 24, w + 2.f);
  l.AddCircle(at(b, 0.f, 0.f), b.r * 0.62f, colour, 24, w);
  for (const ImVec2 d :
       {ImVec2(1.f, 0.f), ImVec2(-1.f, 0.f), ImVec2(0.f, 1.f), ImVec2(0.f, -1.f)}) {
    l.AddLine(at(b, d.x * 0.35f, d.y * 0.35f), at(b, d.x * 0.95f, d.y * 0.95f), colour, w);
  }
  l.AddCircleFilled(at(b, 0.f, 0.f), w, colour, 12);
}

void character(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  l.AddRectFilled(min, max, darker(colour, 0.35f), b.r * 0.15f);
  const ImU32 skin = IM_COL32(230, 190, 150, 255);
  l.AddCircleFilled(at(b, 0.f, -0.3f), b.r * 0.32f, skin, 24);
  // A half circle centred on the bottom edge makes the shoulders: its top is at 1 - 0.75 = 0.25,
  // just under the head, which ends at 0.02.
  l.PathArcTo(at(b, 0.f, 1.f), b.r * 0.75f, kPi, 2.f * kPi, 20);
  l.PathFillConvex(colour);
}

void diamond(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  // Clockwise on screen, the winding ImGui's convex fill needs for its smoothed edge.
  const ImVec2 p[4] = {at(b, 0.f, -0.9f), at(b, 0.75f, 0.f), at(b, 0.f, 0.9f), at(b, -0.75f, 0.f)};
  l.AddConvexPolyFilled(p, 4, IM_COL32(90, 200, 255, 255));
  l.AddPolyline(p, 4, IM_COL32(30, 110, 190, 255), ImDrawFlags_Closed, std::max(1.f, b.r * 0.08f));
}

// A banknote, its long side across, centred on `c`, `w` by `h` pixels.
void banknote(ImDrawList& l, ImVec2 c, float w, float h) {
  const ImVec2 lo{c.x - w * 0.5f, c.y - h * 0.5f}, hi{c.x + w * 0.5f, c.y + h * 0.5f};
  // Sizes here are pixels, not box units, so callers multiply by their box's r. At h = 50 the edge
  // is 3 pixels and the inner frame sits 6 in.
  const float edge = std::max(1.f, h * 0.06f);
  l.AddRectFilled(lo, hi, IM_COL32(96, 168, 98, 255), h * 0.08f);
  l.AddRect({lo.x + edge * 2.f, lo.y + edge * 2.f}, {hi.x - edge * 2.f, hi.y - edge * 2.f},
            IM_COL32(60, 120, 66, 255), h * 0.05f, 0, edge);
  l.AddCircleFilled(c, h * 0.28f, IM_COL32(150, 210, 140, 255), 20);
  l.AddCircle(c, h * 0.28f, IM_COL32(60, 120, 66, 255), 20, edge);
  l.AddCircleFilled({lo.x + w * 0.16f, c.y}, h * 0.1f, IM_COL32(60, 120, 66, 255), 12);
  l.AddCircleFilled({hi.x - w * 0.16f, c.y}, h * 0.1f, IM_COL32(60, 120, 66, 255), 12);
  l.AddRect(lo, hi, IM_COL32(40, 90, 48, 255), h * 0.08f, 0, edge);
}

// The darker disc sits 0.18 r lower and the face covers all but a crescent of it, so the coin
// reaches 1.18 r below `c`.
void goldCoin(ImDrawList& l, ImVec2 c, float r) {
  l.AddCircleFilled({c.x, c.y + r * 0.18f}, r, IM_COL32(170, 120, 20, 255), 28);  // its edge
  l.AddCircleFilled(c, r, IM_COL32(245, 196, 50, 255), 28);
  l.AddCircle(c, r * 0.7f, IM_COL32(200, 145, 25, 255), 28, std::max(1.f, r * 0.12f));
  l.AddCircleFilled({c.x - r * 0.3f, c.y - r * 0.35f}, r * 0.15f, IM_COL32(255, 240, 170, 255));
}

void coin(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  // Raised by 0.08 to make up for that lower edge: the coin spans -0.88 to 0.86.
  goldCoin(l, at(b, 0.f, -0.08f), b.r * 0.8f);
}

// The cash packs, smallest to largest: a note and a coin, a banded stack, a safe full of it.
void cashPocket(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  banknote(l, at(b, -0.12f, 0.05f), b.r * 1.5f, b.r * 0.78f);
  goldCoin(l, at(b, 0.5f, 0.35f), b.r * 0.32f);
}

void cashStack(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  for (int i = 0; i < 4; ++i) {
    const float f = static_cast<float>(i);
    // Bottom note first, each next one 0.2 higher and 0.04 further right, so it overlaps the one
    // before.
    banknote(l, at(b, -0.06f + 0.04f * f, 0.42f - 0.2f * f), b.r * 1.55f, b.r * 0.72f);
  }
  // The paper band round the stack.
  const ImVec2 top = at(b, 0.06f, -0.18f);
  // `top` is the last note's centre, -0.06 + 3 * 0.04 and 0.42 - 3 * 0.2, and 0.36 is half a
  // note's height; the band must follow if the loop changes.
  l.AddRectFilled({top.x - b.r * 0.14f, top.y - b.r * 0.36f},
                  {top.x + b.r * 0.14f, top.y + b.r * 0.36f}, IM_COL32(235, 225, 200, 255));
  goldCoin(l, at(b, -0.6f, 0.6f), b.r * 0.26f);
  goldCoin(l, at(b, 0.66f, 0.62f), b.r * 0.22f);
}

void cashVault(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  const ImU32 steel = IM_COL32(120, 128, 140, 255), dark = IM_COL32(62, 68, 78, 255);
  // The open safe, its stacked notes inside, its door swung to the right.
  l.AddRectFilled(at(b, -0.9f, -0.8f), at(b, 0.45f, 0.85f), steel, b.r * 0.08f);
  l.AddRectFilled(at(b, -0.78f, -0.68f), at(b, 0.33f, 0.72f), IM_COL32(34, 38, 46, 255));
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 2; ++col) {
      const float x = -0.5f + 0.55f * static_cast<float>(col);
      const float y = -0.42f + 0.45f * static_cast<float>(row);
      // The six notes span -0.75 to 0.3 across, just within the dark inside's -0.78 to 0.33.
      banknote(l, at(b, x, y), b.r * 0.5f, b.r * 0.3f);
    }
  }
  l.AddRect(at(b, -0.9f, -0.8f), at(b, 0.45f, 0.85f), dark, b.r * 0.08f, 0,
            std::max(1.f, b.r * 0.05f));
  // The hinge side matches the safe's right edge at 0.45; the far side is shorter, which makes the
  // door look swung open.
  const ImVec2 door[4] = {at(b, 0.45f, -0.8f), at(b, 0.95f, -0.62f), at(b, 0.95f, 0.7f),
                          at(b, 0.45f, 0.85f)};
  l.AddConvexPolyFilled(door, 4, IM_COL32(150, 158, 170, 255));
  l.AddPolyline(door, 4, dark, ImDrawFlags_Closed, std::max(1.f, b.r * 0.05f));
  const ImVec2 dial = at(b, 0.72f, 0.02f);
  l.AddCircleFilled(dial, b.r * 0.15f, dark, 20);
  l.AddCircle(dial, b.r * 0.1f, steel, 20, std::max(1.f, b.r * 0.03f));
  goldCoin(l, at(b, -0.62f, 0.78f), b.r * 0.2f);
}

void medic(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  l.AddRectFilled(at(b, -0.85f, -0.7f), at(b, 0.85f, 0.8f), IM_COL32(245, 245, 245, 255),
                  b.r * 0.15f);
  const ImU32 red = IM_COL32(210, 40, 40, 255);
  // Both bars centre on y = 0.05, as the white case does, so moving one means moving all three.
  l.AddRectFilled(at(b, -0.15f, -0.45f), at(b, 0.15f, 0.55f), red);
  l.AddRectFilled(at(b, -0.5f, -0.1f), at(b, 0.5f, 0.2f), red);
}

void grenade(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  const ImU32 green = IM_COL32(80, 110, 60, 255);
  l.AddCircleFilled(at(b, 0.f, 0.2f), b.r * 0.65f, green, 24);
  // The neck reaches down to -0.4, past the body's top at 0.2 - 0.65 = -0.45, so the two join.
  l.AddRectFilled(at(b, -0.22f, -0.75f), at(b, 0.22f, -0.4f), IM_COL32(150, 150, 150, 255));
  l.AddLine(at(b, 0.22f, -0.65f), at(b, 0.6f, -0.3f), IM_COL32(150, 150, 150, 255), b.r * 0.1f);
}

void gun(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  const ImU32 metal = darker(colour, 0.5f);
  l.AddRectFilled(at(b, -0.95f, -0.25f), at(b, 0.95f, 0.05f), metal, 2.f);
  l.AddRectFilled(at(b, -0.9f, 0.f), at(b, -0.55f, 0.55f), metal, 2.f);
  l.AddRectFilled(at(b, -0.2f, 0.f), at(b, 0.05f, 0.5f), metal, 2.f);
}

void promotion(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  // Corners go clockwise from the top left: full colour down the left side, darkest at the bottom
  // right.
  l.AddRectFilledMultiColor(min, max, colour, darker(colour, 0.6f), darker(colour, 0.3f), colour);
  star(l, {min.x + (max.x - min.x) * 0.35f, min.y + (max.y - min.y) * 0.25f},
       {min.x + (max.x - min.x) * 0.65f, min.y + (max.y - min.y) * 0.75f},
       IM_COL32(255, 210, 60, 255));
}

// Some names share a drawing. Names must be unique, since the lookup stops at the first match and
// a later duplicate would never be drawn.
constexpr SpriteIcons::Entry kIcons[] = {
    {"star", star},
    {"lock", lockIcon},
    {"crosshair", crosshair},
    {"marker", marker},
    {"sniperMark", sniperMark},
    {"character", character},
    {"coin", coin},
    {"cash", coin},
    {"diamond", diamond},
    {"medic", medic},
    {"medicKit", medic},
    {"grenade", grenade},
    {"gun", gun},
    {"promotion", promotion},
    {"starPlace", starPlace},
    {"burst", burst},
    {"cashPocket", cashPocket},
    {"cashStack", cashStack},
    {"cashVault", cashVault},
};

}  // namespace

// Compares whole names, case included, one entry after another.
SpriteIcons::DrawFn SpriteIcons::find(std::string_view name) {
  for (const Entry& e : kIcons) {
    if (e.name == name) return e.draw;
  }
  return nullptr;
}

const SpriteIcons::Entry* SpriteIcons::begin() { return std::begin(kIcons); }
const SpriteIcons::Entry* SpriteIcons::end() { return std::end(kIcons); }

}  // namespace cp::window
