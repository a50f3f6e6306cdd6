/*
 * Turns the text of arena and level files into Arena and LevelFile values, and stops at the first
 * fault with an error that names the field. Arena::read gives one Arena per layout variant, each
 * starting from the shared name and look. LevelFile::read goes through its sections in an order
 * the later ones need: waves look up the enemy kinds and the step count, and an ally's route looks
 * up the wave count. checkAgainst comes last, as it needs both a parsed level and its arena to
 * test positions and lines of sight.
 */
#include "mission/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mission/LevelTable.h"
#include "platform/data/DataDocument.h"

namespace cp {

namespace {

// Levels and arenas lie within this many metres of their origin. The navigation mesh is
// voxelised over the whole area the floors and boxes span, so one far-flung figure (a typo, a
// damaged file) would cost gigabytes and minutes at the mission's start.
constexpr float kMaxCoordinate = 500.f;

glm::vec3 readPoint(const DataField& f) { return f.asVec3In(-kMaxCoordinate, kMaxCoordinate); }

// A box is its centre and full side lengths, so its faces lie half a size either way. A side of
// zero or less is refused, since clearBetween and blockAt would then find lo at or beyond hi.
LevelBox readBox(const DataField& f) {
  LevelBox box;
  box.center = readPoint(f["center"]);
  box.size = readPoint(f["size"]);
  if (box.size.x <= 0.f || box.size.y <= 0.f || box.size.z <= 0.f) {
    f["size"].fail("every side must be above 0");
  }
  return box;
}

// Whether the segment from a to b passes through none of the boxes (a slab test per box).
bool clearBetween(glm::vec3 a, glm::vec3 b, const std::vector<const LevelBox*>& boxes) {
  const glm::vec3 along = b - a;
  for (const LevelBox* box : boxes) {
    // enter and exit bound the part of the segment, 0 at a and 1 at b, that is inside every slab
    // tested so far. Going from z 0 to z 10 past a box spanning z 4 to 6, the z axis narrows them
    // to 0.4 and 0.6; if x and y leave that overlap, the box blocks.
    float enter = 0.f, exit = 1.f;
    for (int i = 0; i < 3 && enter <= exit; ++i) {
      const float lo = box->center[i] - box->size[i] * 0.5f;
      const float hi = box->center[i] + box->size[i] * 0.5f;
      // The segment hardly moves along this axis, and dividing by so little would blow up. It is
      // either within the slab for its whole length or misses the box; exit = -1 records the miss
      // and ends the loop.
      if (std::abs(along[i]) < 1e-9f) {
        if (a[i] < lo || a[i] > hi) exit = -1.f;
        continue;
      }
      float t0 = (lo - a[i]) / along[i], t1 = (hi - a[i]) / along[i];
      // Travelling towards lower coordinates meets the hi face first, so the pair is put in order.
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      exit = std::min(exit, t1);
    }
    // A mere touch counts as blocked, as when enter equals exit at a corner.
    if (enter <= exit) return false;
  }
  return true;
}

LevelPose readPose(const DataField& f) {
  LevelPose pose;
  pose.position = readPoint(f["position"]);
  pose.yaw = f["yaw"].asFloatIn(-360.f, 360.f);
  return pose;
}

// The file's order is kept, because platforms and the blocks[i] in error messages refer to a block
// by its index here. An empty list is allowed.
std::vector<LevelBox> readBoxes(const DataField& f) {
  std::vector<LevelBox> boxes;
  for (std::size_t i = 0; i < f.size(); ++i) boxes.push_back(readBox(f.at(i)));
  return boxes;
}

}  // namespace

std::vector<Arena> Arena::parse(std::string_view text, const std::string& origin) {
  return DataDocument::read(text, origin, [](const DataField& top) { return read(top); });
}

// The result is in file order and never empty. Variant numbers start at 1, so variant n is at
// index n - 1, which is how LevelCatalogue looks it up.
std::vector<Arena> Arena::read(const DataField& top) {
  Arena base;
  base.name = top["name"].asString();
  // Fills a look in place so that it can run twice, on the base and then on a variant's copy.
  // Floor, wall and cover colours are required each time; surfaces and sky colours that are left
  // out keep what was there, so a variant inherits them from the base.
  const auto readLook = [](const DataField& look, Arena::Look& into) {
    const auto colour = [](const DataField& f) { return glm::vec4(f.asVec3In(0.f, 1.f), 1.f); };
    into.floor = colour(look["floor"]);
    into.wall = colour(look["wall"]);
    into.cover = colour(look["cover"]);
    const auto surface = [&look](const char* key, Shape::Surface& into) {
      const auto f = look.find(key);
      if (!f) return;
      const std::string name = f->asString();
      if (const auto s = Shape::surfaceNamed(name)) {
        into = *s;
        return;
      }
      std::string known;
      for (const std::string_view n : Shape::kSurfaceNames) {
        known += (known.empty() ? "" : ", ") + std::string(n);
      }
      f->fail("unknown surface \"" + name + "\" (one of " + known + ")");
    };
    surface("floorSurface", into.floorSurface);
    surface("wallSurface", into.wallSurface);
    surface("coverSurface", into.coverSurface);
    if (const auto top = look.find("skyTop")) into.skyTop = top->asVec3In(0.f, 1.f);
    if (const auto horizon = look.find("skyHorizon")) {
      into.skyHorizon = horizon->asVec3In(0.f, 1.f);
    }
  };
  if (const auto look = top.find("look")) readLook(*look, base.look);
  const DataField variants = top["variants"];
  if (variants.size() == 0) variants.fail("an arena needs at least one layout variant");
  std::vector<Arena> arenas;
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const DataField layout = variants.at(v);
    Arena arena = base;
    arena.variant = static_cast<int>(v) + 1;
    // A variant that is another place (the port beside the valley) has colours of its own.
    if (const auto look = layout.find("look")) readLook(*look, arena.look);
    const DataField floors = layout["floors"];
    if (floors.size() == 0) floors.fail("an arena needs at least one floor");
    for (std::size_t i = 0; i < floors.size(); ++i) {
      const DataField f = floors.at(i);
      Floor floor;
      // Floor corners are given as x and z, so the y of these vec2 values holds z.
      const glm::vec2 min = f["min"].asVec2In(-kMaxCoordinate, kMaxCoordinate);
      const glm::vec2 max = f["max"].asVec2In(-kMaxCoordinate, kMaxCoordinate);
      floor.minX = min.x;
      floor.minZ = min.y;
      floor.maxX = max.x;
      floor.maxZ = max.y;
      floor.y = f["y"].asFloatIn(-kMaxCoordinate, kMaxCoordinate);
      // A swapped pair fails here too: min x 5 with max x 0 gives -5, below 2.
      if (floor.maxX - floor.minX < 2.f || floor.maxZ - floor.minZ < 2.f) {
        f.fail("a floor must be at least 2 by 2, max beyond min");
      }
      arena.floors.push_back(floor);
    }
    arena.blocks = readBoxes(layout["blocks"]);
    if (const auto platforms = layout.find("platforms")) {
      // Entries are zero-based indices into the blocks just read, so the blocks must come first;
      // with 4 blocks, 0 to 3 are accepted. With none, last is -1, and the entry is refused before
      // asIntIn would be given the empty range 0 to -1.
      const int last = static_cast<int>(arena.blocks.size()) - 1;
      for (std::size_t i = 0; i < platforms->size(); ++i) {
        const DataField entry = platforms->at(i);
        if (last < 0) entry.fail("names a block, and the variant has none");
        const int block = entry.asIntIn(0, last);
        if (arena.isPlatform(block)) entry.fail("names a block already listed");
        arena.platforms.push_back(block);
      }
    }
    arenas.push_back(std::move(arena));
  }
  return arenas;
}

// Returns the index of the first block that holds p, or -1. Points on a side face count as
// outside. The top has 0.05 of slack: with a top at 1, a point at 0.96 stands on the block and one
// at 0.94 is in it. There is no lower limit, so a point under a raised block counts as inside.
int Arena::blockAt(glm::vec3 p) const {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const glm::vec3 lo = blocks[i].center - blocks[i].size * 0.5f;
    const glm::vec3 hi = blocks[i].center + blocks[i].size * 0.5f;
    // Standing on a block's top is fine; standing inside it is not.
    if (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z && p.y < hi.y - 0.05f) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Edges count as on the floor, and p.y may be off by up to height either way. One matching floor
// is enough, so floors may overlap or lie at different levels.
bool Arena::onFloor(glm::vec3 p, float height) const {
  for (const Floor& f : floors) {
    if (p.x >= f.minX && p.x <= f.maxX && p.z >= f.minZ && p.z <= f.maxZ &&
        std::fabs(p.y - f.y) <= height) {
      return true;
    }
  }
  return false;
}

std::string LevelFile::fileName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "levels/level%02d.json", level);
  return name;
}

LevelFile LevelFile::parse(std::string_view text, const std::string& origin,
                           const LevelTable& table, int expectedLevel) {
  return DataDocument::read(text, origin,
                            [&](const DataField& top) { return read(top, table, expectedLevel); });
}

namespace {

// The level's place in the table: its number, kind and budget must agree with its row.
const LevelTable::Row& readHeader(const DataField& top, const LevelTable& table, int expectedLevel,
                                  LevelFile& lf) {
  // The number inside must match the one the file was looked up by, so a file copied to another
  // level's name is caught.
  lf.level = top["level"].asInt();
  if (lf.level != expectedLevel) {
    top["level"].fail("the file of level " + std::to_string(expectedLevel) + " says " +
                      std::to_string(lf.level));
  }
  const LevelTable::Row* row = table.row(lf.level);
  if (!row) top["level"].fail("the level table has no row for level " + std::to_string(lf.level));

  const std::string kind = top["kind"].asString();
  if (kind.size() != 1 || kind[0] != row->kind) {
    top["kind"].fail("'" + DataError::excerpt(kind) + "' disagrees with the level table ('" +
                     std::string(1, row->kind) + "')");
  }
  lf.kind = row->kind;
  lf.timeBudget = top["timeBudget"].asInt();
  if (lf.timeBudget != row->timeBudget) {
    top["timeBudget"].fail(std::to_string(lf.timeBudget) + " disagrees with the level table (" +
                           std::to_string(row->timeBudget) + ")");
  }
  lf.arenaName = top["arena"].asString();
  // LevelCatalogue::load joins this name to the arenas folder and adds ".json", so separators and
  // dots are refused: "valley" passes, "arenas/valley" and "valley.json" do not.
  if (lf.arenaName.empty() || lf.arenaName.find_first_of("/\\.") != std::string::npos) {
    top["arena"].fail("must be a plain arena name, as in data/arenas/NAME.json");
  }
  lf.variant = top["variant"].asIntIn(1, 99);
  lf.start = readPose(top["start"]);
  return *row;
}

// How each kind of enemy of the level fights, and how the ducking ones take turns.
void readEnemyStats(const DataField& top, LevelFile& lf) {
  const DataField kinds = top["enemies"];
  for (std::size_t k = 0; k < lf.enemies.size(); ++k) {
    // A kind may be left out. Its hasEnemyKind then stays false and readEnemy refuses a soldier of
    // it, so this must run before readWaves.
    const std::optional<DataField> e = kinds.find(LevelFile::kEnemyKindNames[k]);
    if (!e) continue;
    LevelFile::EnemyStats& stats = lf.enemies[k];
    // A person has to shoot them down: a few hundred points at most, never a bullet sponge.
    stats.health = (*e)["health"].asFloatIn(1.f, 1000.f);
    stats.damage = (*e)["damage"].asFloatIn(0.f, 1000.f);
    stats.accuracy = (*e)["accuracy"].asFloatIn(0.f, 1.f);
    stats.fireInterval = (*e)["fireInterval"].asFloatIn(0.05f, 60.f);
    stats.range = (*e)["range"].asFloatIn(1.f, 500.f);
    if (const auto aim = e->find("aimTime")) stats.aimTime = aim->asFloatIn(0.05f, 10.f);
    // Both or neither: exposeTime makes hideTime required, and hideTime alone is refused. With
    // neither, both keep their defaults.
    if (const auto expose = e->find("exposeTime")) {
      stats.exposeTime = expose->asFloatIn(0.1f, 60.f);
      stats.hideTime = (*e)["hideTime"].asFloatIn(0.1f, 60.f);
    } else if (const auto hide = e->find("hideTime")) {
      hide->fail("a soldier who hides also comes up: give exposeTime too");
    }
    lf.hasEnemyKind[k] = true;
  }
  // The rifleman is the level's measure of its enemies, so every level states his.
  if (!lf.hasEnemyKind[0]) (void)kinds["rifleman"];  // fails: is missing
  if (const auto squad = top.find("squad")) {
    lf.squad.upAtOnce = (*squad)["upAtOnce"].asIntIn(1, LevelFile::kMaxWaveSize);
    lf.squad.pause = (*squad)["pause"].asFloatIn(0.f, 60.f);
  }
}

// Both limits are themselves accepted counts. The steps read here set how many waves readWaves
// demands.
void readSteps(const DataField& steps, LevelFile& lf) {
  if (steps.size() < static_cast<std::size_t>(LevelFile::kMinSteps) ||
      steps.size() > static_cast<std::size_t>(LevelFile::kMaxSteps)) {
    steps.fail("a level has " + std::to_string(LevelFile::kMinSteps) + " to " +
               std::to_string(LevelFile::kMaxSteps) + " steps, got " +
               std::to_string(steps.size()));
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const DataField s = steps.at(i);
    if (!s.has("marker")) s.fail("a step needs a cover marker");
    LevelFile::Step step;
    step.marker = readPose(s["marker"]);
    step.cover = readBoxes(s["cover"]);
    lf.steps.push_back(std::move(step));
  }
}

// The place of the name in kEnemyKindNames doubles as the EnemyKind value and as the index into
// lf.enemies and lf.hasEnemyKind, so a new kind must take the same place in all of them.
LevelFile::Enemy readEnemy(const DataField& en, const LevelFile& lf) {
  LevelFile::Enemy enemy;
  const std::string kindName = en["kind"].asString();
  std::size_t kindIndex = 0;
  while (kindIndex < lf.enemies.size() && kindName != LevelFile::kEnemyKindNames[kindIndex]) {
    ++kindIndex;
  }
  if (kindIndex == lf.enemies.size()) {
    en["kind"].fail("'" + DataError::excerpt(kindName) +
                    "' is not an enemy kind (rifleman, sniper or rusher)");
  }
  if (!lf.hasEnemyKind[kindIndex]) en["kind"].fail("enemies." + kindName + " is not given");
  enemy.kind = static_cast<LevelFile::EnemyKind>(kindIndex);
  enemy.pose = readPose(en);
  if (en.has("cover")) {
    enemy.cover = readBox(en["cover"]);
    enemy.hasCover = true;
  }
  if (const auto rush = en.find("rushTo")) {
    if (enemy.kind != LevelFile::EnemyKind::rusher) rush->fail("only a rusher runs in");
    enemy.rushTo = readPoint(*rush);
    enemy.hasRushTo = true;
  } else if (enemy.kind == LevelFile::EnemyKind::rusher) {
    (void)en["rushTo"];  // fails: a rusher needs the point he runs to
  }
  return enemy;
}

// Wave i belongs to step i: checkAgainst looks from the marker of steps[i] at the soldiers of
// waves[i], hence the equal counts.
void readWaves(const DataField& waves, LevelFile& lf) {
  if (waves.size() != lf.steps.size()) {
    waves.fail("one wave per step: " + std::to_string(lf.steps.size()) + " steps, " +
               std::to_string(waves.size()) + " waves");
  }
  for (std::size_t i = 0; i < waves.size(); ++i) {
    const DataField w = waves.at(i);
    if (w.size() == 0) w.fail("a wave needs at least one enemy");
    if (w.size() > static_cast<std::size_t>(LevelFile::kMaxWaveSize)) {
      w.fail("a wave has at most " + std::to_string(LevelFile::kMaxWaveSize) + " enemies");
    }
    std::vector<LevelFile::Enemy> wave;
    for (std::size_t j = 0; j < w.size(); ++j) wave.push_back(readEnemy(w.at(j), lf));
    lf.waves.push_back(std::move(wave));
  }
}

// hasPrison is what tells checkAgainst to test the civilians and to count the cell and door as
// solid.
void readPrison(const DataField& p, LevelFile& lf) {
  lf.hasPrison = true;
  lf.prison.cell = readBoxes(p["cell"]);
  lf.prison.door = readBox(p["door"]);
  const DataField lock = p["lock"];
  lf.prison.lock = readPoint(lock["position"]);
  lf.prison.lockHealth = lock["health"].asFloatIn(1.f, 10000.f);
  lf.prison.civiliansAtRisk = p["civiliansAtRisk"].asBool();
  const DataField civs = p["civilians"];
  if (civs.size() < static_cast<std::size_t>(LevelFile::kMinCivilians) ||
      civs.size() > static_cast<std::size_t>(LevelFile::kMaxCivilians)) {
    civs.fail("a prison holds " + std::to_string(LevelFile::kMinCivilians) + " to " +
              std::to_string(LevelFile::kMaxCivilians) + " civilians, got " +
              std::to_string(civs.size()));
  }
  for (std::size_t i = 0; i < civs.size(); ++i) {
    LevelFile::Civilian c;
    c.position = readPoint(civs.at(i)["position"]);
    c.destination = readPoint(civs.at(i)["destination"]);
    lf.prison.civilians.push_back(c);
  }
}

// Needs the waves already read, because a route gives one spot per wave: 4 waves with 3 spots
// fail. Without a route the list stays empty and the ally has just his own pose.
void readAlly(const DataField& a, LevelFile& lf) {
  lf.hasAlly = true;
  lf.ally.pose = readPose(a);
  lf.ally.health = a["health"].asFloatIn(1.f, 2000.f);
  lf.ally.damage = a["damage"].asFloatIn(0.f, 1000.f);
  lf.ally.accuracy = a["accuracy"].asFloatIn(0.f, 1.f);
  lf.ally.accuracyAtRange = a["accuracyAtRange"].asFloatIn(0.f, 1.f);
  lf.ally.fireInterval = a["fireInterval"].asFloatIn(0.05f, 60.f);
  lf.ally.sight = a["sight"].asFloatIn(1.f, 500.f);
  if (a.has("cover")) {
    lf.ally.cover = readBox(a["cover"]);
    lf.ally.hasCover = true;
  }
  const auto route = a.find("route");
  if (!route) return;
  if (route->size() != lf.waves.size()) {
    route->fail("one spot per wave: " + std::to_string(lf.waves.size()) + " waves, got " +
                std::to_string(route->size()) + " spots");
  }
  for (std::size_t k = 0; k < route->size(); ++k) {
    const DataField spotField = route->at(k);
    LevelFile::AllySpot spot;
    spot.pose = readPose(spotField);
    if (spotField.has("cover")) {
      spot.cover = readBox(spotField["cover"]);
      spot.hasCover = true;
    }
    lf.ally.route.push_back(spot);
  }
}

}  // namespace

// Section by section, in the file's order: an error names the first fault a reader meets.
LevelFile LevelFile::read(const DataField& top, const LevelTable& table, int expectedLevel) {
  LevelFile lf;
  const LevelTable::Row& row = readHeader(top, table, expectedLevel, lf);
  readEnemyStats(top, lf);
  readSteps(top["steps"], lf);
  readWaves(top["waves"], lf);
  // The table's objective, not the file's content, decides which section must exist. A section the
  // objective does not use is refused rather than ignored, so a misplaced prison or ally shows up
  // at load.
  const LevelTable::Objective objective = table.kindOf(row).objective;
  if (objective == LevelTable::Objective::prisonLockAndTime) {
    readPrison(top["prison"], lf);
  } else if (top.has("prison")) {
    top["prison"].fail("only levels with the prison-lock objective have a prison");
  }
  if (objective == LevelTable::Objective::headShotsAndAllyHealth) {
    readAlly(top["ally"], lf);
  } else if (top.has("ally")) {
    top["ally"].fail("only levels with the ally-health objective have an ally");
  }
  return lf;
}

// Throws at the first position that is off the floors or inside a block, then at the first ducking
// soldier who cannot be seen. The caller must pass the arena variant this level names.
void LevelFile::checkAgainst(const Arena& arena, const LevelTable& table,
                             const std::string& origin) const {
  const std::string where = "arena '" + arena.name + "' variant " + std::to_string(arena.variant);
  // The floor test comes first, so a point failing both is reported as not on a floor. Only the
  // arena's blocks are tested here, not covers or the prison's boxes.
  const auto check = [&](glm::vec3 p, const std::string& field) {
    if (!arena.onFloor(p)) throw DataError(origin, field, "not on a floor of " + where);
    if (const int block = arena.blockAt(p); block >= 0) {
      throw DataError(origin, field, "inside blocks[" + std::to_string(block) + "] of " + where);
    }
  };
  check(start.position, "start.position");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    check(steps[i].marker.position, "steps[" + std::to_string(i) + "].marker.position");
  }
  for (std::size_t i = 0; i < waves.size(); ++i) {
    for (std::size_t j = 0; j < waves[i].size(); ++j) {
      const std::string at = "waves[" + std::to_string(i) + "][" + std::to_string(j) + "]";
      check(waves[i][j].pose.position, at + ".position");
      if (waves[i][j].hasRushTo) check(waves[i][j].rushTo, at + ".rushTo");
    }
  }
  if (hasPrison) {
    for (std::size_t i = 0; i < prison.civilians.size(); ++i) {
      const std::string at = "prison.civilians[" + std::to_string(i) + "]";
      check(prison.civilians[i].position, at + ".position");
      check(prison.civilians[i].destination, at + ".destination");
    }
  }
  if (hasAlly) {
    check(ally.pose.position, "ally.position");
    for (std::size_t k = 0; k < ally.route.size(); ++k) {
      check(ally.route[k].pose.position, "ally.route[" + std::to_string(k) + "].position");
    }
  }

  // A soldier who ducks behind his cover comes up where the player can answer him: his head,
  // when he is up, in plain view from the eye over the cover of his wave.
  std::vector<const LevelBox*> solids;
  for (const LevelBox& b : arena.blocks) solids.push_back(&b);
  for (const std::vector<Enemy>& wave : waves) {
    for (const Enemy& e : wave) {
      // Covers of all waves go in, a soldier's own included, so a cover too tall for his raised
      // head to be seen over fails the level.
      if (e.hasCover) solids.push_back(&e.cover);
    }
  }
  if (hasPrison) {
    for (const LevelBox& b : prison.cell) solids.push_back(&b);
    solids.push_back(&prison.door);
  }
  if (hasAlly && ally.hasCover) solids.push_back(&ally.cover);
  for (const AllySpot& spot : ally.route) {
    if (spot.hasCover) solids.push_back(&spot.cover);
  }
  const std::size_t shared = solids.size();
  for (std::size_t i = 0; i < waves.size() && i < steps.size(); ++i) {
    // Drops the covers added for the step before. With 10 shared solids and steps of 2, 3 and 1
    // covers, step 0 tests 10 + 3 + 1 = 14 boxes and step 1 tests 10 + 2 + 1 = 13.
    solids.resize(shared);
    // The other steps' covers stand in the way; his own the player looks over.
    for (std::size_t s = 0; s < steps.size(); ++s) {
      if (s == i) continue;
      for (const LevelBox& b : steps[s].cover) solids.push_back(&b);
    }
    // Eye and head heights come from the level table and are added to the marker's and the
    // soldier's positions, so changing them there can make a level that used to load fail.
    const glm::vec3 eye = steps[i].marker.position + glm::vec3(0.f, table.body().eye, 0.f);
    for (std::size_t j = 0; j < waves[i].size(); ++j) {
      const Enemy& e = waves[i][j];
      if (!ducks(e)) continue;
      const glm::vec3 head = e.pose.position + glm::vec3(0.f, table.body().head, 0.f);
      if (!clearBetween(eye, head, solids)) {
        throw DataError(origin,
                        "waves[" + std::to_string(i) + "][" + std::to_string(j) + "].position",
                        "ducks behind his cover but, up, is not in sight of steps[" +
                            std::to_string(i) + "].marker");
      }
    }
  }
}

}  // namespace cp
