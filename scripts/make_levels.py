#!/usr/bin/env python3
"""Lays out the eight level files under data/levels.

Each town is a street grid: the streets carry the cars (one lane loop round
every block, drawn as asphalt), the blocks are filled round their edges with
houses facing the street, a lunge apart, and some blocks are given over to a
park, a square, the playground or the harbour. Seeded, so running it again
writes the same files; edit a town here and run `python3 scripts/make_levels.py`,
or edit a file by hand (the game checks every field when it starts).
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "levels")

STREET = 10.0     # street width, kerb to kerb
LANE = STREET / 2
SIDEWALK = 1.5    # between the kerb and the house fronts
GAP = 2.0         # between neighbouring houses


def r2(v):
    return round(v, 2)


def pos(x, z, y=0.0):
    return [r2(x), r2(y), r2(z)]


def pose(x, z, yaw=0.0):
    p = {"at": pos(x, z)}
    if yaw:
        p["yaw"] = r2(yaw)
    return p


# Style: (width range, depth range, height range, life, wall colours)
STYLES = {
    "cottage": ((6, 8), (6, 7), (5, 6.5), 100,
                [[0.93, 0.87, 0.72], [0.95, 0.8, 0.65], [0.85, 0.9, 0.8], [0.96, 0.93, 0.88], [0.9, 0.75, 0.6]]),
    "townhouse": ((5.5, 7), (8, 9), (8, 11), 120,
                  [[0.8, 0.45, 0.35], [0.9, 0.8, 0.6], [0.7, 0.55, 0.45], [0.95, 0.9, 0.8], [0.6, 0.65, 0.7]]),
    "block": ((11, 15), (10, 13), (13, 22), 180,
              [[0.75, 0.75, 0.72], [0.7, 0.62, 0.55], [0.82, 0.8, 0.72], [0.6, 0.66, 0.72], [0.85, 0.72, 0.6]]),
    "villa": ((9, 12), (9, 11), (6, 7.5), 120,
              [[0.98, 0.96, 0.9], [0.95, 0.88, 0.75], [0.88, 0.92, 0.95], [0.96, 0.85, 0.8]]),
    "warehouse": ((14, 20), (12, 16), (7, 9), 150,
                  [[0.55, 0.6, 0.65], [0.7, 0.5, 0.35], [0.5, 0.55, 0.5], [0.75, 0.72, 0.65]]),
    "shed": ((4, 5), (4, 5), (3, 3.5), 40, [[0.6, 0.45, 0.3], [0.55, 0.6, 0.5], [0.7, 0.65, 0.55]]),
    "barracks": ((14, 18), (7, 8), (4.5, 5), 120, [[0.45, 0.5, 0.35], [0.55, 0.55, 0.42], [0.5, 0.48, 0.38]]),
    "hangar": ((20, 24), (20, 24), (9, 11), 220, [[0.5, 0.54, 0.46], [0.58, 0.6, 0.55]]),
    "tower": ((5, 6), (5, 6), (16, 22), 160, [[0.85, 0.82, 0.75], [0.7, 0.6, 0.5], [0.6, 0.6, 0.6]]),
}

CAR_PAINT = [[0.85, 0.15, 0.12], [0.15, 0.35, 0.8], [0.95, 0.8, 0.15], [0.2, 0.6, 0.3], [0.9, 0.9, 0.9],
             [0.15, 0.15, 0.18], [0.6, 0.2, 0.6], [0.95, 0.5, 0.1]]


class Town:
    def __init__(self, title, seed, size, look, sky, xs, zs, wall_height=6.0):
        self.rng = random.Random(seed)
        self.title = title
        self.size = size
        self.look = look
        self.sky = sky
        self.xs = xs  # street centre lines
        self.zs = zs
        self.wall_height = wall_height
        self.roads, self.houses, self.cars, self.people = [], [], [], []
        self.trees, self.props, self.crates, self.fountains, self.barrels = [], [], [], [], []
        self.food, self.teams = [], [[], []]
        self.shop = None
        self.playground = None
        self.start = pose(0, 0)
        self.special = {}

    # --- blocks between the streets ---
    def blocks(self):
        out = []
        for i in range(len(self.xs) - 1):
            for j in range(len(self.zs) - 1):
                x0, x1 = self.xs[i] + STREET / 2, self.xs[i + 1] - STREET / 2
                z0, z1 = self.zs[j] + STREET / 2, self.zs[j + 1] - STREET / 2
                out.append(((i, j), (x0, z0, x1, z1)))
        return out

    def block_rect(self, i, j):
        return (self.xs[i] + STREET / 2, self.zs[j] + STREET / 2, self.xs[i + 1] - STREET / 2,
                self.zs[j + 1] - STREET / 2)

    def house(self, style, x, z, yaw, w, d, h=None, life=None, wall=None):
        (_, _, hr, base_life, walls) = STYLES[style]
        h = h if h is not None else self.rng.uniform(*hr)
        self.houses.append({"style": style, "at": pos(x, z), "yaw": yaw, "size": [r2(w), r2(h), r2(d)],
                            "life": life if life is not None else base_life,
                            "wall": wall if wall is not None else self.rng.choice(walls)})

    def row(self, styles, ax, az, bx, bz, yaw, depth_in, limit_depth, shop=False):
        """Houses along the kerb line from a to b, fronts facing the street
        (outward); depth_in is the unit vector from the kerb into the block.
        With `shop`, the shop takes the first lot."""
        length = math.hypot(bx - ax, bz - az)
        ux, uz = (bx - ax) / length, (bz - az) / length
        t = 0.0
        if shop:
            w, d = 9.0, min(7.0, limit_depth)
            cx = ax + ux * (t + w / 2) + depth_in[0] * (SIDEWALK + d / 2)
            cz = az + uz * (t + w / 2) + depth_in[1] * (SIDEWALK + d / 2)
            self.shop = {"at": pos(cx, cz), "yaw": yaw, "size": [w, 4, r2(d)]}
            t += w + GAP
        while True:
            style = self.rng.choice(styles)
            (wr, dr, _, _, _) = STYLES[style]
            w = self.rng.uniform(*wr)
            d = min(self.rng.uniform(*dr), limit_depth)
            if t + w > length:
                break
            cx = ax + ux * (t + w / 2) + depth_in[0] * (SIDEWALK + d / 2)
            cz = az + uz * (t + w / 2) + depth_in[1] * (SIDEWALK + d / 2)
            self.house(style, cx, cz, yaw, w, d)
            t += w + GAP

    def fill_block(self, rect, styles, garden=None, shop=None):
        x0, z0, x1, z1 = rect
        w, d = x1 - x0, z1 - z0
        deepest = max(STYLES[s][1][1] for s in styles)
        depth = min(deepest, (min(w, d) - 2 * SIDEWALK) / 2 - 1)
        corner = SIDEWALK + depth + GAP
        # South and north rows run the whole width; east and west rows fit between them.
        self.row(styles, x0, z0, x1, z0, 180, (0, 1), depth, shop == "south")
        self.row(styles, x1, z1, x0, z1, 0, (0, -1), depth, shop == "north")
        if d - 2 * corner > 4:
            self.row(styles, x1, z0 + corner, x1, z1 - corner, 90, (-1, 0), depth)
            self.row(styles, x0, z1 - corner, x0, z0 + corner, -90, (1, 0), depth)
        inner = (x0 + corner, z0 + corner, x1 - corner, z1 - corner)
        if garden and inner[2] - inner[0] > 3 and inner[3] - inner[1] > 3:
            garden(self, inner)

    def lane_loop(self, name, rect):
        """A lane loop round a block on the street, corners rounded."""
        x0, z0, x1, z1 = rect
        o = LANE / 2 + 0.0
        x0, z0, x1, z1 = x0 - o, z0 - o, x1 + o, z1 + o
        c = 3.0
        pts = [(x0 + c, z0), (x1 - c, z0), (x1, z0 + c), (x1, z1 - c), (x1 - c, z1), (x0 + c, z1), (x0, z1 - c),
               (x0, z0 + c)]
        self.roads.append({"name": name, "loop": True, "width": LANE, "points": [pos(x, z) for x, z in pts]})
        return name

    def all_lanes(self):
        """A lane loop round every block, and asphalt where the streets cross."""
        for x in self.xs:
            for z in self.zs:
                self.prop("asphalt", x, z, 0, [STREET, 0.1, STREET])
        names = []
        for (i, j), rect in self.blocks():
            names.append(self.lane_loop("lanes_%d_%d" % (i, j), rect))
        return names

    def car(self, road, model, start=None, speed=None, life=100):
        self.cars.append({"model": model, "road": road, "start": r2(start if start is not None else self.rng.random()),
                          "speed": r2(speed if speed is not None else self.rng.uniform(5, 8)), "life": life,
                          "paint": self.rng.choice(CAR_PAINT)})

    def walkers(self, count, rects=None):
        """Townspeople walking part of a block's sidewalk."""
        rects = rects or [r for _, r in self.blocks()]
        for n in range(count):
            x0, z0, x1, z1 = self.rng.choice(rects)
            s = SIDEWALK / 2
            ring = [(x0 + s, z0 + s), (x1 - s, z0 + s), (x1 - s, z1 - s), (x0 + s, z1 - s)]
            k = self.rng.randrange(4)
            a, b = ring[k], ring[(k + 1) % 4]
            t = self.rng.uniform(0.2, 0.8)
            here = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            walk = [pos(*here), pos(*b), pos(*ring[(k + 2) % 4]) if self.rng.random() < 0.3 else pos(*a)]
            self.people.append({"kind": "male" if n % 2 == 0 else "female", "at": pos(*here), "walk": walk})

    def tree(self, kind, x, z, scale=None):
        self.trees.append({"kind": kind, "at": pos(x, z), "scale": r2(scale or self.rng.uniform(0.85, 1.25))})

    def prop(self, kind, x, z, yaw=0, size=None, color=None):
        p = {"kind": kind, "at": pos(x, z)}
        if yaw:
            p["yaw"] = r2(yaw)
        if size:
            p["size"] = [r2(v) for v in size]
        if color:
            p["color"] = color
        self.props.append(p)

    def street_points(self, count, avoid=()):
        """Spots in the middle of streets, away from `avoid`."""
        out = []
        while len(out) < count:
            if self.rng.random() < 0.5:
                x = self.rng.choice(self.xs)
                z = self.rng.uniform(self.zs[0], self.zs[-1])
            else:
                z = self.rng.choice(self.zs)
                x = self.rng.uniform(self.xs[0], self.xs[-1])
            if all(math.hypot(x - a, z - b) > 6 for a, b in avoid + tuple((p[0], p[2]) for p in out)):
                out.append(pos(x, z))
        return out

    def teams_on_edges(self, per_team):
        """Team A down the west street, team B down the east street, facing in."""
        for team, x, yaw in ((0, self.xs[0], 90), (1, self.xs[-1], -90)):
            z0, z1 = self.zs[0] + 4, self.zs[-1] - 4
            for k in range(per_team):
                lane = -1.5 if k % 2 == 0 else 1.5
                z = z0 + (z1 - z0) * (k // 2 + 0.5) / ((per_team + 1) // 2)
                self.teams[team].append(pose(x + lane, z, yaw))

    def make_playground(self, rect):
        x0, z0, x1, z1 = rect
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        w, d = (x1 - x0) / 2 - 2, (z1 - z0) / 2 - 2
        self.playground = {
            "ball": pose(cx, cz),
            "pisk1": pose(cx - w * 0.6, cz + d * 0.2),
            "pisk2": pose(cx + w * 0.6, cz + d * 0.2),
            "slides": [pose(cx - w * 0.7, cz - d * 0.7), pose(cx + w * 0.7, cz - d * 0.7, 90),
                       pose(cx + w * 0.7, cz + d * 0.7, 180), pose(cx - w * 0.7, cz + d * 0.7, -90)],
            "kolotoc": pose(cx, cz - d * 0.55),
            "trampolina": pose(cx, cz + d * 0.6),
            "gnomes": [pose(x0 + 1, z0 + 1, 45), pose(x1 - 1, z0 + 1, -45), pose(x1 - 1, z1 - 1, -135),
                       pose(x0 + 1, z1 - 1, 135)],
            "multiItems": [pose(cx - w * 0.3, cz - d * 0.3), pose(cx + w * 0.3, cz + d * 0.3),
                           pose(cx + w * 0.3, cz - d * 0.3)],
            "teleports": [pose(cx - w * 0.3, cz + d * 0.3)],
            "foodBowl": pose(cx + w * 0.45, cz),
        }

    def edges(self):
        half_x, half_z = self.size[0] / 2, self.size[1] / 2
        far_x, far_z = half_x + 5, half_z + 5
        return [
            {"center": pos(0, far_z), "size": [r2(2 * far_x), 40, 4]},
            {"center": pos(0, -far_z), "size": [r2(2 * far_x), 40, 4]},
            {"center": pos(far_x, 0), "size": [4, 40, r2(2 * far_z)]},
            {"center": pos(-far_x, 0), "size": [4, 40, r2(2 * far_z)]},
            {"center": pos(0, 0, -30), "size": [r2(4 * far_x), 10, r2(4 * far_z)]},
        ]

    def start_line(self, x, z, yaw=0.0):
        """The spider's start, with crates and a barrel ahead of it in the
        street, so the first lunge meets something."""
        self.start = pose(x, z, yaw)
        dx, dz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        for k, ahead in enumerate((5, 9, 13)):
            side = (-0.8, 0.8, 0)[k]
            self.crates.append(pose(x + dx * ahead + dz * side, z + dz * ahead - dx * side, 15 * k))
        self.barrels.append(pose(x + dx * 18, z + dz * 18))

    def write(self, name):
        cx, cz = self.start["at"][0], self.start["at"][2]
        level = {
            "title": self.title,
            "sky": self.sky,
            "ground": {"size": [self.size[0], self.size[1]], "look": self.look, "wallHeight": self.wall_height},
            "spiderStart": self.start,
            "roads": self.roads,
            "houses": self.houses,
            "cars": self.cars,
            "townspeople": self.people,
            "trees": self.trees,
            "props": self.props,
        }
        if self.shop:
            level["shop"] = self.shop
        level.update({
            "crates": self.crates,
            "fountains": self.fountains,
            "barrels": self.barrels,
            "killVolumes": self.edges(),
            "foodPoints": self.food,
            "teams": {"A": self.teams[0], "B": self.teams[1]},
            "room": {"manager": pos(0, 0, 0.0), "camera": {"at": pos(0, -self.size[1] * 0.45, 55), "pitch": 38},
                     "enableHelper": pos(cx, cz)},
            "playground": self.playground,
        })
        with open(os.path.join(OUT, name), "w") as f:
            f.write(dump(level))
            f.write("\n")


def dump(level):
    """One field a line at the top, one entry a line in the lists."""
    lines = ["{"]
    keys = list(level.keys())
    for n, key in enumerate(keys):
        value = level[key]
        comma = "," if n + 1 < len(keys) else ""
        if isinstance(value, list) and value and isinstance(value[0], dict):
            lines.append('  "%s": [' % key)
            for k, item in enumerate(value):
                lines.append("    " + json.dumps(item) + ("," if k + 1 < len(value) else ""))
            lines.append("  ]" + comma)
        else:
            lines.append('  "%s": %s%s' % (key, json.dumps(value), comma))
    lines.append("}")
    return "\n".join(lines)


# --- what goes inside blocks ---

def garden(town, rect, kinds=("oak", "birch")):
    x0, z0, x1, z1 = rect
    for _ in range(max(1, int((x1 - x0) * (z1 - z0) / 60))):
        town.tree(town.rng.choice(kinds), town.rng.uniform(x0 + 1, x1 - 1), town.rng.uniform(z0 + 1, z1 - 1))


def yard(town, rect):
    x0, z0, x1, z1 = rect
    for k in range(int((x1 - x0) / 5)):
        town.crates.append(pose(x0 + 2 + k * 5, (z0 + z1) / 2, town.rng.uniform(0, 90)))
    town.barrels.append(pose(x1 - 1.5, z0 + 1.5))


def park(town, rect, fountain=True, trees=("oak", "birch", "pine")):
    x0, z0, x1, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    if fountain:
        town.fountains.append(pose(cx, cz))
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        town.prop("bench", cx + math.cos(a) * 6, cz + math.sin(a) * 6, -math.degrees(a) + 90)
        town.prop("flowerbed", cx + math.cos(a) * 10, cz + math.sin(a) * 10, 0, [4, 0.3, 2.5],
                  [0.9, 0.35, 0.45] if k % 2 else [0.95, 0.8, 0.2])
    for _ in range(int((x1 - x0) * (z1 - z0) / 90)):
        x, z = town.rng.uniform(x0 + 1.5, x1 - 1.5), town.rng.uniform(z0 + 1.5, z1 - 1.5)
        if math.hypot(x - cx, z - cz) > 12:
            town.tree(town.rng.choice(trees), x, z)
    for x, z in ((x0 + 1, z0 + 1), (x1 - 1, z0 + 1), (x1 - 1, z1 - 1), (x0 + 1, z1 - 1)):
        town.prop("lamp", x, z)


def square(town, rect):
    x0, z0, x1, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    town.fountains.append(pose(cx, cz))
    for k in range(6):
        a = k * math.pi / 3
        town.crates.append(pose(cx + math.cos(a) * 7, cz + math.sin(a) * 7, math.degrees(a)))
    for x, z in ((x0 + 1, z0 + 1), (x1 - 1, z0 + 1), (x1 - 1, z1 - 1), (x0 + 1, z1 - 1)):
        town.prop("lamp", x, z)
        town.prop("bin", x + (1 if x < cx else -1), z)


def lay_blocks(town, plan, styles, inner, shop_near):
    """`plan` maps a block to a special use; the rest get houses. The shop
    takes the first lot of a house block's row along the street through
    `shop_near`, east of that point."""
    shop_at = None
    for (i, j), rect in town.blocks():
        x0, z0, x1, z1 = rect
        if plan.get((i, j)) is not None or not (x0 <= shop_near[0] + 10 <= x1):
            continue
        if abs(z0 - shop_near[1]) < STREET:
            shop_at = ((i, j), "south")
        elif abs(z1 - shop_near[1]) < STREET and shop_at is None:
            shop_at = ((i, j), "north")
    if shop_at is None:
        # Else the house block nearest the point, on its south side.
        def gap(entry):
            (_, (x0, z0, x1, z1)) = entry
            return math.hypot((x0 + x1) / 2 - shop_near[0], z0 - shop_near[1])
        houses = [e for e in town.blocks() if plan.get(e[0]) is None]
        shop_at = (min(houses, key=gap)[0], "south")
    for (i, j), rect in town.blocks():
        use = plan.get((i, j))
        if use is None:
            side = shop_at[1] if shop_at and shop_at[0] == (i, j) else None
            town.fill_block(rect, styles, inner, side)
        elif callable(use):
            use(town, rect)


def cars_on(town, lanes, models, count):
    for n in range(count):
        town.car(lanes[n % len(lanes)], town.rng.choice(models), start=town.rng.random())


def finish(town, car_models, cars, walkers, start, food, teams, file_name):
    """Traffic on every lane, townspeople, the start line, food along the streets
    away from the start, and the team spawns; then the file."""
    cars_on(town, town.all_lanes(), car_models, cars)
    town.walkers(walkers)
    town.start_line(*start, 0)
    town.food = town.street_points(food, (start,))
    town.teams_on_edges(teams)
    town.write(file_name)


# --- the towns ---

def village():
    t = Town("ELMBROOK VILLAGE", 1, (190, 190), "grass", [0.58, 0.78, 0.96], [-80, -42, -5, 32, 70], [-80, -45, -10, 25, 60])
    plan = {(2, 2): square, (1, 1): "playground", (3, 3): lambda tw, r: park(tw, r, fountain=False)}
    lay_blocks(t, plan, ["cottage", "cottage", "cottage", "villa", "shed"], garden, (-5, -10))
    t.make_playground(t.block_rect(1, 1))
    # The church tower on the square's corner.
    r = t.block_rect(2, 2)
    t.house("tower", r[2] - 4, r[3] - 4, 0, 6, 6, 20, 160, [0.9, 0.88, 0.8])
    finish(t, ["hatchback", "sedan", "van"], 10, walkers=24, start=(-5, -10), food=8, teams=8, file_name="hra.json")


def city():
    t = Town("BELLGATE CITY", 2, (190, 190), "concrete", [0.6, 0.72, 0.85],
             [-85, -51, -17, 17, 51, 85], [-85, -51, -17, 17, 51, 85])
    plan = {(2, 2): square, (1, 3): "playground", (3, 1): lambda tw, r: park(tw, r)}
    lay_blocks(t, plan, ["block", "block", "townhouse"], yard, (-17, -10))
    t.make_playground(t.block_rect(1, 3))
    finish(t, ["taxi", "sedan", "bus", "van", "hatchback", "taxi"], 22, walkers=30, start=(-17, -10), food=10, teams=8, file_name="hra_2.json")


def harbour():
    t = Town("GULLPORT HARBOUR", 3, (190, 190), "concrete", [0.62, 0.8, 0.95],
             [-80, -45, -10, 25, 60], [-40, -8, 24, 56, 85], wall_height=6)
    plan = {(2, 1): square, (0, 3): "playground"}
    lay_blocks(t, plan, ["warehouse", "warehouse", "shed", "townhouse"], yard, (-10, -8))
    t.make_playground(t.block_rect(0, 3))
    # The quay: water south of it, piers and boats, containers stacked along it.
    quay = -40 - STREET / 2
    t.prop("water", 0, (quay - 95) / 2, 0, [190, 0.1, quay + 95], [0.2, 0.45, 0.7])
    t.prop("fence", 0, quay - 0.5, 0, [188, 1.1, 0.4], [0.35, 0.35, 0.38])
    for k, x in enumerate((-60, -20, 20, 60)):
        t.prop("pier", x, quay - 14, 0, [6, 0.6, 26], [0.55, 0.42, 0.3])
        t.prop("boat", x + 8, quay - 16 - 4 * (k % 2), 5 * (k - 1.5), None, [[0.85, 0.2, 0.2], [0.9, 0.9, 0.9]][k % 2])
    # Along the quay, clear of the lanes: containers, with barrels in every fourth place.
    for k in range(16):
        x = -84 + k * 11
        if k % 4 == 3:
            for b in range(3):
                t.barrels.append(pose(x - 2 + 2 * b, quay + 2))
            continue
        colour = [[0.8, 0.3, 0.15], [0.2, 0.45, 0.7], [0.25, 0.6, 0.35]][k % 4]
        t.prop("container", x, quay + 2, 0, [9.5, 2.6, 2.5], colour)
    finish(t, ["truck", "van", "truck", "hatchback"], 14, walkers=22, start=(-10, -8), food=8, teams=8, file_name="hra_3.json")


def suburb():
    t = Town("HEDGEROW GARDENS", 4, (190, 190), "grass", [0.55, 0.78, 0.98], [-82, -40, 2, 44, 84], [-82, -42, -2, 38, 80])
    plan = {(1, 2): "playground", (2, 1): lambda tw, r: park(tw, r)}

    def gardens(tw, rect):
        x0, z0, x1, z1 = rect
        garden(tw, rect, ("oak", "birch", "pine"))
        tw.prop("hedge", (x0 + x1) / 2, (z0 + z1) / 2, 0, [x1 - x0 - 2, 1.2, 0.8], [0.22, 0.5, 0.22])

    lay_blocks(t, plan, ["villa", "villa", "cottage", "shed"], gardens, (2, -20))
    t.make_playground(t.block_rect(1, 2))
    finish(t, ["sedan", "hatchback", "jeep", "van"], 12, walkers=24, start=(2, -20), food=8, teams=8, file_name="hra_4.json")


def park_town():
    t = Town("WILLOW PARK", 5, (190, 190), "grass", [0.6, 0.82, 0.98], [-82, -45, 0, 45, 82], [-82, -45, 0, 45, 82])
    big = lambda tw, r: park(tw, r, trees=("oak", "birch", "pine", "palm"))
    plan = {(1, 1): big, (2, 2): big, (1, 2): "playground", (2, 1): square}
    lay_blocks(t, plan, ["townhouse", "townhouse", "cottage"], garden, (45, -30))
    t.make_playground(t.block_rect(1, 2))
    finish(t, ["hatchback", "sedan", "bus"], 12, walkers=34, start=(45, -30), food=10, teams=8, file_name="hra_5.json")


def industrial():
    t = Town("RUSTBURY WORKS", 6, (190, 190), "dirt", [0.7, 0.74, 0.78], [-82, -40, 0, 40, 82], [-82, -40, 0, 40, 82])

    def depot(tw, rect):
        x0, z0, x1, z1 = rect
        yard(tw, rect)
        for k in range(int((x1 - x0) / 11)):
            tw.prop("container", x0 + 5.5 + k * 11, z1 - 2, 0, [9.5, 2.6, 2.5],
                    [[0.8, 0.3, 0.15], [0.2, 0.45, 0.7], [0.6, 0.6, 0.6]][k % 3])
        for k in range(3):
            tw.barrels.append(pose(x0 + 2 + k * 1.6, z0 + 2))

    plan = {(1, 1): square, (2, 2): depot, (0, 3): "playground"}
    lay_blocks(t, plan, ["warehouse", "warehouse", "shed", "shed", "tower"], depot, (0, -14))
    t.make_playground(t.block_rect(0, 3))
    finish(t, ["truck", "truck", "van", "jeep"], 14, walkers=20, start=(0, -14), food=8, teams=8, file_name="hra_6.json")


def arena():
    t = Town("TOWN SQUARE", 7, (150, 150), "grass", [0.58, 0.76, 0.95], [-66, -33, 0, 33, 66], [-66, -33, 0, 33, 66])
    plan = {(1, 1): square, (2, 2): square, (1, 2): "playground", (2, 1): lambda tw, r: park(tw, r)}
    lay_blocks(t, plan, ["cottage", "townhouse", "villa"], garden, (33, -20))
    t.make_playground(t.block_rect(1, 2))
    finish(t, ["hatchback", "sedan", "van"], 8, walkers=16, start=(33, -20), food=10, teams=16, file_name="sp.json")


def military_base():
    t = Town("MILITARY BASE", 8, (170, 170), "dirt", [0.66, 0.74, 0.8], [-75, -40, -5, 30, 75], [-75, -38, 0, 38, 75])

    def camp(tw, rect):
        x0, z0, x1, z1 = rect
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        tw.prop("tent", cx - 3, cz, 0)
        tw.prop("tent", cx + 3, cz, 0)
        tw.prop("sandbags", cx, z0 + 1, 0)
        tw.crates.append(pose(cx, z1 - 1.5))

    def parade(tw, rect):
        x0, z0, x1, z1 = rect
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        for k in range(3):
            tw.prop("tank", x0 + 6 + k * 9, cz, 90 * (k % 2))
        for k in range(5):
            tw.barrels.append(pose(x1 - 2, z0 + 2 + k * 1.6))
            tw.crates.append(pose(x0 + 2, z0 + 2 + k * 1.8))
        tw.prop("sandbags", cx, z1 - 1, 0)
        tw.prop("sandbags", cx, z0 + 1, 0)

    plan = {(1, 1): parade, (2, 2): parade, (0, 3): "playground"}
    lay_blocks(t, plan, ["barracks", "barracks", "hangar", "shed", "tower"], camp, (-5, -10))
    t.make_playground(t.block_rect(0, 3))
    half = t.size[0] / 2 - 3
    for side in (-1, 1):
        t.prop("fence", 0, side * half, 0, [2 * half, 2.4, 0.3], [0.45, 0.45, 0.42])
        t.prop("fence", side * half, 0, 0, [0.3, 2.4, 2 * half], [0.45, 0.45, 0.42])
    finish(t, ["jeep", "jeep", "truck"], 10, walkers=18, start=(-5, -10), food=10, teams=16, file_name="sp2.json")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for make in (village, city, harbour, suburb, park_town, industrial, arena, military_base):
        make()
