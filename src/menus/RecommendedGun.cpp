#include "menus/RecommendedGun.h"

namespace cp {

namespace {

struct Recommendation {
  int gun;
  int levels[7];
};

// Sniper levels (every third from 12) want the long gun; the rest climb one gun every few levels.
constexpr Recommendation kRecommended[] = {
    {1, {1, 2, 4, 5}},
    {2, {3, 6, 9}},
    {3, {7, 8, 10, 11}},
    {4, {13, 14, 16, 17}},
    {5, {19, 20, 22, 23}},
    {6, {25, 26, 28, 29}},
    {7, {12, 15, 18, 21, 24, 27, 30}},
};

}  // namespace

int recommendedGunFor(int levelNo) {
  for (const Recommendation& r : kRecommended) {
    for (int level : r.levels) {
      if (level != 0 && level == levelNo) return r.gun;
    }
  }
  return 0;
}

}  // namespace cp
