#!/usr/bin/env python3
"""Writes the western and grassland variants of the camp's snowy meshes.

The winter meshes in data/meshes/ (buildings, rocks, ore, the train, its wreck and the trolley)
carry their snow as parts of a near-white colour. Each other biome gets its own copy of every such
mesh, named `<mesh>_<biome>`: the snow becomes that biome's roof or stone colour and the wood takes
the biome's tint (western: bleached planks and tin under a hard sun; grassland: warm timber and
thatch). A few meshes are repainted part by part instead (RECOLOURS): the berry bush becomes dry
scrub in bloom or a flowering bush, the hills beyond the camp (the opening's mountain) lose
their snow caps to sandstone mesas or green slopes with a rocky crown, and the railway's snowy
sleepers turn sun-bleached with sand blown between them, or mossy with grass grown up between.
It also writes each biome's `MeshVariants` list into data/catalogues/biomes.json, which the biome
adapter applies when the game starts. Run from the repository root and commit what it writes:
    python3 tools/make_biome_meshes.py
"""
import json
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
SOURCES = {"buildings.json": None, "nature.json": {"rock", "ore", "bush"},
           "railway.json": {"train", "train_wreck", "trolley", "track", "rails"}, "ground.json": {"hill", "ridge"}}

# biome type number, name, what snow on a roof becomes, what a snow cap on a stone becomes, the
# multiplier of every other colour (warm, bleached or green-leaning).
BIOMES = [
    (2, "western", [0.62, 0.64, 0.66, 1], [0.74, 0.58, 0.42, 1], [1.12, 1.02, 0.86]),
    (3, "grass", [0.78, 0.64, 0.32, 1], [0.46, 0.6, 0.36, 1], [0.98, 1.02, 0.92]),
]

SNOW = [0.97, 0.98, 1.0]
# The railway's parts by their winter colour: ballast, steel, sleepers, the snow on the sleepers and
# the snow lying between them.
BALLAST, STEEL, SLEEPER, SNOW_BETWEEN = (0.5, 0.47, 0.45), (0.58, 0.6, 0.65), (0.46, 0.32, 0.22), (0.92, 0.94, 0.98)
# Meshes repainted colour by colour: biome -> mesh -> {winter colour (rgb): the biome's}. Every
# colour of such a mesh is listed, so nothing of the winter look survives by accident. The hills
# take their biome's elevation texture on top, which carries most of the hue.
RECOLOURS = {
    "western": {
        "bush": {(0.31, 0.54, 0.31): [0.58, 0.56, 0.36], (0.25, 0.45, 0.27): [0.5, 0.47, 0.3],
                 (0.8, 0.18, 0.3): [0.96, 0.8, 0.3]},
        "hill": {(0.66, 0.68, 0.73): [0.72, 0.52, 0.4], (0.8, 0.8, 0.8): [1.0, 0.9, 0.82], (0.84, 0.84, 0.85): [0.94, 0.8, 0.7],
                 (0.74, 0.74, 0.76): [0.88, 0.68, 0.56], tuple(SNOW): [0.82, 0.58, 0.46]},
        "ridge": {(0.66, 0.68, 0.73): [0.72, 0.52, 0.4], (0.8, 0.8, 0.8): [1.0, 0.9, 0.82], (0.72, 0.72, 0.74): [0.86, 0.64, 0.52],
                  (0.76, 0.76, 0.78): [0.9, 0.7, 0.58], tuple(SNOW): [0.8, 0.56, 0.44]},
        "rails": {BALLAST: [0.76, 0.64, 0.48], STEEL: [0.58, 0.47, 0.4], SLEEPER: [0.72, 0.66, 0.56],
                  tuple(SNOW): [0.8, 0.75, 0.66], SNOW_BETWEEN: [0.88, 0.75, 0.55]},
    },
    "grass": {
        "bush": {(0.31, 0.54, 0.31): [0.3, 0.58, 0.28], (0.25, 0.45, 0.27): [0.24, 0.5, 0.24],
                 (0.8, 0.18, 0.3): [0.97, 0.66, 0.78]},
        "hill": {(0.66, 0.68, 0.73): [0.46, 0.56, 0.38], (0.8, 0.8, 0.8): [0.9, 0.95, 0.84], (0.84, 0.84, 0.85): [0.84, 0.92, 0.76],
                 (0.74, 0.74, 0.76): [0.86, 0.86, 0.82], tuple(SNOW): [0.94, 0.92, 0.88]},
        "ridge": {(0.66, 0.68, 0.73): [0.46, 0.56, 0.38], (0.8, 0.8, 0.8): [0.9, 0.95, 0.84], (0.72, 0.72, 0.74): [0.84, 0.84, 0.8],
                  (0.76, 0.76, 0.78): [0.88, 0.88, 0.84], tuple(SNOW): [0.94, 0.92, 0.88]},
        "rails": {BALLAST: [0.5, 0.45, 0.37], STEEL: [0.5, 0.49, 0.47], SLEEPER: [0.42, 0.3, 0.2],
                  tuple(SNOW): [0.4, 0.54, 0.27], SNOW_BETWEEN: [0.36, 0.6, 0.25]},
    },
}


def snowy(part):
    c = part.get("color", [1, 1, 1, 1])
    return not part.get("tint") and min(c[:3]) > 0.85


def variant(mesh, roof, cap, tint, stone_like):
    out = json.loads(json.dumps(mesh))
    for part in out["parts"]:
        if snowy(part):
            part["color"] = list(cap if stone_like else roof)
        elif not part.get("tint") and "color" in part:
            c = part["color"]
            part["color"] = [round(min(1.0, c[i] * tint[i]), 3) for i in range(3)] + c[3:]
    return out


def recoloured(mesh, colours):
    out = json.loads(json.dumps(mesh))
    for part in out["parts"]:
        key = tuple(round(c, 3) for c in part.get("color", [1, 1, 1, 1])[:3])
        if key not in colours:
            raise SystemExit(f"{mesh['name']}: no {key} in the recolouring table")
        part["color"] = list(colours[key]) + part.get("color", [1, 1, 1, 1])[3:]
    return out


def main():
    variants = {name: [] for _, name, *_ in BIOMES}
    families = {name: [] for _, name, *_ in BIOMES}
    for source, only in SOURCES.items():
        with open(os.path.join(DATA, "meshes", source)) as f:
            meshes = json.load(f)["fields"]["meshes"]
        for mesh in meshes:
            if only is not None and mesh["name"] not in only:
                continue
            # Every building gets its variant, snowy or not: the wood changes with the biome too.
            for _, name, roof, cap, tint in BIOMES:
                if mesh["name"] in RECOLOURS[name]:
                    v = recoloured(mesh, RECOLOURS[name][mesh["name"]])
                else:
                    v = variant(mesh, roof, cap, tint, source == "nature.json")
                v["name"] = f"{mesh['name']}_{name}"
                families[name].append(v)
                variants[name].append({"mesh": mesh["name"], "variant": v["name"]})
    for _, name, *_ in BIOMES:
        with open(os.path.join(DATA, "meshes", f"biome_{name}.json"), "w") as f:
            json.dump({"kind": "MeshFamily", "fields": {"meshes": families[name]}}, f, indent=1)
    path = os.path.join(DATA, "catalogues", "biomes.json")
    with open(path) as f:
        catalogue = json.load(f)
    for biome in catalogue["fields"]["biomes"]:
        name = {number: n for number, n, *_ in BIOMES}.get(biome["GetBiomeType"])
        biome["MeshVariants"] = variants[name] if name else []
    with open(path, "w") as f:
        json.dump(catalogue, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
