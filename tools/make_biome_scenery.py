#!/usr/bin/env python3
"""Writes what lies about on each biome's ground and the weather over it.

For every biome: the meshes of its ground props (data/meshes/scenery.json: snow drifts, ice and
snowy saplings; sand ripples, cracked earth, scrub, small cacti and dead trees; grass tufts,
flowers, clover and mossy stones) and a prefab (data/prefabs/scenery_<biome>.json) that scatters
them over the camp's ground and holds the biome's weather (falling snow, drifting dust, pollen and
a few fluttering motes), one looping particle system over the whole camp. The biome catalogue
names the prefab (`Scenery`), and the biome adapter makes it when the game starts.

The props keep clear of the camp's buildings, resource nodes, the wreck, the rails and the
survivors' gathering places, read from the camp's world prefab (tools/make_camp.py writes it), so
run this after that one. Tall props stay away from the middle, where the work is watched. Every
placement comes from a seeded random source, so the output is the same on every run. Run from
the repository root and commit what it writes:
    python3 tools/make_biome_scenery.py
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_camp  # noqa: E402  (the view's frame and the camp's fixed places)

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def part(shape, pos, scale, color, rot=(0, 0, 0), **extra):
    p = {"shape": shape, "position": list(pos), "scale": list(scale), "color": list(color) + [1]}
    if any(rot):
        p["rotation"] = list(rot)
    p.update(extra)
    return p


SNOW, SNOW_SHADE, ICE = (0.97, 0.98, 1.0), (0.86, 0.9, 0.97), (0.74, 0.86, 0.95)
BARK, DEAD_WOOD = (0.42, 0.29, 0.2), (0.55, 0.45, 0.36)
PINE, PINE_DARK = (0.21, 0.44, 0.33), (0.27, 0.53, 0.39)
STONE, STONE_DARK = (0.6, 0.63, 0.68), (0.5, 0.53, 0.58)
SAND_DARK, SAND_LIGHT, CRACK = (0.92, 0.75, 0.54), (0.99, 0.88, 0.7), (0.7, 0.5, 0.36)
RED_ROCK, RED_ROCK_DARK = (0.72, 0.44, 0.3), (0.6, 0.36, 0.26)
SCRUB, SCRUB_DARK, CACTUS, BLOOM = (0.6, 0.56, 0.34), (0.5, 0.45, 0.28), (0.4, 0.62, 0.36), (0.95, 0.45, 0.55)
GRASS, GRASS_DARK, GRASS_LIGHT = (0.38, 0.62, 0.27), (0.28, 0.5, 0.22), (0.55, 0.74, 0.32)
MOSS, CLOVER = (0.42, 0.6, 0.3), (0.34, 0.56, 0.26)
PETALS = [(0.98, 0.86, 0.28), (0.98, 0.98, 0.94), (0.94, 0.52, 0.66), (0.62, 0.56, 0.94)]


def tuft(colours, blades=5, height=0.5):
    parts = []
    for i in range(blades):
        a = 2 * math.pi * i / blades
        lean = 14 + 6 * (i % 2)
        parts.append(part("cone", (0.12 * math.cos(a), height / 2, 0.12 * math.sin(a)), (0.12, height * (0.8 + 0.1 * (i % 3)), 0.12),
                          colours[i % len(colours)], rot=(lean * math.sin(a), 0, -lean * math.cos(a)), segments=4))
    return parts


def flowers(petals):
    parts = tuft([GRASS, GRASS_DARK], blades=3, height=0.35)
    spots = [(0.18, 0.1), (-0.16, 0.14), (0.04, -0.2), (0.22, -0.12)]
    for i, (x, z) in enumerate(spots):
        h = 0.32 + 0.06 * (i % 3)
        parts.append(part("cylinder", (x, h / 2, z), (0.03, h, 0.03), GRASS_DARK, segments=3))
        parts.append(part("sphere", (x, h, z), (0.16, 0.11, 0.16), petals[i % len(petals)], rings=2, segments=4))
    return parts


MESHES = [
    # Winter: wind-blown drifts, ice, snowy stones and saplings, twigs out of the snow.
    ("drift_winter", [part("sphere", (0, 0.05, 0), (2.6, 0.42, 1.1), SNOW, rings=2, segments=6),
                      part("sphere", (0.7, 0.04, 0.25), (1.4, 0.3, 0.8), SNOW_SHADE, rings=2, segments=5)]),
    ("ice_winter", [part("cylinder", (0, 0.02, 0), (2.2, 0.04, 1.4), ICE, segments=7),
                    part("cylinder", (0.5, 0.025, 0.2), (0.8, 0.04, 0.5), (0.86, 0.93, 0.98), segments=5)]),
    ("stone_winter", [part("sphere", (0, 0.2, 0), (0.8, 0.45, 0.65), STONE, rings=2, segments=5),
                      part("sphere", (0.3, 0.12, 0.2), (0.4, 0.26, 0.35), STONE_DARK, rings=2, segments=5),
                      part("sphere", (0, 0.4, 0), (0.6, 0.12, 0.5), SNOW, rings=2, segments=5)]),
    ("sapling_winter", [part("cylinder", (0, 0.15, 0), (0.1, 0.3, 0.1), BARK, segments=4),
                        part("cone", (0, 0.5, 0), (0.7, 0.6, 0.7), PINE, segments=6),
                        part("cone", (0, 0.85, 0), (0.5, 0.5, 0.5), PINE_DARK, segments=6),
                        part("cone", (0, 1.05, 0), (0.26, 0.22, 0.26), SNOW, segments=6)]),
    ("twigs_winter", [part("sphere", (0, 0.02, 0), (0.8, 0.16, 0.6), SNOW, rings=2, segments=6),
                      part("cylinder", (0.05, 0.25, 0), (0.05, 0.5, 0.05), DEAD_WOOD, rot=(0, 0, 18), segments=3),
                      part("cylinder", (-0.1, 0.2, 0.05), (0.04, 0.4, 0.04), DEAD_WOOD, rot=(15, 0, -22), segments=3),
                      part("cylinder", (0.1, 0.16, -0.1), (0.04, 0.32, 0.04), DEAD_WOOD, rot=(-20, 0, 8), segments=3)]),
    # Western: ripples and cracked earth in the sand, dry scrub, small cacti, red rocks, dead trees.
    ("ripples_western", [part("sphere", (0, 0.0, z), (3.2 - abs(z), 0.1, 0.28), SAND_DARK, rings=2, segments=6)
                         for z in (-0.6, 0, 0.6)]),
    ("cracks_western", [part("cylinder", (0, 0.012, 0), (2.6, 0.02, 1.8), (0.94, 0.76, 0.56), segments=7)] +
                       [part("box", (x, 0.03, z), (l, 0.02, 0.05), CRACK, rot=(0, r, 0))
                        for x, z, l, r in ((0, 0, 1.6, 20), (-0.5, 0.3, 0.8, 80), (0.5, -0.3, 0.9, -60), (0.3, 0.45, 0.7, 120))]),
    ("scrub_western", [part("sphere", (0, 0.22, 0), (0.7, 0.45, 0.65), SCRUB, rings=2, segments=6),
                       part("sphere", (0.32, 0.16, 0.15), (0.45, 0.32, 0.42), SCRUB_DARK, rings=2, segments=5),
                       part("sphere", (-0.3, 0.14, -0.12), (0.42, 0.28, 0.4), SCRUB_DARK, rings=2, segments=5),
                       part("cylinder", (0.1, 0.45, 0), (0.03, 0.35, 0.03), DEAD_WOOD, rot=(0, 0, 25), segments=3)]),
    ("barrel_cactus_western", [part("sphere", (0, 0.28, 0), (0.55, 0.6, 0.55), CACTUS, rings=3, segments=7),
                               part("sphere", (0, 0.6, 0), (0.16, 0.1, 0.16), BLOOM, rings=2, segments=5),
                               part("sphere", (0.35, 0.16, 0.1), (0.32, 0.34, 0.32), (0.34, 0.55, 0.32), rings=2, segments=6)]),
    ("rocks_western", [part("sphere", (0, 0.22, 0), (0.9, 0.5, 0.7), RED_ROCK, rings=2, segments=5),
                       part("sphere", (0.5, 0.12, 0.3), (0.45, 0.28, 0.4), RED_ROCK_DARK, rings=2, segments=5),
                       part("box", (-0.4, 0.1, -0.25), (0.3, 0.2, 0.26), RED_ROCK_DARK, rot=(0, 30, 0))]),
    ("dead_tree_western", [part("cylinder", (0, 0.8, 0), (0.22, 1.6, 0.22), DEAD_WOOD, rot=(0, 0, 4), segments=5),
                           part("cylinder", (0.32, 1.45, 0), (0.1, 0.8, 0.1), DEAD_WOOD, rot=(0, 0, -40), segments=4),
                           part("cylinder", (-0.28, 1.2, 0.1), (0.09, 0.7, 0.09), DEAD_WOOD, rot=(10, 0, 45), segments=4),
                           part("cylinder", (0.05, 1.75, -0.15), (0.07, 0.5, 0.07), DEAD_WOOD, rot=(-30, 0, 0), segments=4),
                           part("sphere", (0, 0.03, 0), (0.7, 0.1, 0.7), SAND_DARK, rings=2, segments=6)]),
    # Grassland: tufts, flowers, clover, mossy stones.
    ("tuft_grass", tuft([GRASS, GRASS_LIGHT, GRASS_DARK], blades=4)),
    ("flowers_warm_grass", flowers(PETALS[:1] + PETALS[2:3])),
    ("flowers_cool_grass", flowers(PETALS[1:2] + PETALS[3:4])),
    ("clover_grass", [part("cylinder", (0, 0.012, 0), (2.4, 0.02, 1.7), CLOVER, segments=7),
                      part("cylinder", (0.6, 0.016, 0.3), (1.0, 0.02, 0.7), GRASS_DARK, segments=6)] +
                     [part("sphere", (x, 0.04, z), (0.1, 0.06, 0.1), PETALS[1], rings=2, segments=4)
                      for x, z in ((0.3, 0.2), (-0.5, -0.1), (0.1, -0.4), (-0.2, 0.45))]),
    ("stone_grass", [part("sphere", (0, 0.2, 0), (0.8, 0.45, 0.65), STONE, rings=2, segments=5),
                     part("sphere", (0.3, 0.12, 0.2), (0.4, 0.26, 0.35), STONE_DARK, rings=2, segments=5),
                     part("sphere", (-0.05, 0.38, 0.02), (0.5, 0.12, 0.4), MOSS, rings=2, segments=5)] +
                    tuft([GRASS, GRASS_LIGHT], blades=3, height=0.3)),
]

# Per biome: (mesh, weight, nearest distance to the hearth, scale range). Flat patches may lie
# anywhere open; tall props keep to the outer ground.
PROPS = {
    "winter": [("drift_winter", 5, 3.5, (0.9, 1.6)), ("ice_winter", 1.5, 4, (0.9, 1.4)), ("stone_winter", 2, 4, (0.9, 1.4)),
               ("sapling_winter", 2, 10, (0.9, 1.4)), ("twigs_winter", 2.5, 4, (1.0, 1.4))],
    "western": [("ripples_western", 4, 3.5, (0.9, 1.4)), ("cracks_western", 2, 3.5, (0.9, 1.5)), ("scrub_western", 4, 4, (0.9, 1.5)),
                ("barrel_cactus_western", 2.5, 6, (0.9, 1.4)), ("rocks_western", 2, 4, (0.9, 1.4)),
                ("dead_tree_western", 1.2, 11, (0.9, 1.2))],
    "grass": [("tuft_grass", 6, 3.5, (1.1, 1.8)), ("flowers_warm_grass", 3.5, 3.5, (1.1, 1.6)),
              ("flowers_cool_grass", 3, 3.5, (1.1, 1.6)), ("clover_grass", 2.5, 3.5, (0.9, 1.5)), ("stone_grass", 1.5, 4, (0.9, 1.4))],
}
# Software GL shades every vertex on one thread, seen or not: the counts and the parts of each
# prop are what the low quality can afford (window_bench), most of them where the view lies.
COUNT = {"winter": 100, "western": 110, "grass": 130}
# The share of the props kept to the middle of the ground, where the first stages' view lies.
INNER_SHARE, INNER_U, INNER_V = 0.65, (-11.0, 11.0), (-19.0, 21.0)
SEED = {"winter": 101, "western": 202, "grass": 303}

# The weather: one looping system over the camp (world units; particles live in the world, so a
# box wide and deep enough for the finished camp's view and the player's pan). A second, sparse one
# in the grassland gives a few larger fluttering motes among the pollen.
WEATHER = {
    "winter": [dict(name="Snowfall", at=(0, 6.0, 2), emitBox=[22, 3.0, 28], baseVelocity=[0.45, -1.6, 0.3],
                    particleSpeed=0.35, particleLifetime=4.5, emissionRate=40, particleLimit=180, particleSize=0.2,
                    particleColor=[1.0, 1.0, 1.0, 1], seed=7101)],
    "western": [dict(name="Dust", at=(0, 1.6, 2), emitBox=[22, 1.4, 28], baseVelocity=[1.5, 0.06, -0.6],
                     particleSpeed=0.3, particleLifetime=8.0, emissionRate=15, particleLimit=120, particleSize=0.13,
                     particleColor=[0.95, 0.82, 0.62, 1], seed=7202)],
    "grass": [dict(name="Pollen", at=(0, 2.2, 2), emitBox=[22, 2.0, 28], baseVelocity=[0.3, 0.12, 0.2],
                   particleSpeed=0.3, particleLifetime=9.0, emissionRate=12, particleLimit=108, particleSize=0.11,
                   particleColor=[1.0, 0.95, 0.6, 1], seed=7303),
              dict(name="Motes", at=(0, 1.4, 2), emitBox=[18, 0.8, 24], baseVelocity=[0.2, 0.05, 0.1],
                   particleSpeed=0.9, particleLifetime=4.0, emissionRate=6, particleLimit=24, particleSize=0.17,
                   particleColor=[0.98, 0.94, 0.98, 1], seed=7304)],
}
# Each particle is a lit cube of 12 triangles, and software GL pays for every one of them whether
# it shows or not: a few hundred over the whole camp is what the low quality affords.

# Where the view's frame runs (u across, v up the screen, from the hearth): the ground the
# finished camp's view and the player's pan can show.
U_RANGE, V_RANGE = (-14.0, 14.0), (-27.0, 31.0)


def blockers():
    """(x, z, radius) of everything a prop must not sit on, read from the camp's world prefab."""
    with open(os.path.join(DATA, "prefabs", "camp_world.json")) as f:
        root = json.load(f)["root"]
    groups = {c["name"]: c for c in root["children"]}
    out = []
    for b in groups["Buildings"]["children"]:
        x, _, z = b["transform"]["position"]
        out.append((x, z, 4.2 if b["name"] == "Hearth" else 3.6))
    for n in groups["Nodes"]["children"]:
        x, _, z = n["transform"]["position"]
        out.append((x, z, 1.7))
    for name in ("First", "Rest"):
        for s in groups["Survivors"]["children"]:
            if s["name"] == name:
                x, _, z = s["transform"]["position"]
                out.append((x, z, 2.5))
    wx, _, wz = make_camp.place(*make_camp.WRECK_AT)
    out.append((wx, wz, 5.5))
    return out


def on_rails(u, v):
    # The line runs across the screen through the wreck.
    return abs(v - make_camp.WRECK_AT[1]) < 2.6


def scatter(biome):
    rng = random.Random(SEED[biome])
    kinds = PROPS[biome]
    total = sum(k[1] for k in kinds)
    taken = blockers()
    props = []
    tries = 0
    while len(props) < COUNT[biome] and tries < 20000:
        tries += 1
        inner = len(props) < COUNT[biome] * INNER_SHARE
        u, v = (rng.uniform(*INNER_U), rng.uniform(*INNER_V)) if inner else (rng.uniform(*U_RANGE), rng.uniform(*V_RANGE))
        pick = rng.uniform(0, total)
        for mesh, weight, nearest, scales in kinds:
            pick -= weight
            if pick <= 0:
                break
        if math.hypot(u, v) < nearest or on_rails(u, v):
            continue
        x, _, z = make_camp.place(u, v)
        if any(math.hypot(x - bx, z - bz) < r for bx, bz, r in taken):
            continue
        s = round(rng.uniform(*scales), 2)
        props.append((mesh, (x, 0, z), round(rng.uniform(0, 360), 1), s))
        taken.append((x, z, 0.9 * s))
    return props


def prefab(biome):
    props = []
    placed = scatter(biome)
    if len(placed) < COUNT[biome]:
        raise SystemExit(f"{biome}: room for only {len(placed)} of {COUNT[biome]} props")
    for i, (mesh, pos, yaw, s) in enumerate(placed):
        props.append(make_camp.obj(f"Prop{i + 1}", pos, (0, yaw, 0), (s, s, s),
                                   components=[make_camp.mesh(mesh, make_camp.material("scenery"))]))
    weather = []
    for w in WEATHER[biome]:
        fields = {k: v for k, v in w.items() if k not in ("name", "at")}
        fields.update(looping=True, playOnEnable=True, prewarm=True, duration=1.0, gravity=0.0, burstCount=0)
        weather.append(make_camp.obj(w["name"], w["at"], components=[make_camp.comp("ParticleSystem", **fields)]))
    return {"kind": "Prefab", "root": make_camp.obj("Scenery", children=[make_camp.obj("Props", children=props),
                                                                        make_camp.obj("Weather", children=weather)])}


def main():
    with open(os.path.join(DATA, "meshes", "scenery.json"), "w") as f:
        json.dump({"kind": "MeshFamily", "fields": {"meshes": [{"name": n, "parts": p} for n, p in MESHES]}}, f, indent=1)
    with open(os.path.join(DATA, "materials", "scenery.json"), "w") as f:
        json.dump({"kind": "Material", "fields": {"color": [1, 1, 1, 1], "mainTexture": "scenery"}}, f, indent=1)
    for biome in PROPS:
        with open(os.path.join(DATA, "prefabs", f"scenery_{biome}.json"), "w") as f:
            json.dump(prefab(biome), f, indent=1)


if __name__ == "__main__":
    main()
