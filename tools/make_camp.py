#!/usr/bin/env python3
"""Writes the camp's world prefab, its shared materials and the three biome scenes.

The camp is laid out here once, in world units (Y up, +Z away from the camera); the three scenes
differ only in the game flow's `worldBiome`. Run from the repository root:
    python3 tools/make_camp.py
and commit the files it writes under data/. Designers may also edit the JSON directly; rerunning
this script overwrites those edits.
"""
import json
import math
import os

from cpp_enums import read_enum, read_enums

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "data")
PS = "core/player_storage.json"
DC = "core/dependency_container.json"
TS = "catalogues/technologies.json"
BS = "catalogues/biomes.json"

# The camp is laid out in the game camera's own frame: u to the right of the screen, v away from
# the viewer (up the screen), both in world units from the hearth. The camera rig turns the view
# by VIEW_YAW so the buildings, square to the world, show two faces; PITCH tilts it down.
VIEW_YAW = -25.0
PITCH = 40.0
CAMERA_DISTANCE = 56.6
# The game pose's half-height at tower level 0 and what each tower level adds: a stage's camp fits
# the portrait view of its pose.
START_CAM_SIZE = 14.0
DELTA_CAM_SIZE = 2.25


def place(u, v, y=0.0):
    """World position of the point u right and v up the screen from the hearth."""
    a = math.radians(VIEW_YAW)
    return (round(u * math.cos(a) + v * math.sin(a), 3), y, round(-u * math.sin(a) + v * math.cos(a), 3))

# ResourceType, TechnologyType, ToolType numbers (they are the save format's numbers too), read
# from the C++ header that defines them.
_TYPES = read_enums(os.path.join(ROOT, "game", "core", "Types.h"))
_R, _TOOL = _TYPES["ResourceType"], _TYPES["ToolType"]
WOOD, STONE, ORE, IRON, FOOD, SKIN, DETAIL, ANIMAL = (
    _R[n] for n in ("Wood", "Stone", "Ore", "Iron", "Food", "Skin", "Detail", "Animal"))
AXE, PICK, HAMMER, KNIFE, SPEAR, OPERATION = (_TOOL[n] for n in ("Axe", "Pick", "Hammer", "Knife", "Spear", "Operation"))
T = _TYPES["TechnologyType"]
TREE_PREFAB = read_enum(os.path.join(ROOT, "game", "world", "ResourceController.h"), "ResourcePrefabType")["Tree_1"]


def obj(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, components=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    t = {"position": list(pos)}
    if any(rot):
        t["rotation"] = list(rot)
    if scale:
        t["scale"] = list(scale)
    o["transform"] = t
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(kind, **fields):
    return {"kind": kind, "fields": fields}


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r


def mesh(name, material, visible=True):
    return comp("MeshRenderer", mesh=name, material=material, visible=visible)


MATERIALS = ["location", "elevation_1", "elevation_2", "elevation_3", "elevation_4", "elevation_5", "elevation_6",
             "elevation_7", "elevation_8", "embankment", "embankment_pass", "bush", "ore", "stone", "tree_1", "tree_2",
             "snow", "building", "basement", "train", "wreck", "beast", "animal", "meat", "hide"]
COLORS = {"location": [0.85, 0.88, 0.9, 1], "snow": [1, 1, 1, 1], "bush": [0.3, 0.5, 0.25, 1],
          "ore": [0.45, 0.3, 0.25, 1], "stone": [0.6, 0.6, 0.62, 1], "tree_1": [0.25, 0.4, 0.25, 1],
          "tree_2": [0.35, 0.45, 0.3, 1], "building": [0.55, 0.4, 0.28, 1], "basement": [0.5, 0.5, 0.5, 1],
          "train": [0.3, 0.32, 0.38, 1], "wreck": [0.2, 0.2, 0.22, 1], "beast": [0.25, 0.22, 0.2, 1],
          "animal": [0.45, 0.32, 0.22, 1], "meat": [0.7, 0.3, 0.3, 1], "hide": [0.6, 0.5, 0.35, 1]}


def material(name):
    return f"materials/{name}.json"


def write_materials():
    os.makedirs(os.path.join(DATA, "materials"), exist_ok=True)
    for m in MATERIALS:
        color = COLORS.get(m, [0.7, 0.72, 0.75, 1])
        body = {"kind": "Material", "fields": {"color": color, "mainTexture": m}}
        with open(os.path.join(DATA, "materials", f"{m}.json"), "w") as f:
            json.dump(body, f, indent=1)


def node_fields(rtype, tool, stage, **extra):
    f = dict(playerStorageSO=PS, dependencyContainerSO=DC, GetResourceType=rtype, worldEtapAvailability=stage,
             NeededTool=tool)
    f.update(extra)
    return f


# How an animal grazes and walks about its patch between hunts.
WANDER = dict(walkSpeed=0.7, turnSpeed=3.0, minGrazeSeconds=3.0, maxGrazeSeconds=8.0, minStride=0.8)


def node(name, pos, rtype, tool, stage, look, mat, count, rot=0, tree=False, children=(), wander=0.0, **extra):
    """A resource node: the component on the root, the visible part under Hidden/Body. An animal
    given a `wander` radius walks about that patch around its place."""
    at = f"Nodes/{name}"  # object paths start at the world's root
    fields = node_fields(rtype, tool, stage, resourceCount=count, resourceBody=ref(f"{at}/Hidden/Body"),
                         hiddenKind=ref(f"{at}/Hidden"), resAnimator=ref(at, "Animator"), **extra)
    body_components = [mesh(look, material(mat)), comp("BoxCollider", size=[1.2, 2, 1.2], center=[0, 1, 0])]
    body_children = []
    if tree:
        fields.update(prefabType=TREE_PREFAB, resBody=ref(f"{at}/Hidden/Body/Trunk", "SkinnedMesh"),
                      resStump=ref(f"{at}/Hidden/Body/Stump", "SkinnedMesh"))
        body_components = [comp("BoxCollider", size=[1.2, 3, 1.2], center=[0, 1.5, 0])]
        body_children = [obj("Trunk", components=[comp("SkinnedMesh", sharedMesh="pine_snow", material=material(mat))]),
                         obj("Stump", components=[comp("SkinnedMesh", sharedMesh="pine_stump_snow",
                                                       material=material(mat))])]
    components = [comp("ResourceController", **fields), comp("Animator", controller="animation/resource_node.json")]
    if wander:
        components.append(comp("AnimalWander", animal=ref(at, "ResourceController"), body=ref(f"{at}/Hidden/Body"),
                               animator=ref(at, "Animator"), wanderRadius=wander, **WANDER))
    return obj(name, pos, (0, rot, 0),
               components=components,
               children=[obj("Hidden", children=[obj("Body", components=body_components, children=body_children)])]
               + list(children))


def nested(parent, name, rtype, tool, mat, count):
    path = f"Nodes/{parent}/{name}"
    return obj(name, (0.8 if rtype == FOOD else -0.8, 0, 0),
               components=[comp("ResourceController",
                                **node_fields(rtype, tool, 1, resourceCount=count, isNested=True, shelfLife=15.0,
                                              resourceBody=ref(f"{path}/Hidden/Body"), hiddenKind=ref(f"{path}/Hidden"),
                                              resAnimator=ref(path, "Animator"))),
                           comp("Animator", controller="animation/resource_node.json")],
               children=[obj("Hidden", children=[obj("Body", components=[mesh("chunk", material(mat))])])])


def row(count, u_from, u_to, v):
    """`count` points evenly spread from u_from to u_to at depth v, in the view's frame."""
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.5
        yield place(u_from + (u_to - u_from) * t, v)


def column(count, u, v_from, v_to):
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.5
        yield place(u, v_from + (v_to - v_from) * t)


def resource_nodes():
    """Each stage's work lies inside that stage's view and near the store it feeds. Nothing is worked
    high up the screen beyond where the first stage's view clears the top bar: each tower level
    widens the view by less than the bar and a node take up, so a later stage's node up there would
    sit under the bar at the stages before it. Later stages fill the sides the widening view
    uncovers instead (off the screen or cut by its edge before their stage, never under a bar)."""
    nodes = []
    # Stage 1: woods on the left, around the wood store (beside it and in front of it), stones on
    # the right by the stone store, berry bushes behind the shelter.
    woods = list(row(3, -6.5, -3.6, -0.8)) + list(row(3, -6.5, -3.6, 1.6)) + \
        list(row(4, -6.4, -2.0, -8.2)) + list(row(4, -6.2, -1.8, -10.4))
    for i, p in enumerate(woods):
        nodes.append(node(f"Tree{i + 1}", p, WOOD, AXE, 1, "tree", "tree_1", 3, rot=37 * i, tree=True))
    for i, p in enumerate(list(row(3, 3.6, 6.5, -0.8)) + list(row(3, 3.6, 6.5, 1.6))):
        nodes.append(node(f"Stone{i + 1}", p, STONE, PICK, 1, "rock", "stone", 3, rot=53 * i))
    for i, p in enumerate(list(row(3, -7.0, -3.8, 9.6)) + list(row(2, -6.2, -4.6, 11.4))):
        nodes.append(node(f"Bush{i + 1}", p, FOOD, KNIFE, 1, "bush", "bush", 2, rot=71 * i))
    # Stage 2: ore behind the ore store on the right, the smelter beside it.
    for i, p in enumerate([place(6.0, 15.6), place(7.2, 15.5), place(8.2, 14.6), place(6.6, 13.9), place(7.7, 13.2)]):
        nodes.append(node(f"Ore{i + 1}", p, ORE, PICK, 2, "ore", "ore", 3, rot=29 * i))
    # Stage 3: boars behind the bushes, hunted, then their meat and hide collected; their patch
    # stays below the top bar however far they graze.
    for i, p in enumerate([place(-7.2, 13.8), place(-5.6, 14.2), place(-4.0, 13.6)]):
        name = f"Boar{i + 1}"
        nodes.append(node(name, p, ANIMAL, SPEAR, 3, "boar", "animal", 1, startHP=5, checkNestedTime=1.0, wander=1.6,
                          children=[nested(name, "Meat", FOOD, KNIFE, "meat", 2),
                                    nested(name, "Hide", SKIN, KNIFE, "hide", 2)]))
    # Stage 4: the far woods down the left edge and the quarry down the right.
    for i, p in enumerate(column(6, -9.7, -10.5, 6.0)):
        nodes.append(node(f"FarTree{i + 1}", p, WOOD, AXE, 4, "tree", "tree_2", 4, rot=41 * i, tree=True))
    for i, p in enumerate(column(4, 9.7, -4.0, 6.5)):
        nodes.append(node(f"FarStone{i + 1}", p, STONE, PICK, 4, "rock", "stone", 4, rot=61 * i))
    # Stage 5: the deep vein up the right edge beyond the ore and the far herd up the left edge,
    # where only the last stage's view reaches.
    for i, p in enumerate(column(4, 11.3, 11.0, 15.4)):
        nodes.append(node(f"DeepOre{i + 1}", p, ORE, PICK, 5, "ore", "ore", 4, rot=23 * i))
    for i, p in enumerate([place(-10.3, 12.4), place(-10.0, 9.6)]):
        name = f"FarBoar{i + 1}"
        nodes.append(node(name, p, ANIMAL, SPEAR, 5, "boar", "animal", 1, startHP=7, checkNestedTime=1.0, wander=1.8,
                          children=[nested(name, "Meat", FOOD, KNIFE, "meat", 3),
                                    nested(name, "Hide", SKIN, KNIFE, "hide", 3)]))
    return obj("Nodes", children=nodes)


# name, technology, stage, (u, v) in the view's frame, footprint (x, z), tool, levels shown
BUILDINGS = [
    ("Hearth", "Hearth", 1, (0, 0), (3, 3), HAMMER, 4),
    ("Asylum", "Asylum", 1, (-4.8, 5.5), (4, 3), HAMMER, 3),
    ("Workbench", "Workbench", 1, (4.8, 5.5), (3, 2), HAMMER, 3),
    ("WoodWarehouse", "WoodWarehouse", 1, (-4.8, -4.5), (3, 3), HAMMER, 3),
    ("StoneWarehouse", "StoneWarehouse", 1, (4.8, -4.5), (3, 3), HAMMER, 3),
    ("Tower", "Tower", 1, (0, 9.5), (3, 3), HAMMER, 4),
    ("OreWarehouse", "OreWarehouse", 2, (5.3, 10.0), (3, 3), HAMMER, 3),
    ("Smelter", "Smelter", 2, (3.6, 14.3), (3, 3), OPERATION, 3),
    ("Forge", "Forge", 3, (-1.0, 15.6), (3, 3), OPERATION, 3),
    ("Workshop", "Workshop", 4, (6.0, -11.0), (4, 3), HAMMER, 3),
]
# The hearth's fire: flames, their yellow heart, sparks, and the glow's width on the ground per
# level (a better hearth lights more of the camp).
FLAMES = dict(looping=True, playOnEnable=True, duration=1.0, emissionRate=18, particleLimit=24, particleLifetime=0.75,
              particleSpeed=0.6, particleSize=0.32, gravity=-2.5, particleColor=[1.0, 0.55, 0.15, 1], look=1)
FLAME_CORE = dict(looping=True, playOnEnable=True, duration=1.0, emissionRate=14, particleLimit=12, particleLifetime=0.45,
                  particleSpeed=0.35, particleSize=0.22, gravity=-2.8, particleColor=[1.0, 0.86, 0.35, 1], look=1)
SPARKS = dict(looping=True, playOnEnable=True, duration=1.0, emissionRate=4, particleLimit=8, particleLifetime=1.4,
              particleSpeed=0.9, particleSize=0.07, gravity=-1.4, particleColor=[1.0, 0.42, 0.1, 1])
HEARTH_GLOW_DIAMETER = [4.0, 4.6, 5.2, 5.8]
# Where each warm building's smoke leaves it, per level (building space): the chimney's top where
# the level has one, else the roof's ridge or, at the hearth, just over the flames.
CHIMNEYS = {
    "Hearth": [(0, 2.2, 0), (0, 2.6, 0), (0, 3.1, 0), (0, 4.2, 0)],
    "Asylum": [(0, 1.75, 0.6), (0.6, 2.95, 0.4), (1.1, 3.3, 0.6)],
    "Smelter": [(0, 3.0, 0), (0, 3.6, 0), (0, 4.0, 0)],
    "Forge": [(-0.5, 2.7, 0.6)],
    "Workshop": [(-1.1, 2.15, 0.7), (-1.1, 3.1, 0.7), (-1.1, 3.6, 0.7)],
}
SMOKE_PUFF_INTERVAL = 0.6
WAREHOUSE_RESOURCE = {"WoodWarehouse": WOOD, "StoneWarehouse": STONE, "OreWarehouse": ORE}
CELLS_DISTANCE, CELLS_IN_ROW = 0.7, 3


def building(name, tech, stage, uv, footprint, tool, levels):
    pos = place(*uv)
    at = f"Buildings/{name}"  # object paths start at the world's root
    fields = dict(playerStorageSO=PS, technologyStorageSO=TS, dependencyContainerSO=DC, NeededTool=tool,
                  BuildingType=T[tech], WorldEtapAvailability=stage, basement=ref(f"{at}/Basement"),
                  ContactPoint=ref(f"{at}/Contact"),
                  buildingVariants=[ref(f"{at}/Level{i + 1}") for i in range(levels)])
    components = [comp("BuildingController", **fields),
                  comp("NavCarve", size=[footprint[0], 2, footprint[1]]),
                  comp("BoxCollider", size=[footprint[0], 3, footprint[1]], center=[0, 1.5, 0])]
    children = [obj("Basement", components=[mesh("basement", material("basement"))], active=False),
                obj("Contact", (0, 0, -(footprint[1] / 2 + 0.8)))]
    level_children = {}
    if name == "Hearth":
        # The fire at every level (a level object shows only once it stands): orange flames with a
        # bright core, sparks thrown up, and a warm glow on the ground it lights.
        level_children = {i: [obj("Flames", (0, 0.6, 0), components=[comp("ParticleSystem", **FLAMES)]),
                              obj("Core", (0, 0.5, 0), components=[comp("ParticleSystem", **FLAME_CORE)]),
                              obj("Sparks", (0, 0.8, 0), components=[comp("ParticleSystem", **SPARKS)]),
                              obj("Glow", (0, 0.02, 0), scale=(HEARTH_GLOW_DIAMETER[i], 1, HEARTH_GLOW_DIAMETER[i]),
                                  components=[mesh("hearth_glow", material("hearth_glow"))])]
                          for i in range(levels)}
    if name in CHIMNEYS:
        # A warm building breathes smoke from the chimney of the level that stands.
        components.append(comp("ChimneySmoke", building=ref(at, "BuildingController"),
                               chimneyTops=[list(p) for p in CHIMNEYS[name]], puffInterval=SMOKE_PUFF_INTERVAL))
    children += [obj(f"Level{i + 1}", components=[mesh(f"{name.lower()}_{i + 1}", material("building"))],
                     children=level_children.get(i, ()), active=False)
                 for i in range(levels)]
    if tech in WAREHOUSE_RESOURCE:
        # The warehouse's stock: a grid of cells on the yard beside it.
        components.append(comp("ResourceController",
                               **node_fields(WAREHOUSE_RESOURCE[tech], HAMMER, stage, IsWarehouse=True,
                                             firstCellPosition=ref(f"{at}/Yard"), cellsDistance=CELLS_DISTANCE,
                                             cellsInRow=CELLS_IN_ROW,
                                             cellsInColumn=3, levelsCount=5, resUnitPrefab="prefabs/wh_cell.json")))
        # The yard lies on the store's side toward the hearth, so no stock stands off the screen's edge.
        # Cells grow along the yard's +x.
        near = footprint[0] / 2 + 0.6
        yard_x = near if uv[0] < 0 else -near - CELLS_DISTANCE * (CELLS_IN_ROW - 1)
        children.append(obj("Yard", (yard_x, 0, -1)))
    return obj(name, pos, components=components, children=children)


def trolley():
    name = "Trolley"
    at = f"Buildings/{name}"
    fields = dict(playerStorageSO=PS, technologyStorageSO=TS, dependencyContainerSO=DC, NeededTool=HAMMER,
                  BuildingType=T["Trolley"], WorldEtapAvailability=5, buildingBody=ref(f"{at}/Body"),
                  basement=ref(f"{at}/Basement"), ContactPoint=ref(f"{at}/Contact"),
                  sitingController=ref(f"{at}/Body/Seat", "InjuredSitingController"))
    return obj(name, place(-10.5, 16.0), (0, 0, 0),
               components=[comp("BuildingController", **fields), comp("NavCarve", size=[2, 2, 3])],
               children=[obj("Basement", components=[mesh("track", material("basement"))], active=False),
                         obj("Contact", (-2, 0, 0)),
                         obj("Track", components=[mesh("track", material("embankment"))]),
                         obj("Body", components=[mesh("trolley", material("train"))],
                             children=[obj("Seat", (0, 0.6, 0),
                                           components=[comp("InjuredSitingController",
                                                            injuredStorageSO="catalogues/survivor_looks.json",
                                                            injuredRenderer=ref("Buildings/Trolley/Body/Seat/Figure", "SkinnedMesh"))],
                                           children=[obj("Figure", components=[comp("SkinnedMesh", sharedMesh="survivor_sitting",
                                                                                    material=material("building"))])],
                                           active=False)])])


# Where the wreck comes to rest, in the view's frame: in front of the camp on the right, clear of the
# buttons in the bottom-left corner. The line runs across the screen.
WRECK_AT = (3.5, -17.0)


# The opening's explosion, each effect a pooled particle system that the blast starts once: flames
# that glow on their own and lick upward, soft smoke that billows up, spreads and fades, and
# pieces of the engine thrown out that tumble down onto the snow and lie there a moment.
BLAST_EFFECTS = [
    ("Flash", (0, 1.4, 0), dict(look=1, duration=0.15, burstCount=10, emissionRate=0, particleLimit=12,
                                particleLifetime=0.45, lifetimeSpread=0.3, particleSpeed=2.0, particleSize=5.0,
                                endSize=2.0, colorOverLife=True, particleColor=[1.0, 0.95, 0.75, 1],
                                endColor=[1.0, 0.45, 0.1, 0])),
    ("Fire", (0, 1.2, 0), dict(look=1, duration=1.6, burstCount=30, emissionRate=30, particleLimit=96,
                               particleLifetime=1.0, lifetimeSpread=0.4, particleSpeed=4.0, speedSpread=0.6,
                               drag=2.0, gravity=-4.0, coneAngle=75, emitRadius=1.2, particleSize=1.8, endSize=0.35,
                               colorOverLife=True, particleColor=[1.0, 0.8, 0.35, 1], endColor=[0.9, 0.2, 0.05, 0])),
    ("Sparks", (0, 1.4, 0), dict(look=1, duration=0.6, burstCount=24, emissionRate=20, particleLimit=48,
                                 particleLifetime=0.8, lifetimeSpread=0.4, particleSpeed=10, speedSpread=0.5,
                                 gravity=9, coneAngle=80, particleSize=0.3, endSize=0.3, colorOverLife=True,
                                 particleColor=[1.0, 0.9, 0.5, 1], endColor=[1.0, 0.3, 0.05, 0])),
    ("Smoke", (0, 2.0, 0), dict(look=2, duration=3.0, burstCount=18, emissionRate=10, particleLimit=64,
                                particleLifetime=4.0, lifetimeSpread=0.3, particleSpeed=2.4, speedSpread=0.5,
                                drag=1.0, gravity=-1.0, coneAngle=55, emitRadius=1.2, particleSize=1.8, endSize=2.4,
                                colorOverLife=True, particleColor=[0.22, 0.21, 0.21, 0.9],
                                endColor=[0.75, 0.75, 0.78, 0])),
    ("Debris", (0, 1.2, 0), dict(look=0, duration=0.1, burstCount=16, emissionRate=0, particleLimit=16,
                                 particleLifetime=3.0, lifetimeSpread=0.2, particleSpeed=8, speedSpread=0.5,
                                 gravity=14, coneAngle=55, particleSize=0.45, endSize=0.7, spin=540,
                                 landOnGround=True, particleColor=[0.24, 0.24, 0.27, 1])),
    ("Shards", (0, 1.4, 0), dict(look=0, duration=0.1, burstCount=10, emissionRate=0, particleLimit=10,
                                 particleLifetime=3.0, lifetimeSpread=0.2, particleSpeed=7, speedSpread=0.5,
                                 gravity=14, coneAngle=50, particleSize=0.4, endSize=0.7, spin=420,
                                 landOnGround=True, particleColor=[0.72, 0.2, 0.18, 1])),
]


def rotate_y(p, deg):
    """p turned by deg about the world's up axis, as a transform's yaw turns its children."""
    a = math.radians(deg)
    return (p[0] * math.cos(a) + p[2] * math.sin(a), p[1], -p[0] * math.sin(a) + p[2] * math.cos(a))


def train():
    track_z = 30
    # The train's own frame has the line along +x at z = track_z; turn and shift it onto the view.
    a = math.radians(VIEW_YAW)
    wreck = place(*WRECK_AT)
    origin = (round(wreck[0] - 2 * math.cos(a) - track_z * math.sin(a), 3), 0,
              round(wreck[2] + 2 * math.sin(a) - track_z * math.cos(a), 3))
    # Where the wreck lies, and how; the rolling train comes to rest exactly so.
    wreck_pos, wreck_rot = (2, 0, track_z), (0, 12, 4)
    explosion = (-8, 0, track_z)
    # The camera's game pose (the rig at the world's origin, turned by the view's yaw), in the
    # train's frame: the anchor travels there after the blast.
    rest_cam = tuple(round(c, 3) for c in rotate_y((-origin[0], 0, -origin[2]), -VIEW_YAW))
    blast = [obj(name, (explosion[0] + at[0], at[1], explosion[2] + at[2]),
                 components=[comp("ParticleSystem", **fields)]) for name, at, fields in BLAST_EFFECTS]
    return obj("Train", origin, (0, VIEW_YAW, 0), components=[comp("TrainController", dependencyContainerSO=DC, playerStorageSO=PS,
                                         normalTrain=ref("Train/Normal"), brokenTrain=ref("Train/Wreck"),
                                         additionaEnvironmentl=ref("Train/Rails"),
                                         startRidePosition=ref("Train/Start"), finishRidePosition=ref("Train/Finish"),
                                         explosionTrainPosition=ref("Train/Explosion"), TrainCamPos=ref("Train/Normal/CamAnchor"),
                                         startCamPosition=ref("Train/StartCam"), explosionCamPosition=ref("Train/ExplosionCam"),
                                         trainAnimator=ref("Train/Normal", "Animator"), timeNormalRide=5.0, timeExplosion=5.0,
                                         explosionParticles=[ref(f"Train/Blast/{name}", "ParticleSystem")
                                                             for name, _, _ in BLAST_EFFECTS],
                                         restCamPosition=ref("Train/RestCam"), restCamDelay=1.6,
                                         crashSurvivors=ref("Train/Survivors"), crashSurvivorsDelay=2.5,
                                         crashSurvivorsStagger=0.25, crashSurvivorsPop=0.3)],
               children=[obj("Start", (-80, 0, track_z)), obj("Explosion", explosion), obj("Finish", wreck_pos, wreck_rot),
                         # Where the camera's anchor sits on the moving train (it is the train's child):
                         # a little ahead of it at the start, on it at the explosion.
                         obj("StartCam", (6, 0, 0)), obj("ExplosionCam", (0, 0, 0)),
                         obj("RestCam", rest_cam),
                         obj("Rails", components=[mesh("rails", material("embankment_pass"))]),
                         # The intact train, which breaks up when the explosion's clip says so and
                         # rolls on as the wreck.
                         obj("Normal", (-80, 0, track_z), components=[comp("Animator", controller="animation/train.json"),
                                                                      comp("TrainBreakup", intactLook=ref("Train/Normal/Intact"),
                                                                           brokenLook=ref("Train/Normal/Broken"))],
                             children=[obj("CamAnchor"),
                                       obj("Intact", components=[mesh("train", material("train"))]),
                                       obj("Broken", components=[mesh("train_wreck", material("wreck"))], active=False)]),
                         # The blast stays where the train blew up while the wreck rolls on; its
                         # effects are active, so that a Play shows at once.
                         obj("Blast", children=blast),
                         obj("Wreck", wreck_pos, wreck_rot, components=[mesh("train_wreck", material("wreck"))],
                             active=False),
                         crash_survivors()])


# The few who climb out of the wreck in the opening, on its camp side, facing the view and half
# turned to one another; dressed as three of the camp's survivor looks. The camp's own survivors
# take over at the level start.
CRASH_SURVIVORS = [((-2.2, 0, 34.8), 205, 0), ((1.0, 0, 35.2), 175, 2), ((3.0, 0, 34.6), 150, 3)]


def crash_survivors():
    with open(os.path.join(DATA, "catalogues", "survivor_looks.json")) as f:
        looks = json.load(f)["fields"]["injuredUnits"]
    figures = []
    for i, (at, yaw, look) in enumerate(CRASH_SURVIVORS):
        unit = looks[look]
        figures.append(obj(f"Survivor{i + 1}", at, (0, yaw, 0), scale=unit["UnitBuild"], children=[
            obj("Figure", components=[comp("SkinnedMesh", sharedMesh="survivor", material=unit["UnitMaterial"])]),
            obj("Hat", components=[mesh(unit["UnitHat"], unit["UnitMaterial"])])]))
    return obj("Survivors", children=figures, active=False)


def beast():
    # A loop just beyond the finished camp's view, so it is glimpsed crossing the edges.
    points = [place(-17, -24), place(17, -24), place(18, 26), place(-18, 27)]
    return obj("Beast", points[0], components=[
        comp("CharacterMover", gravity=20, groundHeight=0, stepHeight=0.5, useGroundColliders=False),
        comp("BeastController", beastController=ref("Beast", "CharacterMover"), beastBody=ref("Beast/Body"),
             beastAnimator=ref("Beast/Body", "BeastAnimatorController"),
             waypoints=[ref(f"Waypoints/Point{i + 1}") for i in range(len(points))])],
        children=[obj("Body", components=[mesh("beast", material("beast")),
                                          comp("Animator", controller="animation/beast.json"),
                                          comp("BeastAnimatorController", beastAnimator=ref("Beast/Body", "Animator"),
                                               leftStep=ref("Beast/Body/FootL"), rightStep=ref("Beast/Body/FootR"))],
                      children=[obj("FootL", (-0.8, 0, 0.5)), obj("FootR", (0.8, 0, 0.5))])]), \
        obj("Waypoints", children=[obj(f"Point{i + 1}", p) for i, p in enumerate(points)])


def systems():
    mats = {"snowMaterial": "snow", "locationMaterial": "location", "embankmentMaterial": "embankment",
            "embankmentPassMaterial": "embankment_pass", "bushMaterial": "bush", "oreMaterial": "ore",
            "stoneMaterial": "stone", "tree_1_Material": "tree_1", "tree_2_Material": "tree_2"}
    for i in range(1, 9):
        mats[f"elevation_{i}_Material"] = f"elevation_{i}"
    biome = {k: material(v) for k, v in mats.items()}
    return obj("Systems", components=[
        comp("BiomeAdapter", biomeStorageSO=BS, **biome),
        comp("ParticleController", particles=[f"prefabs/particles/{p}.json" for p in
                                               ("hit_wood", "hit_stone", "puff", "hit_ore", "chimney_smoke")]),
        comp("StepController", biomeStorageSO=BS, startingStepsCount=40, stepPrefab="prefabs/footprint.json",
             beastStepPrefab="prefabs/footprint_beast.json", stepsContainer=ref("Systems/Footprints"),
             startingBeastStepsCount=16)],
        children=[obj("Footprints")])


def ground():
    return obj("Ground", components=[
        comp("NavSurface", cellSize=0.25, cellHeight=0.1, agentHeight=1.8, agentRadius=0.35, agentMaxClimb=0.4,
             agentMaxSlope=40),
        comp("NavGround", size=[72, 0, 72]),
        mesh("ground", material("location"))],
        children=[obj("Snow", (0, 0.01, 0), components=[mesh("ground", material("snow"))])])


def camera_rig():
    return obj("CameraRig", (0, 0, 0), components=[
        comp("CameraController", playerStorageSO=PS, dependencyContainerSO=DC, mainCamera=ref("CameraRig/Camera", "Camera"),
             cameraChangePositionTime=0.6, shakeDuration=0.5, startPosition=[0, 0, 0],
             startRotation=[0, VIEW_YAW, 0], promoCamSize=18.0, startCamSize=START_CAM_SIZE, deltaCamSize=DELTA_CAM_SIZE),
        # The player may look around the camp: as far as its outer ring across and up the screen.
        comp("PlayerCamera", cameraController=ref("CameraRig", "CameraController"), panLimit=[8.0, 12.0],
             minZoom=0.6, maxZoom=1.35, driftDamping=4.0)],
        children=[obj("Camera", (0, round(CAMERA_DISTANCE * math.sin(math.radians(PITCH)), 3),
                                 -round(CAMERA_DISTANCE * math.cos(math.radians(PITCH)), 3)), (PITCH, 0, 0),
                      components=[comp("Camera", orthographicSize=START_CAM_SIZE, nearPlane=0.1,
                                                                             farPlane=200.0)])])


def survivors():
    return obj("Survivors", components=[comp("WorldController", playerStorageSO=PS, dependencyContainerSO=DC,
                                             injuredContainer=ref("Survivors/Camp"), injuredPrefab="prefabs/survivor.json",
                                             deffaultInjuredRotation=[0, 180 + VIEW_YAW, 0],
                                             firstInjuredPosition=ref("Survivors/First"),
                                             restInjuredPosition=ref("Survivors/Rest"))],
               children=[obj("Camp"), obj("First", place(1.5, -2.8)), obj("Rest", place(2.5, -13.0))])


# Hills and ridges beyond the camp, one per elevation material, so each biome's palette reaches
# the horizon; out of the survivors' and the beast's ways.
ELEVATIONS = [(10, 44, "hill"), (50, 46, "ridge"), (95, 50, "hill"), (125, 54, "ridge"),
              (185, 46, "hill"), (230, 52, "ridge"), (275, 46, "hill"), (320, 52, "ridge")]


# Half the longest reach of each elevation mesh from its centre, and the room kept beside the rails.
ELEVATION_REACH = {"hill": 8.0, "ridge": 11.0}
RAIL_CLEARANCE = 3.0


def clear_of_the_rails(pos, shape):
    """pos, moved straight away from the railway (on its own side) when the elevation would stand on
    it: the opening's train must run past the hills, not through them."""
    wreck = place(*WRECK_AT)
    a = math.radians(VIEW_YAW)
    across = (math.sin(a), math.cos(a))  # the rails run along (cos a, -sin a) in x, z
    side = (pos[0] - wreck[0]) * across[0] + (pos[2] - wreck[2]) * across[1]
    need = ELEVATION_REACH[shape] + RAIL_CLEARANCE
    if abs(side) >= need:
        return pos
    push = math.copysign(need, side) - side
    return (round(pos[0] + push * across[0], 2), pos[1], round(pos[2] + push * across[1], 2))


def terrain():
    hills = []
    for i, (deg, radius, shape) in enumerate(ELEVATIONS):
        a = math.radians(deg)
        pos = clear_of_the_rails((round(radius * math.cos(a), 2), 0, round(radius * math.sin(a), 2)), shape)
        hills.append(obj(f"Elevation{i + 1}", pos, (0, (deg * 7) % 360, 0),
                         components=[mesh(shape, material(f"elevation_{i + 1}"))]))
    return obj("Terrain", children=hills)


def world():
    b, w = beast()
    children = [ground(), terrain(), systems(), camera_rig(),
                obj("Buildings", children=[building(*spec) for spec in BUILDINGS] + [trolley()]),
                resource_nodes(), train(), b, w, survivors()]
    return {"kind": "Prefab", "root": obj("World", children=children)}


def dev_tools():
    """Hot keys for recordings (read from the keyboard, when there is one) and the frame-rate label."""
    keys = dict(switchOffInjuredUIKey="Q", switchOnInjuredUIKey="A", switchOffAllUIKey="W", switchOnAllUIKey="S",
                addNewInjuredKey="N", showSimulatedJoyKey="J", showJoyKey="U", zoomInKey="+", zoomOutKey="-",
                moveLeftKey="4", moveRightKey="6", moveForwardKey="8", moveBackwardKey="2", startTaskKey="T")
    return obj("DevTools", components=[
        comp("VideoMaker", **keys),
        comp("HotKeyReader", videoMaker=ref("DevTools", "VideoMaker")),
        # A small read-out in the corner under the top bar: it is for whoever measures, not the player.
        # The frame-rate label is for developers: off in the shipped camp, on with --show-fps.
        dict(comp("ViewFPS", fpsRectPosition={"x": 24, "y": 170, "width": 300, "height": 40}, fontSize=28,
             textColor=[0.1, 0.12, 0.18, 0.75]), enabled=False)])


LOOKS = {1: "render/look_winter.json", 2: "render/look_western.json", 3: "render/look_grass.json"}


def scene(biome):
    return {"kind": "Scene", "objects": [
        obj("GameFlow", components=[comp("GameManager", playerStorageSO=PS, dependencyContainerSO=DC,
                                         recipeStorageSO="catalogues/recipes.json", gameStorageSO="config/game_storage.json",
                                         isDevMode=False, worldBiome=biome)]),
        obj("TaskSystem", components=[comp("TaskSystem", playerStorageSO=PS, dependencyContainerSO=DC,
                                           resourceStorageSO="catalogues/resources.json", gameStorageSO="config/game_storage.json",
                                           recipeStorageSO="catalogues/recipes.json", autoTechs=[], autoTech=0)]),
        obj("Sound", components=[comp("SoundManager", soundStorageSO="audio/sounds.json",
                                      audioSourcePrefab="prefabs/audio_player.json", audioParent=ref("Sound/Players"),
                                      deffaultAudioSourcesCount=10, dellayToCheskSoundMs=250)],
            children=[obj("Players")]),
        obj("Tutorial", components=[comp("TutorialSystem", playerStorageSO=PS, tutorialStorageSO="ui/tutorial.json",
                                         dependencyContainerSO=DC, recipeStorageSO="catalogues/recipes.json")]),
        dev_tools(),
        obj("Look", components=[comp("SceneLook", look=LOOKS[biome])]),
        {"prefab": "prefabs/camp_world.json", "name": "World"},
        {"prefab": "prefabs/camp_ui.json", "name": "UI"}]}


def main():
    write_materials()
    with open(os.path.join(DATA, "prefabs", "camp_world.json"), "w") as f:
        json.dump(world(), f, indent=1)
    for name, biome in (("winter", 1), ("western", 2), ("grass", 3)):
        with open(os.path.join(DATA, "scenes", f"camp_{name}.json"), "w") as f:
            json.dump(scene(biome), f, indent=2)


if __name__ == "__main__":
    main()
