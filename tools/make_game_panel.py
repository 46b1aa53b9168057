#!/usr/bin/env python3
"""Lays out the in-game panel and writes it into data/prefabs/camp_ui.json as the child "Game".

The cards follow the catalogues: one building card per building technology, one skill card per
skill, one top-bar counter per resource a warehouse stores, and as many cost counters on each card,
on the progress marker and on the trolley button as the largest recipe they show. Run it again
after adding a technology, a warehouse or a recipe with more resources:

    python3 tools/make_game_panel.py

Only the "Game" child of the prefab's root is replaced; every other panel in the file is kept as
it is. Layout units are the canvas's 1080x1920 reference pixels, origin top-left, y down.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "data")
UI_PREFAB = os.path.join(DATA, "prefabs", "camp_ui.json")

BUILDING, SKILL = 1, 2
TROLLEY = 18
SKILL_BLOCKER = {"TechnologyType": 2, "TechnologyLevel": 1}  # the shelter opens the skills
WAREHOUSE_RESOURCE = {4: 1, 5: 2, 6: 3}  # warehouse technology -> the resource its yard stores

PLAYER = "core/player_storage.json"
REGISTRY = "core/dependency_container.json"
RECIPES = "catalogues/recipes.json"
TECHS = "catalogues/technologies.json"
RESOURCES = "catalogues/resources.json"

# Colours
INK = [0.12, 0.13, 0.16, 1]
PAPER = [0.96, 0.93, 0.86, 1]
WHITE = [1, 1, 1, 1]
SHADE = [0, 0, 0, 0.55]
BAR = [0.18, 0.2, 0.26, 0.85]
ACCENT = [0.95, 0.62, 0.2, 1]
MARKER = [0.2, 0.55, 0.95, 1]
LEVEL_COLOURS = {"normalTextColor": [0.22, 0.45, 0.78, 1], "newTextColor": [0.2, 0.6, 0.3, 1],
                 "maxTextColor": [0.82, 0.32, 0.26, 1]}

# Sizes (all tap targets at least 96x96)
CARD_W, CARD_H, CARD_GAP = 1000, 310, 20
CARD_MARKER_W, CARD_MARKER_FONT = 220, 26
SITE_ARROW = 120
BUBBLE_TAIL_W = 14
COUNTER_W, COUNTER_H = 130, 80
PROGRESS_W = 2 * COUNTER_W + 100
LIST_BUTTON = 240
CLOSE_BUTTON = 120
TITLE_W = 300  # a list's title: "Buildings" at 56 px with a little room
SETTINGS_SPOT = 200  # kept free at the top-right for the info bar's settings button


def load(path):
    with open(os.path.join(DATA, path)) as f:
        return json.load(f)["fields"]


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"kind": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def at(x, y, w, h, pivot=(0, 0)):
    """A rectangle placed from its parent's top-left corner."""
    return rect((0, 0), (0, 0), pivot, (x, y), (w, h))


def full():
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def image(color, sprite="", raycast=True):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    return {"kind": "Image", "fields": fields}


def text(value, size, color=INK, alignment=1):
    return {"kind": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": alignment}}


def node(name, components, children=(), active=True):
    out = {"name": name}
    if not active:
        out["active"] = False
    out["components"] = components
    out["children"] = list(children)
    return out


def ref(path, component=None):
    out = {"object": path}
    if component:
        out["component"] = component
    return out


def button_node(name, placement, sprite, label, font=36, children=(), label_top=0.6):
    """A button; its label fills the part below `label_top` (the part above shows the sprite's icon)."""
    return node(name, [placement, image(WHITE, sprite), {"kind": "Button", "fields": {}}],
                [node("Label", [rect((0, label_top), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text(label, font, WHITE)])]
                + list(children))


def counter_node(name, x, y, icon, kind="ResourceViewer", extra=None, path="", color=INK, backdrop=None, width=COUNTER_W):
    fields = {"resourceStorageSO": RESOURCES,
              "resourceIcon": ref(path + "/Icon", "Image"),
              "resourceText": ref(path + "/Count", "Text")}
    fields.update(extra or {})
    components = [at(x, y, width, COUNTER_H)]
    if backdrop:
        components.append(image(backdrop, "ui/marker", raycast=False))
    return node(name, components + [{"kind": kind, "fields": fields}], [
        node("Icon", [at(0, 8, 64, 64), image(WHITE, icon, raycast=False)]),
        node("Count", [at(70, 0, width - 70, COUNTER_H), text("0", 30, color, alignment=0)]),
    ])


def marker_node(name, x, y, pivot=(0.5, 1), w=420, h=140, sprite="ui/tutorial_marker", font=30, inset=0):
    """A tutorial marker: a label on a bright badge; never catches a tap."""
    return node(name, [at(x, y, w, h, pivot), image(MARKER, sprite, raycast=False)], [
        node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset)), text("", font, WHITE)])])


def icons_of(resources):
    return {r["GetResourceType"]: r["ResourceIcon"] for r in resources["resources"]}


def most_needs(recipes, tech_type):
    return max((len(r["NecessaryResorces"]) for r in recipes if r["NewTech"]["TechnologyType"] == tech_type), default=0)


def card(kind, tech, index, counters, list_path, icons):
    """One TechViewer or SkillViewer card at row `index` of a list's content."""
    name = "Card_" + tech["TechnologyName"].replace(" ", "")
    path = list_path + "/" + name
    first_icon = tech["TechnologyIcons"][0] if tech["TechnologyIcons"] else ""
    cost = [counter_node("Cost%d" % i, i * (COUNTER_W + 10), 10, icons.get(1, ""), path=path + "/Action/Cost%d" % i)
            for i in range(counters)]
    action_label = "Build" if kind == "TechViewer" else "Learn"
    fields = dict(LEVEL_COLOURS)
    fields.update({
        "ViewerTechnologyType": tech["GetTechnologyType"],
        "playerStorageSO": PLAYER,
        "technologyStorageSO": TECHS,
        "recipeStorageSO": RECIPES,
        "dependencyContainerSO": REGISTRY,
        "techName": ref(path + "/Name", "Text"),
        "techDescription": ref(path + "/Description", "Text"),
        "techIcon": ref(path + "/Icon", "Image"),
        "techLevel": ref(path + "/Level", "Text"),
        "actionContainer": ref(path + "/Action"),
        "actionButton": ref(path + "/Action/Button", "Button"),
        "resViewers": [ref(path + "/Action/Cost%d" % i, "ResourceViewer") for i in range(counters)],
        "needContainer": ref(path + "/Need"),
        "needDescription": ref(path + "/Need/Text", "Text"),
        "needIcon": ref(path + "/Need/Icon", "Image"),
        "tutorial": ref(path + "/Tutorial", "RectTransform"),
        "tutorialText": ref(path + "/Tutorial/Text", "Text"),
    })
    y = CARD_GAP + index * (CARD_H + CARD_GAP)
    return node(name, [at(20, y, CARD_W, CARD_H), image(PAPER, "ui/card"), {"kind": kind, "fields": fields}], [
        node("Icon", [at(20, 20, 200, 200), image(WHITE, first_icon, raycast=False)]),
        node("Name", [at(240, 16, 540, 60), text(tech["TechnologyName"], 42, alignment=0)]),
        node("Level", [at(780, 16, 200, 60), text("NEW", 36, LEVEL_COLOURS["newTextColor"], alignment=2)]),
        # Three lines of 26 px text fit, the longest description the catalogue has.
        node("Description", [at(240, 80, 740, 100), text(tech.get("TechnologyDescription", ""), 26, alignment=0)]),
        node("Action", [at(240, 186, 740, 110)], cost + [
            button_node("Button", at(740, 5, 210, 100, pivot=(1, 0)), "ui/button_action", action_label, font=38,
                        label_top=0)]),
        node("Need", [at(240, 186, 740, 110)], [
            node("Icon", [at(0, 5, 100, 100), image(WHITE, "", raycast=False)]),
            node("Text", [at(120, 0, 620, 110), text("", 32, alignment=0)]),
        ], active=False),
        # Over the icon's column, the one part of the card that is no text: the name, the level, the
        # description, the cost and the button all stay readable beside it.
        marker_node("Tutorial", 10, 10, pivot=(0, 0), w=CARD_MARKER_W, h=CARD_H - 20, sprite="ui/card_marker",
                    font=CARD_MARKER_FONT, inset=14),
    ])


def card_list(name, title, kind, techs, recipes, icons, base):
    """A list window: shade, title, scroll view with the cards, close button."""
    path = base + "/" + name
    content = path + "/Window/Scroll/Content"
    cards = [card(kind, t, i, most_needs(recipes, t["GetTechnologyType"]), content, icons)
             for i, t in enumerate(techs)]
    height = CARD_GAP + len(cards) * (CARD_H + CARD_GAP)
    window = node("Window", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 40), (-40, -240)), image(BAR, "ui/window")], [
        # As wide as the longest title, its words centred: a learned skill's icon lands on it and it
        # pulses about its centre, so the word grows in place rather than sliding aside.
        node("Title", [at(40, 30, TITLE_W, 100), text(title, 56, WHITE)]),
        node("Scroll", [rect((0, 0), (1, 1), (0.5, 0), (0, 160), (0, -180)), image([0, 0, 0, 0], raycast=True),
                        {"kind": "ScrollView", "fields": {"content": ref(content, "RectTransform"),
                                                          "horizontal": False, "vertical": True}}], [
            node("Content", [rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, height))], cards)]),
        button_node("Close", rect((1, 0), (1, 0), (1, 0), (-20, 20), (CLOSE_BUTTON, CLOSE_BUTTON)), "ui/close", ""),
    ])
    return node(name, [full(), image(SHADE)], [window], active=False)


def game_panel():
    recipes = load(RECIPES)["recipes"]
    techs = load(TECHS)["techs"]
    icons = icons_of(load(RESOURCES))
    base = "Game/Container"
    buildings = [t for t in techs if t["GetTechnologyClass"] == BUILDING]
    skills = [t for t in techs if t["GetTechnologyClass"] == SKILL]
    stored = sorted({WAREHOUSE_RESOURCE[t["GetTechnologyType"]] for t in techs if t.get("IsWarehouce")})
    marker_counters = max(len(r["NecessaryResorces"]) for r in recipes)
    trolley_counters = most_needs(recipes, TROLLEY)

    # Top bar: from the left edge to the settings spot, one counter per stored resource.
    bar_w = 1080 - SETTINGS_SPOT - 40
    slot = bar_w // max(1, len(stored))
    top = node("TopBar", [at(20, 20, bar_w, 140), image(BAR, "ui/top_bar")], [
        node("WH_%d" % res, [at(i * slot + 20, 20, slot - 40, 100), image([0, 0, 0, 0], raycast=False),
                             {"kind": "WHViewer", "fields": {
                                 "viewerResType": res, "resourceStorageSO": RESOURCES, "playerStorageSO": PLAYER,
                                 "resourceIcon": ref(base + "/TopBar/WH_%d/Icon" % res, "Image"),
                                 "resourceText": ref(base + "/TopBar/WH_%d/Count" % res, "Text")}}], [
            node("Icon", [at(0, 10, 80, 80), image(WHITE, icons.get(res, ""), raycast=False)]),
            node("Count", [at(90, 0, slot - 130, 100), text("0/0", 40, WHITE, alignment=0)]),
        ]) for i, res in enumerate(stored)])

    add_top_bar_hint(top, bar_w, stored, base)
    add_delivery_flights(top, stored, base)

    # The two list buttons at the bottom-left, each with its tutorial marker above it.
    buttons = node("ListButtons", [rect((0, 1), (1, 1), (0.5, 1), (0, -40), (-80, LIST_BUTTON))], [
        button_node("BuildingButton", at(0, 0, LIST_BUTTON, LIST_BUTTON), "ui/buildings", "Build",
                    children=[marker_node("Tutorial", 0, -20, pivot=(0, 1))]),
        button_node("SkillButton", at(LIST_BUTTON + 40, 0, LIST_BUTTON, LIST_BUTTON), "ui/skills", "Skills",
                    children=[marker_node("Tutorial", 0, -20, pivot=(0, 1))]),
    ])

    # The trolley button at the bottom-right, outside the button row so closing a list can
    # judge it before the row shows again.
    trolley_path = base + "/TrolleyButton"
    trolley = node("TrolleyButton", [rect((1, 1), (1, 1), (1, 1), (-40, -40), (420, LIST_BUTTON)),
                                     image(WHITE, "ui/trolley"), {"kind": "Button", "fields": {}}], [
        node("Label", [at(0, 16, 420, 70), text("Trolley", 40, WHITE)]),
        node("Cost", [at(20, 120, 380, COUNTER_H)], [
            counter_node("Cost%d" % i, i * (COUNTER_W - 5), 0, icons.get(1, ""), path=trolley_path + "/Cost/Cost%d" % i,
                         color=WHITE)
            for i in range(trolley_counters)]),
    ])

    # The progress marker: moved over the task's building; pivot at its bottom so it sits above.
    marker_path = base + "/ProgressMarker"
    # The site's counters read "delivered/needed" ("13/13"): wider than the others, so the
    # figures stay on one line.
    marker_counter_w = COUNTER_W + 40
    marker_w = max(360, marker_counters * (marker_counter_w + 10) + 20)
    # Each counter brings its own backdrop and the marker's own is clear, so a site that needs one
    # resource shows one small panel, not a wide one with room for five.
    marker = node("ProgressMarker", [at(540, 960, marker_w, 120, pivot=(0.5, 1)), image([0, 0, 0, 0], "ui/marker", raycast=False)], [
        node("Resources", [full()], [
            counter_node("Res%d" % i, 10 + i * (marker_counter_w + 10), 20, icons.get(1, ""),
                         path=marker_path + "/Resources/Res%d" % i, color=WHITE, backdrop=BAR, width=marker_counter_w)
            for i in range(marker_counters)]),
        # The construction bar, as wide as a counter row of two and labelled with the hammer, so it
        # reads as the site's and not as a line across the screen.
        node("Progress", [at((marker_w - PROGRESS_W) // 2, 20, PROGRESS_W, COUNTER_H), image(BAR, "ui/marker", raycast=False)], [
            node("Icon", [at(12, 8, 64, 64), image(WHITE, "icon/construction", raycast=False)]),
            node("Bar", [at(88, (COUNTER_H - 32) // 2, PROGRESS_W - 108, 32), image([1, 1, 1, 0.25], "progress_back", raycast=False),
                         {"kind": "Slider", "fields": {"interactable": False,
                                                       "fillRect": ref(marker_path + "/Progress/Bar/Fill", "RectTransform")}}], [
                node("Fill", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0)), image(ACCENT, "progress_fill", raycast=False)])])],
             active=False),
    ], active=False)

    # Stands at the screen's edge while the site is out of view, pointing at it; a tap glides the
    # view there. Its sprite is chosen by the way it points.
    arrow_path = base + "/SiteArrow"
    arrow = node("SiteArrow", [at(540, 960, SITE_ARROW, SITE_ARROW, pivot=(0.5, 0.5)), image(MARKER, "ui/site_arrow_north"),
                               {"kind": "Button", "fields": {}}], [], active=False)

    # The bubble's stem reaches from its edge towards the building it names; the panel sets its
    # place and length every frame.
    bubble = node("InfoBubble", [at(540, 700, 520, 200, pivot=(0.5, 1))], [
        node("Content", [full(), image(WHITE, "ui/bubble", raycast=False)], [
            node("Tail", [at(260, 200, BUBBLE_TAIL_W, 40, pivot=(0.5, 0)), image(MARKER, "ui/bar", raycast=False)],
                 active=False),
            node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-40, -40)), text("", 32)])])], active=False)

    building_list = card_list("BuildingList", "Buildings", "TechViewer", buildings, recipes, icons, base)
    skill_list = card_list("SkillList", "Skills", "SkillViewer", skills, recipes, icons, base)

    lists = base + "/%s/Window"
    fields = {
        "uiPanelType": 5,
        "panelContainer": ref(base),
        "dependencyContainerSO": REGISTRY,
        "playerStorageSO": PLAYER,
        "recipeStorageSO": RECIPES,
        "topPanelContainer": ref(base + "/TopBar"),
        "buttonsPanelContainer": ref(base + "/ListButtons"),
        "buildingButton": ref(base + "/ListButtons/BuildingButton", "Button"),
        "humanButton": ref(base + "/ListButtons/SkillButton", "Button"),
        "buildingPanelContainer": ref(base + "/BuildingList"),
        "buildingTechContainer": ref(lists % "BuildingList" + "/Scroll/Content", "RectTransform"),
        "closeBuildingPanelButton": ref(lists % "BuildingList" + "/Close", "Button"),
        "buildingScroll": ref(lists % "BuildingList" + "/Scroll", "ScrollView"),
        "humanPanelContainer": ref(base + "/SkillList"),
        "humanTechContainer": ref(lists % "SkillList" + "/Scroll/Content", "RectTransform"),
        "closeHumanPanelButton": ref(lists % "SkillList" + "/Close", "Button"),
        "humanScroll": ref(lists % "SkillList" + "/Scroll", "ScrollView"),
        "buildingProgressContainer": ref(marker_path, "RectTransform"),
        "progressContainer": ref(marker_path + "/Progress"),
        "progressSlider": ref(marker_path + "/Progress/Bar", "Slider"),
        "resourcesContainer": ref(marker_path + "/Resources"),
        "buildingResViewers": [ref(marker_path + "/Resources/Res%d" % i, "ResourceViewer") for i in range(marker_counters)],
        "makeTrolleyButton": ref(trolley_path, "Button"),
        "trolleyResViewers": [ref(trolley_path + "/Cost/Cost%d" % i, "ResourceViewer") for i in range(trolley_counters)],
        "buildingTutorial": ref(base + "/ListButtons/BuildingButton/Tutorial", "RectTransform"),
        "buildingTutorialText": ref(base + "/ListButtons/BuildingButton/Tutorial/Text", "Text"),
        "skillTutorial": ref(base + "/ListButtons/SkillButton/Tutorial", "RectTransform"),
        "skillTutorialText": ref(base + "/ListButtons/SkillButton/Tutorial/Text", "Text"),
        "skillBlocker": SKILL_BLOCKER,
        "infoTutorialContainer": ref(base + "/InfoBubble", "RectTransform"),
        "infoTransform": ref(base + "/InfoBubble/Content"),
        "infoTutorText": ref(base + "/InfoBubble/Content/Text", "Text"),
        "infoTail": ref(base + "/InfoBubble/Content/Tail", "RectTransform"),
        "siteArrow": ref(arrow_path, "RectTransform"),
        "siteArrowImage": ref(arrow_path, "Image"),
        "siteArrowButton": ref(arrow_path, "Button"),
    }
    # Draw order: the marker and bubble under the bars and buttons, the lists over everything.
    container = node("Container", [full()], [marker, arrow, bubble, top, buttons, trolley, building_list, skill_list],
                     active=False)
    return node("Game", [full(), {"kind": "GamePanelController", "fields": fields}], [container])


# ---- feedback: answers to taps, news of gains, the pause sign ------------------------------------
# Their own children of the interface's root, after every panel and dialog, so they draw on top;
# none of them catches a tap except the pause sign, which lies over everything while it shows.

FEEDBACK = "Feedback"
PAUSE = "Pause"
AWAY = "Away"
RIPPLES, NOTES = 4, 3
NOTE_COLOUR = [0.93, 0.5, 0.12, 1]
TOAST_COLOUR = [0.12, 0.13, 0.16, 0.92]
BANNER_COLOUR = [0.93, 0.52, 0.24, 0.95]
# By resource type, from None: how a reason names what is missing ("Needs 6 logs: 3 stored").
RESOURCE_NAMES = ["resources", "logs", "stones", "ore", "iron", "food", "hides", "details", "animals"]
# By world stage: what a stage rise opens, after the camp's layout (tools/make_camp.py).
STAGE_TEXTS = ["", "", "Stage 2: ore in the hills", "Stage 3: boars to hunt", "Stage 4: far woods and a quarry",
               "Stage 5: a deep vein and a far herd"]
TOP_BAR_HINT = "Build a wood store to keep your logs"


def add_top_bar_hint(top, bar_w, stored, base):
    """A line in the top bar while no warehouse counter shows."""
    top["children"].append(node("Hint", [at(40, 0, bar_w - 80, 140), text(TOP_BAR_HINT, 34, WHITE)], active=False))
    top["components"].append({"kind": "TopBarHint", "fields": {
        "hint": ref(base + "/TopBar/Hint"),
        "counters": [ref(base + "/TopBar/WH_%d" % res, "WHViewer") for res in stored]}})


def add_delivery_flights(top, stored, base):
    """Each unit put into a warehouse flies to its counter's icon, through the info bar's coins."""
    top["components"].append({"kind": "DeliveryFlights", "fields": {
        "playerStorageSO": PLAYER, "resourceStorageSO": RESOURCES, "dependencyContainerSO": REGISTRY,
        "counters": [ref(base + "/TopBar/WH_%d" % res, "WHViewer") for res in stored],
        "targets": [ref(base + "/TopBar/WH_%d/Icon" % res, "RectTransform") for res in stored],
        "rise": 2.0}})


def toast_node(name, y, colour, show_seconds, path):
    return node(name, [at(60, y, 960, 120), image(colour, "ui/bar", raycast=False),
                       {"kind": "ToastView", "fields": {
                           "background": ref(path + "/" + name, "Image"),
                           "label": ref(path + "/" + name + "/Text", "Text"),
                           "showSeconds": show_seconds, "fadeSeconds": 0.4}}], [
        node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-40, 0)), text("", 38, WHITE)])], active=False)


def add_take_in_cheer(fields):
    """A newcomer taken in, by its body or its panel: a puff at its feet and a note over its head."""
    fields.update({"takeInNote": "+1 survivor", "takeInBurst": 3, "takeInNoteHeight": 3.2})


def add_skill_flight(notes_fields):
    """A learned skill's icon flies from its card to the skill list's title, which pulses: the list is
    open while the card shows, and the skill button lies under it."""
    notes_fields["skillButton"] = ref("Game/Container/ListButtons/SkillButton", "RectTransform")
    notes_fields["skillListTitle"] = ref("Game/Container/SkillList/Window/Title", "RectTransform")


def feedback_layer():
    path = FEEDBACK
    ripples = [node("Ripple%d" % i, [at(0, 0, 180, 180, pivot=(0.5, 0.5)), image([1, 1, 1, 0.9], "ui/ripple", raycast=False)],
                    active=False) for i in range(RIPPLES)]
    notes = [node("Note%d" % i, [at(0, 0, 600, 80, pivot=(0.5, 1)), text("", 52, NOTE_COLOUR)], active=False)
             for i in range(NOTES)]
    fields = {
        "technologyStorageSO": TECHS,
        "toast": ref(path + "/Toast", "ToastView"),
        "ripples": [ref(path + "/Ripple%d" % i, "RectTransform") for i in range(RIPPLES)],
        "notes": [ref(path + "/Note%d" % i, "Text") for i in range(NOTES)],
        "popScale": 1.12, "popSeconds": 0.16,
        "rippleSeconds": 0.4, "rippleStartScale": 0.3,
        "noteSeconds": 1.2, "noteRise": 140,
        "beingBuiltText": "The {0} is being built",
        "buildFirstText": "Build a {0} first",
        "raiseFirstText": "Raise the {0} to level {1} first",
        "needsResourceText": "Needs {0} {1}: {2} stored",
        "notYetText": "Not available yet",
        "resourceNames": RESOURCE_NAMES,
    }
    notes_fields = {
        "playerStorageSO": PLAYER, "technologyStorageSO": TECHS, "dependencyContainerSO": REGISTRY,
        "banner": ref(path + "/Banner", "ToastView"),
        "builtText": "{0} level {1} is built", "learnedText": "{0} level {1} learned",
        "stageTexts": STAGE_TEXTS,
        "dustParticle": 3, "sparkParticle": 4, "burstPoints": 6, "burstRing": 1.6, "burstRise": 0.8,
        "nudgeDegrees": 0.8,
        "skillCards": [ref("Game/Container/SkillList/Window/Scroll/Content/Card_" + t["TechnologyName"].replace(" ", ""),
                           "SkillViewer") for t in load(TECHS)["techs"] if t["GetTechnologyClass"] == SKILL],
        "flashColour": [1.0, 0.85, 0.4, 1], "flashSeconds": 0.5,
    }
    add_skill_flight(notes_fields)
    add_take_in_cheer(fields)
    # Both in the lower half, near the thumb that tapped: the toast just above the list buttons, the
    # banner above it. Neither covers the top bar (whose counters pulse with deliveries) nor a
    # list's title and close button.
    return node(FEEDBACK, [full(), {"kind": "TapFeedback", "fields": fields}, {"kind": "LevelNotes", "fields": notes_fields}],
                ripples + notes + [toast_node("Toast", 1330, TOAST_COLOUR, 1.6, path),
                                   toast_node("Banner", 1170, BANNER_COLOUR, 2.6, path)])


def pause_sign():
    return node(PAUSE, [full(), {"kind": "PauseSign", "fields": {"sign": ref(PAUSE + "/Sign")}}], [
        node("Sign", [full(), image(SHADE)], [
            node("Text", [rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 200)), text("Paused", 96, WHITE)])],
             active=False)])


def away_panel():
    """What the camp did while its player was gone: four lines on a card and one button to close it.
    Over the game panel and its lists (a launch may open on them), under the pause sign."""
    card = AWAY + "/Panel/Card"
    lines = ["Time", "Buildings", "Resources", "Newcomers"]
    fields = {"panel": ref(AWAY + "/Panel"), "lines": [ref(card + "/" + n, "Text") for n in lines],
              "closeButton": ref(card + "/Close", "Button")}
    rows = [node(n, [at(60, 200 + 110 * i, 780, 90), text("", 48 if i == 0 else 42, INK, alignment=0)])
            for i, n in enumerate(lines)]
    return node(AWAY, [full(), {"kind": "AwayPanel", "fields": fields}], [
        node("Panel", [full(), image(SHADE)], [
            node("Card", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 860)), image(PAPER, "ui/card")], [
                node("Title", [at(60, 60, 780, 110), text("While you were away", 64, INK)])]
                + rows
                + [button_node("Close", at(450, 830, 360, 130, pivot=(0.5, 1)), "ui/button_action", "OK", font=52,
                               label_top=0.0)])],
             active=False)])


def add_intro_skip(children):
    """A tap anywhere on the opening ride skips it: a clear full-screen button under the caption."""
    for intro in (c for c in children if c.get("name") == "Intro"):
        intro["components"] = [k for k in intro["components"] if k["kind"] != "IntroSkip"] + [
            {"kind": "IntroSkip", "fields": {"skipButton": ref("Intro/Container/Skip", "Button"),
                                             "hideOnSkip": ref("Intro/Container")}}]
        container = next(c for c in intro["children"] if c["name"] == "Container")
        container["children"] = [c for c in container["children"] if c["name"] not in ("Skip", "Hint")]
        container["children"].insert(0, node("Skip", [full(), image([0, 0, 0, 0]), {"kind": "Button", "fields": {}}]))
        container["children"].append(node("Hint", [rect((0.5, 0.93), (0.5, 0.93), (0.5, 0.5), (0, 0), (900, 80)),
                                                   text("Tap to skip", 36, [1, 1, 1, 0.8])]))


def main():
    with open(UI_PREFAB) as f:
        prefab = json.load(f)
    made = ("Game", FEEDBACK, AWAY, PAUSE)
    children = [c for c in prefab["root"]["children"] if c.get("name") not in made]
    add_intro_skip(children)
    # The game panel first among the panels, so the dialogs and the info bar draw over it; the
    # feedback and the pause sign last, over everything.
    prefab["root"]["children"] = [game_panel()] + children + [feedback_layer(), away_panel(), pause_sign()]
    with open(UI_PREFAB, "w") as f:
        json.dump(prefab, f, indent=1)


if __name__ == "__main__":
    main()
