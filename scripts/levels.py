#!/usr/bin/env python3
"""Writes data/arenas/*.json and data/levels/levelNN.json from the design below.

The JSON files are the game's data and are committed; this script is how they were made, so a
designer changes a level here and runs it again:

    python3 scripts/levels.py            # writes into data/
    python3 scripts/levels.py --check    # fails if data/ differs from what it would write

Each level is laid out from a few parameters (its arena and variant, how many covers, how long
the runs are, which way the covers turn, the waves by enemy kind) and its own seeded random
draw, so no two levels share a path. Every enemy is placed where the player can see it from the
cover of its wave, and no marker, cover or enemy stands inside a building.

What the game and this script share is read from the level table, data/levels/table.json: each
level's kind and time budget, the kinds of enemy, and the body measures the sight checks use.
The draws come from a generator of the script's own (Draw below), so a newer Python lays out
the same levels.
"""

import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

with open(os.path.join(DATA, "levels", "table.json")) as table_file:
    TABLE = json.load(table_file)
LEVELS = len(TABLE["levels"])
RIFLEMAN, SNIPER, RUSHER = (k["kind"] for k in TABLE["enemyKinds"])
BODY = TABLE["body"]
EYE = BODY["eye"]    # the player's eye over the marker
HEAD = BODY["head"]  # an enemy's head over its feet, standing
ALLY_CHEST = 1.15  # where the soldiers aim at the partner
VIEW_FIRST = 28    # degrees either side of the player's view where the first wave stands
VIEW_LATER = 34    # and where at least half of every later wave does
RUN_FIRST = 20     # degrees the first run may bend off straight ahead
RUN_LATER = 42     # and any later one
COVER_H = 1.2    # the player's cover boxes, and the rushers'
# A soldier who fights from cover ducks behind it: his head's centre comes down to DUCKED over
# his feet (the game keeps that share of its height), so a cover no higher than the player's,
# close in front of him on the line to the player's cover, hides him; up, his head and chest
# show.
HEAD_R = BODY["headRadius"]
DUCKED = (BODY["height"] - HEAD_R) * BODY["duckKeeps"]
DUCK_COVER_H = 1.1
DUCK_COVER_GAP = 0.85
ROOF = 6.0       # the sniper's rooftop and hill


def kind_of(n):
    """Level n's kind, as the table gives it."""
    return TABLE["levels"][n - 1]["kind"]


class Draw:
    """The levels' random draws: the Mersenne Twister (MT19937) seeded from an integer, and the
    few draws the layout makes of it, each written out here. Python's own random module makes
    the same draws today, but does not promise to keep them from one version to the next; a
    level that moved with an upgrade would need its bot runs measured again."""

    N, M = 624, 397

    def __init__(self, seed):
        key = []
        seed = abs(seed)
        while True:
            key.append(seed & 0xFFFFFFFF)
            seed >>= 32
            if not seed:
                break
        mt = [0] * self.N
        mt[0] = 19650218
        for i in range(1, self.N):
            mt[i] = (1812433253 * (mt[i - 1] ^ (mt[i - 1] >> 30)) + i) & 0xFFFFFFFF
        i, j = 1, 0
        for _ in range(max(self.N, len(key))):
            mt[i] = ((mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525)) + key[j] + j) & 0xFFFFFFFF
            i, j = i + 1, j + 1
            if i >= self.N:
                mt[0], i = mt[self.N - 1], 1
            if j >= len(key):
                j = 0
        for _ in range(self.N - 1):
            mt[i] = ((mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941)) - i) & 0xFFFFFFFF
            i += 1
            if i >= self.N:
                mt[0], i = mt[self.N - 1], 1
        mt[0] = 0x80000000
        self.mt, self.index = mt, self.N

    def _twist(self):
        mt, n, m = self.mt, self.N, self.M
        for k in range(n):
            y = (mt[k] & 0x80000000) | (mt[(k + 1) % n] & 0x7FFFFFFF)
            mt[k] = mt[(k + m) % n] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
        self.index = 0

    def word(self):
        """The next 32 random bits."""
        if self.index >= self.N:
            self._twist()
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)

    def random(self):
        """A float in [0, 1) with 53 random bits."""
        a, b = self.word() >> 5, self.word() >> 6
        return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0)

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def below(self, n):
        """An integer in [0, n): the top bits of a word, drawn again until they fall below n."""
        k = n.bit_length()
        assert 0 < k <= 32
        r = self.word() >> (32 - k)
        while r >= n:
            r = self.word() >> (32 - k)
        return r

    def randint(self, a, b):
        return a + self.below(b - a + 1)

    def choice(self, seq):
        return seq[self.below(len(seq))]

    def shuffle(self, x):
        for i in reversed(range(1, len(x))):
            j = self.below(i + 1)
            x[i], x[j] = x[j], x[i]


def box(cx, cy, cz, sx, sy, sz):
    return {"center": [r(cx), r(cy), r(cz)], "size": [r(sx), r(sy), r(sz)]}


def r(v):
    v = round(float(v), 2)
    return int(v) if v == int(v) else v


def floor(x0, z0, x1, z1, y=0.0):
    return {"min": [r(x0), r(z0)], "max": [r(x1), r(z1)], "y": r(y)}


def walls(x0, z0, x1, z1, h=4.0):
    """A wall round the rectangle, just outside it."""
    w = 2.0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return [box(x0 - w / 2, h / 2, cz, w, h, z1 - z0 + 2 * w),
            box(x1 + w / 2, h / 2, cz, w, h, z1 - z0 + 2 * w),
            box(cx, h / 2, z0 - w / 2, x1 - x0 + 2 * w, h, w),
            box(cx, h / 2, z1 + w / 2, x1 - x0 + 2 * w, h, w)]


def tower(x, z, size, h):
    """A solid platform an enemy stands on, and the floor on its top that says so."""
    return box(x, h / 2, z, size, h, size), floor(x - size / 2, z - size / 2, x + size / 2,
                                                  z + size / 2, h)


# ---------------------------------------------------------------------------------- arenas
#
# Every arena fits within x -46..46 (levels stand 100 apart) and runs along +z from the start.
# Each variant is a whole layout: floors, buildings and crates, platforms for the elevated
# enemies, and the lanes where the player's covers may go (x ranges by z band).


def street(variant):
    if variant == 1:  # a straight boulevard between terraces, with balconies
        floors = [floor(-14, -15, 14, 190)]
        blocks = walls(-14, -15, 14, 190)
        for z in range(10, 190, 34):
            blocks.append(box(-12.5, 1.5, z, 3, 3, 5))   # kiosks and parked vans
            blocks.append(box(12.5, 1.5, z + 17, 3, 3, 5))
        towers = []
        for i, z in enumerate(range(30, 190, 28)):
            x = -11 if i % 2 else 11
            b, f = tower(x, z, 5, 3.5)
            blocks.append(b)
            floors.append(f)
            towers.append((x, 3.5, z))
        lanes = [(-9, 9)]
    else:  # a street that opens on a market crossing half-way and narrows again
        floors = [floor(-12, -15, 12, 60), floor(-40, 60, 40, 110), floor(-12, 110, 12, 190)]
        blocks = [box(-13, 2, 22.5, 2, 4, 79), box(13, 2, 22.5, 2, 4, 79),
                  box(-26, 2, 59, 28, 4, 2), box(26, 2, 59, 28, 4, 2),
                  box(-41, 2, 85, 2, 4, 52), box(41, 2, 85, 2, 4, 52),
                  box(-26, 2, 111, 28, 4, 2), box(26, 2, 111, 28, 4, 2),
                  box(-13, 2, 150.5, 2, 4, 79), box(13, 2, 150.5, 2, 4, 79),
                  box(0, 2, -16, 28, 4, 2), box(0, 2, 191, 28, 4, 2),
                  box(-24, 1.2, 78, 6, 2.4, 3), box(24, 1.2, 94, 6, 2.4, 3),  # market stalls
                  box(0, 1.5, 85, 4, 3, 4)]  # the fountain
        towers = []
        for x, z, h in [(-33, 70, 4), (33, 100, 4), (-9, 130, 3), (9, 40, 3), (-9, 165, 3),
                        (9, 150, 3)]:
            b, f = tower(x, z, 5, h)
            blocks.append(b)
            floors.append(f)
            towers.append((x, h, z))
        lanes = [(-8, 8)]
    return floors, blocks, towers, lanes


def prison(variant):
    if variant == 1:  # cells along the east wall, guard towers at the corners
        floors = [floor(-44, -15, 44, 130)]
        blocks = walls(-44, -15, 44, 130)
        blocks += [box(-20, 1.5, 40, 10, 3, 6), box(-6, 1.5, 75, 12, 3, 5),
                   box(-25, 1.5, 100, 8, 3, 8)]  # guard house, mess hall, laundry
        # The gatehouse inside the south wall, the prison bus parked by it, and the low walls
        # of the exercise yard by the west towers.
        blocks += [box(32, 2, -7, 8, 4, 6), box(12, 1.5, 12, 3, 3, 9),
                   box(-30, 1, 64, 0.6, 2, 16), box(-36, 1, 115, 8, 2, 0.6)]
        cells = (36.0, 40.0)  # x, z of the cell block's middle
        towers = []
        for x, z in [(-38, 30), (-38, 90), (10, 120), (-15, 60)]:
            b, f = tower(x, z, 4, 5)
            blocks.append(b)
            floors.append(f)
            towers.append((x, 5, z))
        lanes = [(-30, 20)]
    else:  # cells in the west wing, a watch house in the middle of the yard
        floors = [floor(-44, -15, 44, 140)]
        blocks = walls(-44, -15, 44, 140)
        blocks += [box(4, 2, 55, 8, 4, 8), box(25, 1.5, 90, 10, 3, 5), box(-8, 1.5, 110, 6, 3, 6)]
        # The gatehouse, the workshop by the west wing, a supply truck and the yard's fence.
        blocks += [box(-32, 2, -7, 8, 4, 6), box(-26, 1.5, 30, 10, 3, 6),
                   box(22, 1.5, 18, 3, 3, 8), box(16, 1, 130, 16, 2, 0.6)]
        cells = (-36.0, 70.0)
        towers = []
        for x, z in [(38, 25), (38, 110), (4, 55), (-20, 130)]:
            if (x, z) == (4, 55):
                floors.append(floor(0, 51, 8, 59, 4))  # the watch house's flat roof
                towers.append((4, 4, 56.5))
                continue
            b, f = tower(x, z, 4, 5)
            blocks.append(b)
            floors.append(f)
            towers.append((x, 5, z))
        lanes = [(-22, 30)]
    return floors, blocks, towers, lanes, cells


def overwatch(variant):
    if variant == 1:  # a long roof on the west side of the street
        roof = (-14, -8)
        floors = [floor(-14, -15, 14, 170), floor(-14, -15, -8, 120, ROOF)]
        blocks = walls(-14, -15, 14, 170) + [box(-11, ROOF / 2, 52.5, 6, ROOF, 135)]
        xs = [9.5, 11]
    else:  # the roof across the street, and the street turns under it
        roof = (8, 14)
        floors = [floor(-14, -15, 14, 170), floor(8, -15, 14, 110, ROOF)]
        blocks = walls(-14, -15, 14, 170) + [box(11, ROOF / 2, 47.5, 6, ROOF, 125)]
        xs = [-9.5, -11]
    towers = []
    for i, z in enumerate(range(40, 170, 26)):
        x = xs[i % 2]
        b, f = tower(x, z, 5, 4)
        blocks.append(b)
        floors.append(f)
        towers.append((x, 4, z))
    blocks += [box(0, 1, 70, 3, 2, 6), box(-3, 1, 120, 3, 2, 6)]  # burnt-out cars
    return floors, blocks, towers, roof


def yard(variant):
    if variant == 1:  # a container yard, entered from the south gate
        floors = [floor(-40, -15, 40, 150)]
        blocks = walls(-40, -15, 40, 150)
        for x, z, sx, sz in [(-25, 20, 12, 3), (22, 35, 3, 12), (-8, 55, 12, 3), (28, 75, 12, 3),
                             (-28, 90, 3, 12), (5, 105, 12, 3), (-18, 125, 12, 3), (25, 130, 3, 12)]:
            blocks.append(box(x, 1.3, z, sx, 2.6, sz))  # containers
        towers = []
        for x, z in [(34, 50), (-34, 60), (34, 110), (-34, 120), (0, 140)]:
            b, f = tower(x, z, 4, 6)  # gantries and stacks
            blocks.append(b)
            floors.append(f)
            towers.append((x, 6, z))
        lanes = [(-30, 30)]
    else:  # a warehouse hall with doorways on both long sides
        floors = [floor(-40, -15, 40, 150)]
        blocks = walls(-40, -15, 40, 150)
        for z0, z1 in [(20, 60), (80, 125)]:  # the hall's two halves, split by a loading lane
            blocks.append(box(-18, 2, (z0 + z1) / 2, 1, 4, z1 - z0))
            blocks.append(box(18, 2, (z0 + z1) / 2, 1, 4, z1 - z0))
        for x, z in [(-8, 40), (8, 100), (-6, 115)]:
            blocks.append(box(x, 1, z, 4, 2, 2))  # pallets
        towers = []
        for x, z in [(-30, 45), (30, 70), (-30, 105), (30, 135), (0, 70)]:
            b, f = tower(x, z, 4, 5)
            blocks.append(b)
            floors.append(f)
            towers.append((x, 5, z))
        lanes = [(-14, 14)]
    return floors, blocks, towers, lanes


def town(variant):
    if variant == 1:  # a market square with houses round it
        floors = [floor(-40, -15, 40, 150)]
        blocks = walls(-40, -15, 40, 150)
        houses = [(-30, 25, 12, 10), (30, 30, 12, 10), (-30, 70, 10, 12), (30, 95, 12, 10),
                  (-28, 120, 12, 10), (8, 135, 10, 8)]
        # The square's market stalls and its fountain.
        blocks += [box(-8, 1.2, 58, 4, 2.4, 3), box(10, 1.2, 78, 4, 2.4, 3),
                   box(-2, 1, 102, 3, 2, 3)]
        cells = (30.0, 60.0)
        lanes = [(-20, 18)]
    else:  # narrow lanes between blocks of houses
        floors = [floor(-40, -15, 40, 150)]
        blocks = walls(-40, -15, 40, 150)
        houses = [(-26, 30, 16, 14), (24, 25, 18, 10), (-24, 80, 18, 16), (26, 75, 14, 16),
                  (-22, 125, 18, 12), (26, 130, 14, 12)]
        cells = (-30.0, 55.0)
        lanes = [(-12, 12)]
    towers = []
    for x, z, sx, sz in houses:
        blocks.append(box(x, 2.5, z, sx, 5, sz))
        floors.append(floor(x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2, 5))  # flat roofs
        towers.append((x + (sx / 2 - 1 if x < 0 else -(sx / 2 - 1)), 5, z - sz / 2 + 1))
    return floors, blocks, towers, lanes, cells


def valley(variant):
    if variant == 1:  # a valley: the sniper on a hill, the far slopes held by the enemy
        hill = (-40, -30)
        floors = [floor(-40, -15, 40, 220), floor(-40, -15, -30, 140, ROOF)]
        blocks = walls(-40, -15, 40, 220) + [box(-35, ROOF / 2, 62.5, 10, ROOF, 155)]
        ridges = [(10, 90, 20, 3), (-5, 150, 16, 3), (25, 180, 14, 3)]
        # Boulders on the valley floor, a farmhouse and its field wall.
        rocks = [(2, 38, 4, 3, 2), (28, 50, 5, 4, 2.4), (-12, 122, 4, 4, 2), (32, 118, 3, 5, 2),
                 (22, 26, 8, 6, 5), (-16, 72, 12, 0.8, 1.6)]
    else:  # a port: a crane's deck over the quay, container stacks across the water's edge
        hill = (30, 40)
        floors = [floor(-40, -15, 40, 220), floor(30, -15, 40, 140, ROOF)]
        blocks = walls(-40, -15, 40, 220) + [box(35, ROOF / 2, 62.5, 10, ROOF, 155)]
        ridges = [(-10, 80, 18, 3), (5, 140, 20, 3), (-25, 185, 14, 3)]
        # Container stacks along the quay, a harbour office and a fuel tank.
        rocks = [(-26, 40, 12, 3, 2.6), (12, 58, 3, 12, 2.6), (-4, 112, 12, 3, 5.2),
                 (-30, 150, 6, 6, 5), (20, 188, 4, 4, 4)]
    towers = []
    for x, z, sx, sz in ridges:
        blocks.append(box(x, 1.5, z, sx, 3, sz))
    for x, z, sx, sz, h in rocks:
        blocks.append(box(x, h / 2, z, sx, h, sz))
    for x, z in ([(15, 70), (-20, 110), (20, 130), (-10, 170), (10, 200)] if variant == 1 else
                 [(-20, 60), (10, 100), (-15, 130), (20, 160), (-5, 205)]):
        b, f = tower(x, z, 5, 5)
        blocks.append(b)
        floors.append(f)
        towers.append((x, 5, z))
    return floors, blocks, towers, hill


# Each place has its colours and its own sky (overhead, and at the horizon where the distance's
# haze fades to), so the six read as different places at a glance.
LOOKS = {
    "street": {"floor": [0.34, 0.34, 0.36], "wall": [0.62, 0.55, 0.48], "cover": [0.4, 0.42, 0.45],
               "skyTop": [0.3, 0.5, 0.8], "skyHorizon": [0.76, 0.83, 0.9]},  # a clear morning
    "prison": {"floor": [0.45, 0.42, 0.36], "wall": [0.5, 0.5, 0.52], "cover": [0.35, 0.35, 0.3],
               "skyTop": [0.42, 0.44, 0.48], "skyHorizon": [0.68, 0.69, 0.7]},  # overcast grey
    "overwatch": {"floor": [0.3, 0.3, 0.33], "wall": [0.55, 0.45, 0.4], "cover": [0.45, 0.38, 0.28],
                  "skyTop": [0.3, 0.25, 0.3], "skyHorizon": [0.74, 0.52, 0.42]},  # smoke at evening
    "yard": {"floor": [0.38, 0.36, 0.3], "wall": [0.6, 0.35, 0.2], "cover": [0.3, 0.4, 0.5],
             "skyTop": [0.36, 0.46, 0.62], "skyHorizon": [0.86, 0.8, 0.64]},  # dusty haze
    "town": {"floor": [0.5, 0.46, 0.38], "wall": [0.75, 0.68, 0.55], "cover": [0.5, 0.36, 0.25],
             "skyTop": [0.28, 0.5, 0.86], "skyHorizon": [0.96, 0.84, 0.62]},  # a warm afternoon
    "valley": {"floor": [0.35, 0.45, 0.28], "wall": [0.5, 0.47, 0.42], "cover": [0.42, 0.4, 0.3],
               "skyTop": [0.14, 0.44, 0.9], "skyHorizon": [0.8, 0.9, 0.98]},  # bright and high
}

# What each place is built of: its ground, its buildings and its covers (the game draws each
# with a texture it makes at start).
SURFACES = {
    "street": ("concrete", "brick", "metal"),
    "prison": ("concrete", "concrete", "metal"),
    "overwatch": ("concrete", "brick", "wood"),
    "yard": ("sand", "corrugatedIron", "metal"),
    "town": ("sand", "brick", "wood"),
    "valley": ("grass", "concrete", "wood"),
    ("valley", 2): ("concrete", "corrugatedIron", "metal"),
}


def with_surfaces(look, key):
    floor, wall, cover = SURFACES[key]
    return dict(look, floorSurface=floor, wallSurface=wall, coverSurface=cover)


ARENA_OF_KIND = {"a": "street", "b": "prison", "c": "overwatch", "d": "yard", "e": "town",
                 "f": "valley"}


def arena_layout(name, variant):
    if name == "street":
        floors, blocks, towers, lanes = street(variant)
        return dict(floors=floors, blocks=blocks, towers=towers, lanes=lanes)
    if name == "prison":
        floors, blocks, towers, lanes, cells = prison(variant)
        return dict(floors=floors, blocks=blocks, towers=towers, lanes=lanes, cells=cells)
    if name == "overwatch":
        floors, blocks, towers, roof = overwatch(variant)
        return dict(floors=floors, blocks=blocks, towers=towers, lanes=[roof], roof=roof)
    if name == "yard":
        floors, blocks, towers, lanes = yard(variant)
        return dict(floors=floors, blocks=blocks, towers=towers, lanes=lanes)
    if name == "town":
        floors, blocks, towers, lanes, cells = town(variant)
        return dict(floors=floors, blocks=blocks, towers=towers, lanes=lanes, cells=cells)
    floors, blocks, towers, hill = valley(variant)
    return dict(floors=floors, blocks=blocks, towers=towers, lanes=[hill], roof=hill)


# A variant that is another place than the arena's first gets its own colours.
VARIANT_LOOKS = {
    # The port: concrete quay, rust-red container stacks and crane, blue-grey crates.
    ("valley", 2): {"floor": [0.42, 0.43, 0.45], "wall": [0.58, 0.3, 0.2],
                    "cover": [0.3, 0.4, 0.55],
                    "skyTop": [0.2, 0.2, 0.42], "skyHorizon": [0.98, 0.58, 0.4]},  # dusk
}


def platform_blocks(layout):
    """The blocks drawn as raised platforms (a deck, legs and a railing): the towers the elevated
    enemies stand on and the sniper's rooftop or hill; buildings and crates stay plain."""
    out = []
    for i, b in enumerate(layout["blocks"]):
        (cx, cy, cz), (sx, sy, sz) = b["center"], b["size"]
        top = cy + sy / 2
        tower = any(abs(cx - x) < 0.01 and abs(cz - z) < 0.01 and abs(top - h) < 0.01
                    for x, h, z in layout["towers"])
        roof = layout.get("roof")
        rooftop = roof is not None and abs(top - ROOF) < 0.01 and \
            abs(cx - sx / 2 - roof[0]) < 0.01 and abs(cx + sx / 2 - roof[1]) < 0.01
        if tower or rooftop:
            out.append(i)
    return out


def arena_json(name):
    def variant(v):
        layout = arena_layout(name, v)
        out = {"floors": layout["floors"], "blocks": layout["blocks"],
               "platforms": platform_blocks(layout)}
        if (name, v) in VARIANT_LOOKS:
            out["look"] = with_surfaces(VARIANT_LOOKS[(name, v)], (name, v))
        return out
    return {"name": name, "look": with_surfaces(LOOKS[name], name),
            "variants": [variant(v) for v in (1, 2)]}


# ---------------------------------------------------------------------------------- geometry


def inside(b, p, pad=0.0):
    c, s = b["center"], b["size"]
    return all(abs(p[i] - c[i]) < s[i] / 2 + pad for i in range(3))


def overlaps(a, b, pad=0.0):
    return all(abs(a["center"][i] - b["center"][i]) < (a["size"][i] + b["size"][i]) / 2 + pad
               for i in range(3))


def seg_hits(b, p0, p1):
    """Whether the segment p0-p1 passes through box b (slab test)."""
    t0, t1 = 0.0, 1.0
    for i in range(3):
        lo = b["center"][i] - b["size"][i] / 2
        hi = b["center"][i] + b["size"][i] / 2
        d = p1[i] - p0[i]
        if abs(d) < 1e-9:
            if p0[i] < lo or p0[i] > hi:
                return False
            continue
        a, c = (lo - p0[i]) / d, (hi - p0[i]) / d
        if a > c:
            a, c = c, a
        t0, t1 = max(t0, a), min(t1, c)
        if t0 > t1:
            return False
    return True


def on_floor(floors, p):
    return any(f["min"][0] <= p[0] <= f["max"][0] and f["min"][1] <= p[2] <= f["max"][1]
               and abs(p[1] - f["y"]) <= 0.5 for f in floors)


# ---------------------------------------------------------------------------------- the curve
#
# Steps and wave sizes rise with the level; so do the enemies' health, accuracy and rate, and
# the share of snipers and rushers. Distances grow too: later fights are at longer range.

STEPS = [2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6]


def stats(n):
    t = (n - 1) / 29.0
    kind = kind_of(n)
    # Health stays where a person's aim can keep up: a level-1 soldier drops to one or two body
    # hits of the starter gun, a level-30 one to about six of the gun a campaign has bought by
    # then. The difficulty comes from what a player feels under fire instead: enemies that hit
    # harder, more often and more surely, in bigger waves with more snipers and rushers.
    # From the rooftop the street is far: there the soldiers reach further.
    reach = 1.6 if kind in "cf" else 1.0
    # Measured with the bot (coverpoint levels report): the sniper's scope and the partner's
    # rifle make short work of the street, so there the soldiers are a little tougher; the
    # cramped yards and town lanes put the player close to many guns, so there they hit softer.
    tough = {"a": 1.0, "b": 1.0, "c": 1.1, "d": 1.0, "e": 1.0, "f": 1.05}[kind]
    hard = {"a": 1.0, "b": 1.0, "c": 1.0, "d": 0.8, "e": 0.9, "f": 1.0}[kind]
    grow = t ** 1.6
    # Up for a moment, a soldier has to make his shot count: the late ones hit hard.
    hard *= 1 + LATE_DAMAGE[kind] * grow
    rifleman = {"health": (40 + 300 * grow) * tough, "damage": (1.6 + 5.4 * t) * hard,
                "accuracy": 0.22 + 0.33 * t, "fireInterval": 1.8 - 1.1 * t,
                "range": (45 + 15 * t) * reach}
    sniper = {"health": (60 + 220 * grow) * tough, "damage": (5 + 17 * t) * hard,
              "accuracy": 0.3 + 0.3 * t, "fireInterval": 4.5 - 2.0 * t, "range": 130}
    rusher = {"health": (35 + 190 * grow) * tough, "damage": (1.2 + 4.6 * t) * hard,
              "accuracy": 0.3 + 0.3 * t, "fireInterval": 1.0 - 0.45 * t, "range": 40 * reach}
    if n > 1:
        # The rifleman is the measure of a level's enemies: never weaker than the level before.
        before = stats(n - 1)[RIFLEMAN]
        rifleman["health"] = max(rifleman["health"], before["health"])
        rifleman["accuracy"] = max(rifleman["accuracy"], before["accuracy"])
        rifleman["fireInterval"] = min(rifleman["fireInterval"], before["fireInterval"])
    if n == 1:
        # The first level's soldiers stand in the open: a new player learns to aim first.
        return {k: {f: r(v) for f, v in s.items()} for k, s in
                ((RIFLEMAN, rifleman), (SNIPER, sniper), (RUSHER, rusher))}
    # The last levels' riflemen are quick on the trigger: up for a moment, they fire before a
    # player who waits for the head has lined it up.
    rifleman.update(exposeTime=2.6 - 1.2 * t, hideTime=3 + 4 * t,
                    aimTime=1.1 - 0.75 * t - 0.12 * grow)
    sniper.update(exposeTime=3.2, hideTime=6 + 4 * t, aimTime=2.0)
    return {k: {f: r(v) for f, v in s.items()} for k, s in
            ((RIFLEMAN, rifleman), (SNIPER, sniper), (RUSHER, rusher))}


# How much harder a late soldier's shot lands than an early one's, by kind, and how long a
# wave's soldiers wait between turns (a multiple of the common pause). Measured with the bot
# (coverpoint levels report, and its campaigns on other seeds) and the steady shot of the
# winnable-level test: on the street and yard levels the player must keep half his health, on
# the rooftop levels the partner must keep half of his, so there the hits stay survivable; the
# longer pauses of the yard, rescue and valley levels make their last fights a wait.
LATE_DAMAGE = {"a": 3.0, "b": 4, "c": 6, "d": 3, "e": 6, "f": 2.5}
PAUSE = {"a": 1.0, "b": 1.25, "c": 1.6, "d": 1.5, "e": 1.3, "f": 1.8}


def squad(n):
    """How the ducking soldiers of a wave take turns: two up at once, and a pause from one
    ducking to the next rising that grows with the levels."""
    t = (n - 1) / 29.0
    kind = kind_of(n)
    return {"upAtOnce": 2, "pause": r((1.5 + 5.5 * t) * PAUSE[kind])}


def wave_plan(n, rng, steps):
    """The kinds of each wave: more, and more varied, as the levels rise."""
    kind = kind_of(n)
    tier = (n - 1) // 6
    waves = []
    for k in range(steps):
        size = min(6, 2 + (2 * tier + k + (1 if kind in "df" else 0)) // 2 + rng.randint(0, 1))
        size = max(2, size)
        plan = []
        for i in range(size):
            roll = rng.random()
            if kind in "cf" and roll < 0.25 + 0.1 * tier:
                plan.append(SNIPER)
            elif tier >= 1 and roll > 0.85 - 0.05 * tier and kind not in "cf":
                plan.append(RUSHER)
            elif tier >= 2 and roll < 0.12 + 0.03 * tier:
                plan.append(SNIPER)
            else:
                plan.append(RIFLEMAN)
        waves.append(plan)
    return waves


# ---------------------------------------------------------------------------------- one level


class LayoutError(Exception):
    pass


class Layout:
    def __init__(self, n, attempt=0):
        self.n = n
        self.kind = kind_of(n)
        self.arena = ARENA_OF_KIND[self.kind]
        # The first two levels of a kind take variant 1 and 2, then they alternate.
        self.variant = 1 + ((n - 1) // 6) % 2
        self.geo = arena_layout(self.arena, self.variant)
        self.rng = Draw(7919 * n + 17 + 104729 * attempt)
        self.solids = list(self.geo["blocks"])
        self.people = []  # everyone placed so far: no later cover may land on them
        self.keepout = []  # ground no enemy stands on or runs to: the prison cell
        self.headings = []  # per cover, the way the player looks on arriving there

    def free(self, p, pad=0.6):
        return on_floor(self.geo["floors"], p) and not any(
            inside(b, (p[0], p[1] + 0.9, p[2]), pad) for b in self.solids + self.keepout)

    def visible(self, eye, target, ignore=(), extra=()):
        return not any(seg_hits(b, eye, target) for b in list(self.solids) + list(extra)
                       if b not in ignore)

    @staticmethod
    def viewpoints(marker, target):
        """The player's eye over his cover, and the follow camera behind his shoulder turned
        towards the point: each with whether his own cover stands in its way."""
        mx, my, mz = marker[0], marker[1], marker[2]
        views = [((mx, my + EYE, mz), False)]
        pivot = (mx, my + 1.6, mz)
        d = [target[i] - pivot[i] for i in range(3)]
        length = math.sqrt(sum(v * v for v in d)) or 1.0
        v = [x / length for x in d]
        flat = math.hypot(v[0], v[2]) or 1.0
        right = (v[2] / flat, 0.0, -v[0] / flat)
        for back in (2.6, 1.3):
            views.append((tuple(pivot[i] - v[i] * back + right[i] * 0.55 for i in range(3)), True))
        return views

    def seen_from(self, marker, target, extra=()):
        """Whether the player at this cover sees the point: from his eye over his own cover, and
        from the follow camera behind his shoulder turned towards it (its cover included)."""
        return all(self.visible(at, target, () if own else (marker[4],), extra)
                   for at, own in self.viewpoints(marker, target))

    def hidden_from(self, marker, target, extra=()):
        """Whether none of the player's views reaches the point."""
        return not any(self.visible(at, target, () if own else (marker[4],), extra)
                       for at, own in self.viewpoints(marker, target))

    def duck_cover(self, p, marker, height, gap=DUCK_COVER_GAP):
        """The cover a soldier ducks behind: close in front of him on the line to the player."""
        ux, uz = marker[0] - p[0], marker[2] - p[2]
        n = math.hypot(ux, uz) or 1.0
        ux, uz = ux / n, uz / n
        # Its near face stands `gap` less half its thickness from him across its thin side,
        # whichever way the line runs: the mesh keeps that much room round a block.
        if abs(ux) >= abs(uz):
            t = gap / abs(ux)
            wide = (0.5, 1.8)
        else:
            t = gap / abs(uz)
            wide = (1.8, 0.5)
        cx, cz = p[0] + ux * t, p[2] + uz * t
        return box(cx, p[1] + height / 2, cz, wide[0], height, wide[1]), (ux, uz)

    def ducks_well(self, marker, p, cover, toward):
        """Up, his head is in the player's sight; down behind the cover, none of it is."""
        if not self.seen_from(marker, (p[0], p[1] + HEAD, p[2]), (cover,)):
            return False
        ux, uz = toward
        for q in ((p[0], p[1] + DUCKED, p[2]), (p[0], p[1] + DUCKED + HEAD_R + 0.03, p[2]),
                  (p[0] + ux * HEAD_R, p[1] + DUCKED, p[2] + uz * HEAD_R),
                  (p[0] + ux * 0.3, p[1] + 0.7, p[2] + uz * 0.3)):
            if not self.hidden_from(marker, q, (cover,)):
                return False
        return True

    def build(self):
        n, kind, rng = self.n, self.kind, self.rng
        steps = STEPS[n - 1]
        elevated = kind in "cf"
        lane = self.geo["lanes"][0]
        y = ROOF if elevated else 0.0
        tier = (n - 1) // 6

        start_x = rng.uniform(lane[0] + 1, lane[1] - 1)
        if elevated:
            # From the far side of the roof or hill, so the first run goes out towards its edge
            # and the view it leaves the player with takes in the ground below.
            west = abs(lane[0]) > abs(lane[1])
            start_x = (lane[0] + 0.8 if west else lane[1] - 0.8) + rng.uniform(0, 0.5) * (
                1 if west else -1)
        start = [start_x, y, -10.0 + rng.uniform(-3, 3)]
        if not self.free(start):
            start = [sum(lane) / 2, y, -10.0]
        # Runs get longer with the levels; some legs are short dashes, some long sprints.
        markers = []
        x, z = start[0], start[2]
        # The far end must keep room for the last wave ahead of the last cover.
        zmax = max(f["max"][1] for f in self.geo["floors"] if f["y"] == y) - 45
        for k in range(steps):
            for attempt in range(201):
                if attempt == 200:
                    raise LayoutError(f"level {n}: no place for cover {k}")
                run = rng.uniform(10, 18) if elevated else rng.uniform(14 + 2 * tier, 24 + 4 * tier)
                if not elevated and rng.random() < 0.25:
                    run *= 0.55
                run = max(7, min(run, (zmax - z) / (steps - k)))
                nz = z + run
                # A run bends off the way ahead at most so far (the first one hardly at all),
                # so the player comes out of it facing his cover and the wave behind it.
                reach = math.tan(math.radians(RUN_FIRST if k == 0 else RUN_LATER)) * run
                nx = rng.uniform(max(lane[0] + 1.5, x - reach), min(lane[1] - 1.5, x + reach))
                if elevated:
                    # At the roof's edge over the street, so the street below is in sight.
                    west = abs(lane[0]) > abs(lane[1])
                    nx = (lane[1] - 1.3 if west else lane[0] + 1.3) + rng.uniform(-0.2, 0.2)
                facing = 0
                if kind in "de" and k > 0 and rng.random() < 0.45:
                    facing = 90 if nx < 0 else -90  # turn to a flank
                cover = self.cover_for(nx, y, nz, facing)
                if elevated:
                    # The parapet is set off towards the roof's far side, so the ground below
                    # lies open beside it: from up here that is where the fight is.
                    away = -1 if west else 1
                    cover = box(nx + away * 0.8, y + COVER_H / 2, nz + 1.1, 2.4, COVER_H, 0.6)
                if self.free([nx, y, nz]) and not any(overlaps(cover, b, -0.05) for b in self.solids):
                    break
            markers.append((nx, y, nz, facing, cover))
            # The camera comes out of a run looking the way it ran: that is the view a wave
            # must first be seen in.
            hx, hz = nx - x, nz - z
            length = math.hypot(hx, hz) or 1.0
            self.headings.append((hx / length, hz / length))
            self.people.append((nx, y, nz))
            self.solids.append(cover)
            x, z = nx, nz

        # The cells and the partner's spots first: the enemies keep clear of them.
        extra = {}
        spots = [None] * steps
        if kind in "be":
            extra["prison"] = self.prison(markers)
        if kind == "c":
            extra["ally"] = self.ally_route(markers)
            spots = [s["position"] for s in extra["ally"]["route"]]
        elif kind == "f":
            extra["ally"] = self.ally(markers)
        plan = wave_plan(n, rng, steps)
        waves = [self.place_wave(k, markers[k], plan[k], tier, spots[k]) for k in range(steps)]
        doc = {"level": n, "kind": kind, "timeBudget": TABLE["levels"][n - 1]["timeBudget"], "arena": self.arena,
               "variant": self.variant, "enemies": self.used_stats(waves),
               "squad": squad(n),
               "start": {"position": [r(v) for v in start], "yaw": 0},
               "steps": [{"marker": {"position": [r(m[0]), r(m[1]), r(m[2])], "yaw": m[3]},
                          "cover": [m[4]]} for m in markers],
               "waves": waves}
        doc.update(extra)
        return doc

    def used_stats(self, waves):
        used = {e["kind"] for w in waves for e in w}
        return {k: v for k, v in stats(self.n).items() if k in used}

    @staticmethod
    def cover_for(x, y, z, facing):
        if facing == 0:
            return box(x, y + COVER_H / 2, z + 1.1, 2.4, COVER_H, 0.6)
        dx = 1.1 if facing == 90 else -1.1
        return box(x + dx, y + COVER_H / 2, z, 0.6, COVER_H, 2.4)

    def threatens(self, p, ally):
        """Whether a soldier at p has the partner's chest in his sight, over the partner's cover."""
        return self.visible((p[0], p[1] + EYE, p[2]), (ally[0], ally[1] + ALLY_CHEST, ally[2]))

    def in_view(self, k, marker, p, degrees):
        """Whether p lies within the given angle of the way the player looks at cover k."""
        hx, hz = self.headings[k]
        dx, dz = p[0] - marker[0], p[2] - marker[2]
        d = math.hypot(dx, dz) or 1.0
        return (dx * hx + dz * hz) / d >= math.cos(math.radians(degrees))

    def place_wave(self, k, marker, kinds, tier, ally=None):
        """The wave of a step, in the player's sight from its cover. With the partner's spot
        given, the soldiers come down the street at him rather than at the roof, most of them
        where his cover does not shield him: the player's shots are what keeps him standing."""
        mx, my, mz, facing, _ = marker
        eye = (mx, my + EYE, mz)
        forward = (0.0, 1.0) if facing == 0 else ((1.0, 0.0) if facing == 90 else (-1.0, 0.0))
        side = (forward[1], -forward[0])
        wave = []
        towers = list(self.geo["towers"])
        self.rng.shuffle(towers)
        for kind in kinds:
            placed = None
            for attempt in range(400):
                loose = attempt > 200
                on_tower = kind == SNIPER and not loose and towers
                if on_tower:
                    tx, ty, tz = towers.pop()
                    p = [tx, ty, tz]
                    if not (10 < (tz - mz) * forward[1] + (tx - mx) * forward[0] < 140):
                        continue
                else:
                    if kind == SNIPER:
                        ahead = self.rng.uniform(35, 55 + 8 * tier)
                    elif kind == RUSHER:
                        ahead = self.rng.uniform(26, 36)
                    else:
                        ahead = self.rng.uniform(13 + 2 * tier, 24 + 4 * tier)
                        if k == 0:
                            ahead *= 0.75  # the first contact is close: the level opens on it
                    across = self.rng.uniform(-14, 14)
                    if my > 0:  # from the roof: the street below, not the roof itself
                        across = self.rng.uniform(4, 30) * (1 if mx < 0 else -1)
                        if self.kind == "f" and kind == RIFLEMAN:
                            # The sniper test: out over the whole breadth of the valley or
                            # quay, and further off than the street below a roof.
                            across = self.rng.uniform(6, 50) * (1 if mx < 0 else -1)
                            ahead = self.rng.uniform(20 + 2 * tier, 36 + 5 * tier)
                    if ally is not None and kind != SNIPER:
                        # Up the street from the partner, or round his flank.
                        ahead = ally[2] - mz + self.rng.uniform(9 + tier, 20 + 3 * tier)
                        off = self.rng.uniform(-9, 9)
                        if self.rng.random() < 0.35:
                            ahead = ally[2] - mz + self.rng.uniform(3, 8)
                            off = self.rng.choice((-1, 1)) * self.rng.uniform(5, 9)
                        # side is (forward.z, -forward.x): +z forward puts side along +x.
                        across = ally[0] + off - mx
                    elif kind == RIFLEMAN and self.rng.random() < 0.3:
                        # A flanker: out to the side and not far ahead.
                        ahead = self.rng.uniform(7, 12)
                        across = self.rng.choice((-1, 1)) * self.rng.uniform(9, 16)
                    p = [mx + forward[0] * ahead + side[0] * across, 0.0,
                         mz + forward[1] * ahead + side[1] * across]
                if not self.free(p, 1.0):
                    continue
                if any(math.dist(p, e["position"]) < 2.5 for e in wave):
                    continue
                # The first wave is all in the view the player arrives with; later ones have
                # at least half of theirs there, the rest out on the flanks to be turned to.
                if k == 0 and not self.in_view(k, marker, p, VIEW_FIRST):
                    continue
                if k > 0 and not loose and sum(1 for e in wave if e.get("seen")) < (
                        len(kinds) + 1) // 2 and not self.in_view(k, marker, p, VIEW_LATER):
                    continue
                if ally is not None and kind == RIFLEMAN and not loose and (
                        sum(1 for e in wave if e.get("threat")) < (len(wave) + 2) * 2 // 3
                        and not self.threatens(p, ally)):
                    continue
                cover = None
                if kind == RUSHER:
                    # He does not stay behind it long: a crate he starts from, if any.
                    if self.rng.random() < 0.5:
                        cover = box(p[0] - forward[0] * 1.1, COVER_H / 2, p[2] - forward[1] * 1.1,
                                    1.8 if facing == 0 else 0.5, COVER_H,
                                    0.5 if facing == 0 else 1.8)
                    head = (p[0], p[1] + HEAD, p[2])
                    if not self.seen_from(marker, head) or not self.seen_from(
                            marker, (p[0], p[1] + 1.2, p[2])):
                        continue
                else:
                    # Everyone else fights ducking behind his cover (a sniper on a platform
                    # behind its parapet), rising to fire.
                    for height in ((DUCK_COVER_H, 1.3) if my > 0 or on_tower else (DUCK_COVER_H,)):
                        # On a platform's top the walkable ground is small: the parapet keeps
                        # off the middle, where he stands.
                        cover, toward = self.duck_cover(p, marker, height,
                                                        1.1 if on_tower else DUCK_COVER_GAP)
                        if self.ducks_well(marker, p, cover, toward):
                            break
                        cover = None
                    if cover is None:
                        continue
                if cover is not None and (
                        any(overlaps(cover, b, 0.8) for b in self.solids + self.keepout
                            if not (on_tower and inside(b, (p[0], p[1] - 0.5, p[2])))) or
                        any(inside(cover, (q[0], cover["center"][1], q[2]), 1.4)
                            for q in self.people)):
                    continue
                placed = (p, cover)
                break
            if placed is None:
                raise LayoutError(f"level {self.n}: no place for a {kind} of wave {k}")
            p, cover = placed
            yaw = r(math.degrees(math.atan2(mx - p[0], mz - p[2])))
            e = {"kind": kind, "position": [r(v) for v in p], "yaw": yaw}
            if ally is not None and self.threatens(p, ally):
                e["threat"] = True  # working marks, not written out
            if self.in_view(k, marker, p, VIEW_LATER):
                e["seen"] = True
            self.people.append(p)
            if cover is not None:
                e["cover"] = cover
                self.solids.append(cover)
            if kind == RUSHER:
                e["rushTo"] = self.rush_point(marker, p)
            wave.append(e)
        for e in wave:
            e.pop("threat", None)
            e.pop("seen", None)
        return wave

    def rush_point(self, marker, p):
        mx, my, mz = marker[0], 0.0, marker[2]
        for _ in range(200):
            t = self.rng.uniform(0.45, 0.65)
            q = [p[0] + (mx - p[0]) * t + self.rng.uniform(-3, 3), my,
                 p[2] + (mz - p[2]) * t + self.rng.uniform(-3, 3)]
            if self.free(q, 0.6) and self.seen_from(marker, (q[0], q[1] + HEAD, q[2])):
                return [r(v) for v in q]
        return [r(v) for v in p]

    def prison(self, markers):
        cx, cz = self.geo["cells"]
        east = cx > 0
        # A cell of three walls open towards the yard, bars across the open side, the lock on
        # the bars' yard face.
        d = -1 if east else 1  # the yard side is towards the middle of the arena
        width = 9.4
        back_x = cx - d * 4.5
        cell = [box(back_x, 1.5, cz, 0.4, 3, width),
                box(cx, 1.5, cz - width / 2, 9.4, 3, 0.4),
                box(cx, 1.5, cz + width / 2, 9.4, 3, 0.4)]
        door_x = cx + d * 4.5
        door = box(door_x, 1.5, cz, 0.2, 3, width - 0.8)
        lock = None
        for dz in (-3.5, 3.5, -2.5, 2.5, -1.5, 1.5):
            spot = [r(door_x + d * 0.3), 1.2, r(cz + dz)]
            if self.seen_from(markers[-1], spot):
                lock = spot
                break
        count = 2 + (self.n // 7) % 3
        civilians = []
        # The lock is shot from the last cover, once the last wave is in.
        if lock is None:
            raise LayoutError(f"level {self.n}: the prison lock is not seen from the last cover")
        # The prisoners keep to the part of the cell furthest from the line of the shots that
        # break the lock (those that miss fly on through the bars).
        def off_line(p):
            far = 1e9
            for m in markers:  # the lock may be shot from any cover that sees it
                sx, sz = lock[0] - m[0], lock[2] - m[2]
                far = min(far, abs((p[0] - m[0]) * sz - (p[1] - m[2]) * sx) / math.hypot(sx, sz))
            return far

        spots = sorted(((cx + dx, cz + dz) for dx in (-3, -1.8, -0.6, 0.6, 1.8, 3)
                        for dz in (-3.6, -2.4, -1.2, 0, 1.2, 2.4, 3.6)), key=off_line, reverse=True)
        chosen = []
        for p in spots:
            if all(math.dist(p, q) >= 1.3 for q in chosen):
                chosen.append(p)
            if len(chosen) == count:
                break
        for i, p in enumerate(chosen):
            pos = [r(p[0]), 0, r(p[1])]
            # Out past the end of the cell block and away from the fight.
            away = 1 if markers[-1][2] < cz else -1
            dest = [r(cx + (2.5 if east else -2.5) - (1.2 * i if east else -1.2 * i)), 0,
                    r(cz + away * (8.0 + 1.5 * i))]
            civilians.append({"position": pos, "destination": dest})
        self.solids += cell
        self.keepout.append(box(cx, 1.5, cz, 9.4, 3, width))
        # The freed prisoners' way: out of the door and round the end of the cell block. No
        # enemy and no enemy's cover stands on it.
        x0, x1 = sorted((cx - d * 4.7, door_x + d * 4.0))
        self.keepout.append(box((x0 + x1) / 2, 1.5, cz, x1 - x0, 3, 2 * 8.0 + 3 * 1.5 + 4))
        return {"cell": cell, "door": door, "lock": {"position": lock, "health": 30},
                "civiliansAtRisk": self.kind == "e", "civilians": civilians}

    def ally_route(self, markers):
        """The partner moves up the street below the roof as the waves fall: one spot per wave a
        little ahead of the sniper's cover for it, from one side of the street to the other, each
        behind a low wall of its own facing up the street."""
        roof = self.geo["roof"]
        west = abs(roof[0]) > abs(roof[1])
        tower_x = min(abs(t[0]) for t in self.geo["towers"]) - 2.5
        band = (roof[1] + 1.5, tower_x - 1.5) if west else (-(tower_x - 1.5), roof[0] - 1.5)
        mid = (band[0] + band[1]) / 2
        half = (band[1] - band[0]) / 2
        side = self.rng.choice((-1, 1))
        route = []
        last_z = markers[0][2] + 4
        for k, m in enumerate(markers):
            for attempt in range(300):
                if attempt == 299:
                    raise LayoutError(f"level {self.n}: no spot for the partner in wave {k}")
                z = max(m[2] + self.rng.uniform(10, 20), last_z + self.rng.uniform(7, 12))
                x = mid + side * self.rng.uniform(0.25, 1.0) * half
                if attempt > 150:
                    x = self.rng.uniform(*band)
                cover = box(x, COVER_H / 2, z + 1.1, 2.4, COVER_H, 0.6)
                if not self.free([x, 0.0, z], 1.0) or any(
                        overlaps(cover, b, 0.6) for b in self.solids):
                    continue
                if not self.seen_from(m, (x, HEAD, z)):
                    continue
                break
            side = -side
            last_z = z
            route.append({"position": [r(x), 0, r(z)], "yaw": 0, "cover": cover})
            self.solids.append(cover)
            self.people.append((x, 0.0, z))
        first = route[0]["position"]
        return {"position": first, "yaw": 0, **self.ally_fight(), "route": route}

    def ally_fight(self):
        # A soldier like the ones he fights, not a wall of health: he holds while the player
        # keeps the street thinned, and falls to a slow one.
        return {"health": r(220 + 6 * self.n), "damage": 12, "accuracy": 0.55,
                "accuracyAtRange": 0.25, "fireInterval": 1.25, "sight": 90}

    def ally(self, markers):
        # The partner holds a spot in the street below, ahead of the sniper's first cover.
        roof = self.geo["roof"]
        mid = -roof[0] if abs(roof[0]) > abs(roof[1]) else -roof[1]
        street_x = 0.45 * mid
        z = markers[0][2] + self.rng.uniform(15, 30)
        # Out in the open, clear of the farmhouse, the rocks and the container stacks.
        for _ in range(200):
            x = street_x + self.rng.uniform(-6, 6)
            cover = box(x, COVER_H / 2, z + 1.1, 2.4, COVER_H, 0.6)
            if self.free([x, 0.0, z], 1.0) and not any(overlaps(cover, b, 0.6)
                                                       for b in self.solids):
                street_x = x
                break
            z = markers[0][2] + self.rng.uniform(15, 30)
        ally = {"position": [r(street_x), 0, r(z)], "yaw": 0, **self.ally_fight(),
                "cover": box(street_x, COVER_H / 2, z + 1.1, 2.4, COVER_H, 0.6)}
        self.solids.append(ally["cover"])
        self.people.append(ally["position"])
        return ally


# Draws the bot or the winnable-level test's steady shot could not finish (an enemy never in a
# clean shot, a prisoner lost in the crossfire), found with `coverpoint levels report`: these
# levels start from a later draw.
REDRAWN = {17: 3, 20: 3, 23: 2, 30: 3}


def layout(n):
    """The level's own draw; a draw that cannot be laid out is drawn again."""
    for attempt in range(REDRAWN.get(n, 0), 20):
        try:
            return Layout(n, attempt).build()
        except LayoutError as e:
            last = e
    raise SystemExit(str(last))


def write(path, doc, check):
    text = json.dumps(doc, indent=2) + "\n"
    if check:
        with open(path) as f:
            if f.read() != text:
                print(f"{path} differs from what scripts/levels.py writes", file=sys.stderr)
                return False
        return True
    with open(path, "w") as f:
        f.write(text)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", default=DATA, help="the data folder to write (default: data/)")
    args = parser.parse_args()
    ok = True
    for name in LOOKS:
        ok &= write(os.path.join(args.out, "arenas", name + ".json"), arena_json(name), args.check)
    for n in range(1, LEVELS + 1):
        ok &= write(os.path.join(args.out, "levels", f"level{n:02d}.json"), layout(n), args.check)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
