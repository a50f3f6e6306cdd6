/*
 * Draws small vector icons into an ImGui draw list and looks them up by name. The drawing
 * functions in kIcons share one signature, so find can hand back a plain function pointer for the
 * caller to invoke with a rectangle and a colour. Shapes are mostly placed through square and at,
 * in units of half the shorter side around the centre, so one set of numbers fits any size.
 * Nothing is kept between calls. Later shapes cover earlier ones, so the order inside an icon
 * matters.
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
// A rectangle from (0, 0) to (100, 40) gives centre (50, 20) and r 20, so the icon spans x 30 to
// 70.
Box square(ImVec2 min, ImVec2 max) {
  return {{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f},
          std::min(max.x - min.x, max.y - min.y) * 0.5f};
}
// Icon coordinates to pixels: (0, 0) is the centre, 1 reaches the square's edge and y grows
// downwards. With centre (50, 20) and r 20, (0.5, -1) lands on (60, 0).
ImVec2 at(const Box& b, float x, float y) { return {b.c.x + x * b.r, b.c.y + y * b.r}; }
// Scales the colour channels but keeps alpha, so an outline stays as transparent as its fill.
ImU32 darker(ImU32 colour, float f) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  return ImGui::ColorConvertFloat4ToU32({c.x * f, c.y * f, c.z * f, c.w});
}

void star(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    // Even points are the tips, odd ones the notches between them.
    const float radius = (i % 2 == 0) ? 0.95f : 0.4f;
    // Starts straight up, as y grows downwards, and advances 36 degrees a point.
    const float a = -kPi / 2.f + static_cast<float>(i) * kPi / 5.f;
    // The lower tips reach only 0.77 down against 0.95 up; the 0.08 shift evens that out to about
    // -0.87 and 0.85.
    points[i] = at(b, std::cos(a) * radius, std::sin(a) * radius + 0.08f);
  }
  // Convex fill only: a fan of triangles from the centre.
  for (int i = 0; i < 10; ++i) l.AddTriangleFilled(b.c, points[i], points[(i + 1) % 10], colour);
  l.AddPolyline(points, 10, darker(colour, 0.6f), ImDrawFlags_Closed, std::max(1.f, b.r * 0.06f));
}

// A padlock on its tile: the tile in the image's colour, the lock light over it.
void lock(ImVec2 min, ImVec2 max, ImU32 colour, ImDrawList& l) {
  l.AddRectFilled(min, max, colour, std::min(max.x - min.x, max.y - min.y) * 0.1f);
  Box b = square(min, max);
  // Shrunk only after the tile is drawn, leaving a margin around the lock.
  b.r *= 0.6f;
  const ImU32 light = IM_COL32(235, 235, 240, 255);
  // The sweep from pi to 2 pi passes through the top of the screen, giving the shackle's upper
  // half circle.
  l.PathArcTo(at(b, 0.f, -0.15f), b.r * 0.42f, kPi, 2.f * kPi, 16);
  l.PathStroke(light, 0, b.r * 0.16f);
  // The legs continue the arc's ends at x -0.42 and 0.42, and run slightly below the body's top at
  // 0 so no gap shows.
  l.AddLine(at(b, -0.42f, -0.15f), at(b, -0.42f, 0.05f), light, b.r * 0.16f);
  l.AddLine(at(b, 0.42f, -0.15f), at(b, 0.42f, 0.05f), light, b.r * 0.16f);
  l.AddRectFilled(at(b, -0.65f, 0.f), at(b, 0.65f, 0.85f), light, b.r * 0.12f);
  // The keyhole takes the tile's colour, so it looks cut through the body.
  l.AddCircleFilled(at(b, 0.f, 0.35f), b.r * 0.12f, colour);
  l.AddRectFilled(at(b, -0.05f, 0.38f), at(b, 0.05f, 0.65f), colour);
}
// Only reorders the arguments to fit DrawFn, which the table requires.
void lockIcon(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) { lock(min, max, colour, l); }

void crosshair(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  const float w = std::max(1.5f, b.r * 0.08f);
  l.AddCircle(b.c, b.r * 0.6f, colour, 32, w);
  // The arms cross the ring at 0.6 and stop at 0.3, leaving a gap around the centre dot.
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

void character(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32 colour) {
  const Box b = square(min, max);
  l.AddRectFilled(min, max, darker(colour, 0.35f), b.r * 0.15f);
  const ImU32 skin = IM_COL32(230, 190, 150, 255);
  l.AddCircleFilled(at(b, 0.f, -0.3f), b.r * 0.32f, skin, 24);
  // Centred on the square's bottom edge, the shoulders rise to y 0.25, just short of the head,
  // which ends at 0.02.
  l.PathArcTo(at(b, 0.f, 1.f), b.r * 0.75f, kPi, 2.f * kPi, 20);
  l.PathFillConvex(colour);
}

// The caller's colour is ignored, here and in the diamond, medic and grenade icons.
void coin(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  l.AddCircleFilled(b.c, b.r * 0.9f, IM_COL32(240, 190, 40, 255), 32);
  l.AddCircle(b.c, b.r * 0.65f, IM_COL32(190, 140, 20, 255), 32, std::max(1.5f, b.r * 0.1f));
}

void diamond(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  // Clockwise on screen, the winding ImGui's anti-aliased fill expects.
  const ImVec2 p[4] = {at(b, 0.f, -0.9f), at(b, 0.75f, 0.f), at(b, 0.f, 0.9f), at(b, -0.75f, 0.f)};
  l.AddConvexPolyFilled(p, 4, IM_COL32(90, 200, 255, 255));
  l.AddPolyline(p, 4, IM_COL32(30, 110, 190, 255), ImDrawFlags_Closed, std::max(1.f, b.r * 0.08f));
}

void medic(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  l.AddRectFilled(at(b, -0.85f, -0.7f), at(b, 0.85f, 0.8f), IM_COL32(245, 245, 245, 255),
                  b.r * 0.15f);
  const ImU32 red = IM_COL32(210, 40, 40, 255);
  // Both bars are centred on y 0.05, the middle of the white box, which runs from -0.7 to 0.8.
  l.AddRectFilled(at(b, -0.15f, -0.45f), at(b, 0.15f, 0.55f), red);
  l.AddRectFilled(at(b, -0.5f, -0.1f), at(b, 0.5f, 0.2f), red);
}

void grenade(ImDrawList& l, ImVec2 min, ImVec2 max, ImU32) {
  const Box b = square(min, max);
  const ImU32 green = IM_COL32(80, 110, 60, 255);
  l.AddCircleFilled(at(b, 0.f, 0.2f), b.r * 0.65f, green, 24);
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
  // Corners go clockwise from the upper left, so the left edge keeps the full colour and the lower
  // right is darkest.
  l.AddRectFilledMultiColor(min, max, colour, darker(colour, 0.6f), darker(colour, 0.3f), colour);
  // In a 200 by 100 rectangle the star gets (70, 25) to (130, 75).
  star(l, {min.x + (max.x - min.x) * 0.35f, min.y + (max.y - min.y) * 0.25f},
       {min.x + (max.x - min.x) * 0.65f, min.y + (max.y - min.y) * 0.75f},
       IM_COL32(255, 210, 60, 255));
}

constexpr SpriteIcons::Entry kIcons[] = {
    {"star", star},           {"lock", lockIcon},  {"crosshair", crosshair}, {"marker", marker},
    {"character", character}, {"coin", coin},      {"cash", coin},           {"diamond", diamond},
    {"medic", medic},         {"medicKit", medic}, {"grenade", grenade},     {"gun", gun},
    {"promotion", promotion},
};

}  // namespace

// Compares exactly, case included. Callers must check for null before calling the result.
SpriteIcons::DrawFn SpriteIcons::find(std::string_view name) {
  for (const Entry& e : kIcons) {
    if (e.name == name) return e.draw;
  }
  return nullptr;
}

const SpriteIcons::Entry* SpriteIcons::begin() { return std::begin(kIcons); }
const SpriteIcons::Entry* SpriteIcons::end() { return std::end(kIcons); }

}  // namespace cp::window
