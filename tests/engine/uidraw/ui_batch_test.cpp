// The interface as quads: what each widget and state turns into, checked on the CPU side of the
// one draw call (positions, cut clip rectangles, colours, shape parameters).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/ReadContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/uidraw/UiBatch.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/engine/uidraw/ShippedFonts.h"

namespace hl::test {
namespace {

// Builds small widget trees on the fixture's canvas, turns them into a UiBatch and inspects the
// vertices. Quads follow drawing order with four vertices each, so quad n starts at vertex 4n.
// Tests set up widgets, pressed state and scale first and then fill the batch, usually through
// Batch, which refills one shared object; references into an earlier result must not be used after
// the next call. Recipes come from a small sheet built in memory, glyphs and icon names from the
// shipped fonts. Canvas units equal target pixels unless a test changes the scale factor or the
// target size.
constexpr Color kRed{1, 0, 0, 1};

SpriteSheet TestSheet() {
    SpriteSheet sheet;
    ReadContext ctx("ui/sprites.json");
    ReadFields(Json::parse(R"({ "sprites": [
        { "names": ["pill"], "layers": [ { "radius": 999, "border": 4, "borderColor": [0, 0, 0, 1] } ] },
        { "names": ["badge"], "layers": [ { "radius": 10, "color": [0, 0, 1, 1], "tint": false },
                                           { "icon": "forest", "min": [0.25, 0.25], "max": [0.75, 0.75] } ] },
        { "names": ["track"], "layers": [ { "radius": 999 } ],
          "offLayers": [ { "radius": 999 }, { "radius": 999, "min": [0, 0], "max": [0.5, 1], "tint": false } ] }
    ] })"),
               sheet, ctx);
    // The fields are read directly, without an asset database, so OnLoaded is called by hand once
    // they are filled and before the sheet is used.
    sheet.OnLoaded();
    return sheet;
}

class UiBatchTest : public hl::testing::UiFixture {
protected:
    Image* AddImage(GameObject* o, Color color, std::string sprite = "") {
        auto* image = o->AddComponent<Image>();
        image->color = color;
        image->sprite = std::move(sprite);
        return image;
    }
    const UiBatch& Batch(Vec2 target = {1000, 1000}) {
        batch.Clear();
        batch.AddCanvas(*canvas, target);
        return batch;
    }
    // The rectangle a quad covers, from its four corners.
    static ScreenRect QuadRect(const UiBatch& b, std::size_t quad) {
        // The index list 0 1 2, 0 2 3 makes vertices 0 and 2 opposite corners, top left and bottom
        // right.
        const UiVertex* v = &b.Vertices()[quad * 4];
        return ScreenRect::FromCorners(v[0].position, v[2].position);
    }
    static Color QuadColor(const UiBatch& b, std::size_t quad) { return UnpackColor(b.Vertices()[quad * 4].color); }
    static UiQuadKind Kind(const UiBatch& b, std::size_t quad) {
        return static_cast<UiQuadKind>(static_cast<int>(b.Vertices()[quad * 4].kind));
    }

    std::unique_ptr<FontAtlas> atlas = ShippedAtlas();
    IconNames icons = ShippedIconNames();
    SpriteSheet sheet = TestSheet();
    // Declared last because its constructor takes the three members above, and members are
    // initialised in declaration order.
    UiBatch batch{*atlas, sheet, icons};
};

TEST_F(UiBatchTest, APlainImageIsOneBoxWithItsShapeAroundItsCentre) {
    AddImage(Box("Panel", {100, 200, 300, 100}), kRed);
    const UiBatch& b = Batch();
    ASSERT_EQ(b.QuadCount(), 1u);
    EXPECT_EQ(b.Indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(QuadRect(b, 0), (ScreenRect{99, 199, 302, 102})) << "a pixel more for the smoothed edge";
    // local is measured from the panel's centre (250, 250): 99 - 250 = -151 and 199 - 250 = -51.
    // halfSize leaves out the extra pixel, so the shape keeps its true size.
    const UiVertex& topLeft = b.Vertices()[0];
    EXPECT_EQ(topLeft.local, (Vec2{-151, -51}));
    EXPECT_EQ(topLeft.halfSize, (Vec2{150, 50}));
    EXPECT_EQ(topLeft.radius, 0.0f);
    EXPECT_EQ(Kind(b, 0), UiQuadKind::Box);
    EXPECT_EQ(QuadColor(b, 0), kRed);
}

TEST_F(UiBatchTest, ASpriteRecipeDrawsItsLayersWithTheImageTint) {
    canvas->scaleFactor = 2;  // radius and border are canvas units
    AddImage(Box("Pill", {10, 10, 100, 40}), {0, 1, 0, 0.5f}, "pill");
    AddImage(Box("Badge", {200, 10, 80, 80}), kRed, "badge");
    const UiBatch& b = Batch();
    ASSERT_EQ(b.QuadCount(), 3u);
    // 100 by 40 units at scale 2 are 200 by 80 px, so halfSize is (100, 40). The radius of 999 is
    // capped at 40, and the border becomes 4 * 2 = 8.
    const UiVertex& pill = b.Vertices()[0];
    EXPECT_EQ(pill.halfSize, (Vec2{100, 40}));
    EXPECT_EQ(pill.radius, 40.0f) << "capped at half the shorter side";
    EXPECT_EQ(pill.border, 8.0f);
    EXPECT_NEAR(UnpackColor(pill.borderColor).a, 0.5f, 0.01f) << "the border fades with its image";
    // The expected colour takes the same trip through packing, since 0.5 may not survive it
    // exactly.
    EXPECT_EQ(QuadColor(b, 0), (UnpackColor(PackColor({0, 1, 0, 0.5f}))));
    EXPECT_EQ(QuadColor(b, 1), (Color{0, 0, 1, 1})) << "an untinted layer keeps its colour";
    // The icon: a glyph from the atlas, centred in the middle half of the badge.
    ASSERT_EQ(Kind(b, 2), UiQuadKind::Glyph);
    const ScreenRect icon = QuadRect(b, 2);
    // The badge's rectangle in pixels: 200, 10, 80, 80 doubled. The icon layer spans 0.25 to 0.75
    // of it, which leaves 80 px for the glyph.
    const ScreenRect badge{400, 20, 160, 160};
    EXPECT_NEAR(icon.Center().x, badge.Center().x, 4.0f);
    EXPECT_NEAR(icon.Center().y, badge.Center().y, 8.0f);
    EXPECT_LE(icon.width, 80.5f);
    EXPECT_GT(icon.width, 50.0f);
    EXPECT_EQ(QuadColor(b, 2), kRed);
}

TEST_F(UiBatchTest, FillAmountAndScrollClipsCutQuadsAndTheirCoordinatesAlike) {
    AddImage(Box("Bar", {0, 0, 400, 50}), kRed)->SetFillAmount(0.25f);
    GameObject* list = Box("List", {0, 100, 400, 200});
    GameObject* content = Box("Content", {0, 0, 400, 1000}, list);
    list->AddComponent<ScrollView>()->content = content->GetComponent<RectTransform>();
    AddImage(Box("Card", {0, 150, 400, 100}, content), kRed);
    auto* label = Box("Label", {0, 150, 400, 100}, content)->AddComponent<Text>();
    label->text = "W";
    label->fontSize = 200;  // taller than the 50 px that show
    const UiBatch& b = Batch();
    ASSERT_EQ(b.QuadCount(), 3u);
    // The box would reach a pixel beyond the bar on every side, but the screen cuts the left and
    // top and the fill cuts the right at 0.25 * 400 = 100, so only the bottom pixel is left: 50 +
    // 1 = 51.
    EXPECT_EQ(QuadRect(b, 0), (ScreenRect{0, 0, 100, 51})) << "the left quarter of the bar, within the screen";
    EXPECT_EQ(b.Vertices()[1].local.x, 100 - 200.0f) << "the shape still spans the whole bar";
    // The list starts at y 100, so the card spans 250 to 350 and its box starts at 249; the list
    // ends at 300, which leaves 51.
    EXPECT_EQ(QuadRect(b, 1), (ScreenRect{0, 249, 400, 51})) << "the card within the list";
    EXPECT_EQ(b.Vertices()[4].local.y, 249 - 300.0f);
    // The glyph is cut at the list's bottom, and its texture coordinates with it.
    const ScreenRect glyph = QuadRect(b, 2);
    EXPECT_EQ(glyph.y + glyph.height, 300.0f);
    const UiVertex* g = &b.Vertices()[8];
    // Worked out before the batch is cleared, because g points into its vertices.
    const float shownV = g[2].uv.y - g[0].uv.y;
    batch.Clear();
    TextStyle style;
    style.pixelSize = 200;
    // The same letter in the label's screen rectangle, under a clip too large to cut anything,
    // gives the uncut height and texture span. Both must shrink by the same ratio, or the visible
    // part would look stretched.
    batch.AddText("W", {0, 250, 400, 100}, {-1e6f, -1e6f, 2e6f, 2e6f}, style, kRed);
    const UiVertex* whole = &batch.Vertices()[0];
    const float wholeV = whole[2].uv.y - whole[0].uv.y;
    const float wholeH = whole[2].position.y - whole[0].position.y;
    EXPECT_NEAR(shownV / wholeV, glyph.height / wholeH, 1e-3f);
}

TEST_F(UiBatchTest, AWidgetBelowAnUnusableButtonIsGreyedAndAHeldOneDarkened) {
    GameObject* on = Box("On", {0, 0, 100, 100});
    on->AddComponent<Button>();
    AddImage(on, kRed);
    GameObject* off = Box("Off", {200, 0, 100, 100});
    off->AddComponent<Button>()->interactable = false;
    AddImage(off, kRed);
    AddImage(Box("Child", {210, 10, 20, 20}, off), kRed);
    AddImage(Box("Beside", {400, 0, 100, 100}), kRed);
    // Batch clears the batch before filling it, so the pressed object has to survive Clear.
    batch.SetPressed(on);
    const UiBatch& b = Batch();
    ASSERT_EQ(b.QuadCount(), 4u);
    const Color held = QuadColor(b, 0), greyed = QuadColor(b, 1), child = QuadColor(b, 2), beside = QuadColor(b, 3);
    EXPECT_LT(held.r, 0.9f);
    EXPECT_EQ(held.g, 0.0f) << "darker, same hue";
    EXPECT_LT(greyed.r - greyed.g, 0.3f) << "nearly grey";
    EXPECT_EQ(child, greyed) << "what lies on a disabled button is greyed with it";
    EXPECT_EQ(beside, kRed) << "a sibling after it is not";
}

TEST_F(UiBatchTest, AToggleThatIsOffDrawsItsOffLayers) {
    GameObject* sw = Box("Switch", {0, 0, 200, 100});
    AddImage(sw, kRed, "track");
    auto* toggle = sw->AddComponent<Toggle>();
    EXPECT_EQ(Batch().QuadCount(), 1u);
    toggle->SetIsOn(false);
    const UiBatch& b = Batch();
    ASSERT_EQ(b.QuadCount(), 2u);
    // The second off layer covers x from 0 to 0.5 of a 200 by 100 switch, a 100 by 100 square, so
    // half of it is 50 each way. Vertex 4 opens the second quad.
    EXPECT_EQ(b.Vertices()[4].halfSize, (Vec2{50, 50})) << "the knob on the left half";
}

TEST_F(UiBatchTest, AUsableSliderGetsAKnobOverItsFillAtItsValue) {
    GameObject* bar = Box("Bar", {100, 0, 400, 20});
    AddImage(bar, kRed);
    GameObject* fill = Box("Fill", {0, 0, 0, 20}, bar);
    AddImage(fill, {0, 1, 0, 1});
    auto* slider = bar->AddComponent<Slider>();
    auto* fillRect = fill->GetComponent<RectTransform>();
    fillRect->anchorMax = {0, 1};
    // With no size of its own the fill follows its anchors exactly, so its right edge marks the
    // value.
    fillRect->sizeDelta = {0, 0};
    slider->fillRect = fillRect;
    slider->SetValue(0.5f);
    const UiBatch& b = Batch();
    ASSERT_EQ(b.QuadCount(), 3u);
    const UiVertex& knob = b.Vertices()[8];
    EXPECT_EQ(knob.halfSize.x, knob.halfSize.y);
    // The bar runs from 100 to 500, so the value 0.5 puts the knob's centre at 100 + 0.5 * 400 =
    // 300.
    EXPECT_NEAR(QuadRect(b, 2).Center().x, 300.0f, 0.01f);
    slider->interactable = false;
    // This is the same batch as b, refilled, so knob must not be read from here on.
    const UiBatch& progress = Batch();
    EXPECT_EQ(progress.QuadCount(), 2u) << "a progress bar has no knob";
    EXPECT_EQ(QuadColor(progress, 1), (Color{0, 1, 0, 1})) << "and is not greyed";
}

TEST_F(UiBatchTest, ACanvasLaidOutForOneScreenIsScaledOntoTheSurface) {
    AddImage(Box("Panel", {100, 200, 300, 100}), kRed, "pill");
    auto* text = Box("Label", {100, 200, 300, 100})->AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 40;
    const UiBatch& b = Batch({500, 500});
    // Drawing a 1000 px canvas on 500 px halves everything: 300 by 100 becomes 150 by 50, and the
    // pill's radius is capped at 25.
    EXPECT_EQ(b.Vertices()[0].halfSize, (Vec2{75, 25}));
    EXPECT_EQ(b.Vertices()[0].radius, 25.0f);
    ASSERT_EQ(b.QuadCount(), 3u);
    for (std::size_t q : {1u, 2u}) {
        const ScreenRect g = QuadRect(b, q);
        EXPECT_GE(g.x, 50.0f);
        EXPECT_LE(g.y + g.height, 150.0f);
        EXPECT_LT(g.height, 25.0f) << "a 20 px em on the half-size surface";
    }
}

// A frame leaves the 3D scene out under a box that hides all of it, so a box that lets any pixel of
// the scene through must never count.
TEST_F(UiBatchTest, OnlyAnOpaqueSquareBoxOverTheWholeSurfaceCoversIt) {
    struct Case {
        const char* what;
        ScreenRect rect;
        Color color;
        std::string sprite;
        Vec2 target;
        bool covers;
    };
    const Case cases[] = {
        {"an opaque screen-sized panel", {0, 0, 1000, 1000}, kRed, "", {1000, 1000}, true},
        {"one laid out for another screen, scaled onto it", {0, 0, 1000, 1000}, kRed, "", {540, 960}, true},
        {"a panel wider than the screen", {-50, -50, 1100, 1100}, kRed, "", {1000, 1000}, true},
        {"a pixel short at the bottom", {0, 0, 1000, 999}, kRed, "", {1000, 1000}, false},
        {"a pixel short at the left", {1, 0, 999, 1000}, kRed, "", {1000, 1000}, false},
        {"a translucent panel", {0, 0, 1000, 1000}, {1, 0, 0, 0.99f}, "", {1000, 1000}, false},
        {"rounded corners", {0, 0, 1000, 1000}, kRed, "pill", {1000, 1000}, false},
    };
    for (const Case& c : cases) {
        Image* image = AddImage(Box("Panel", c.rect), c.color, c.sprite);
        EXPECT_EQ(Batch(c.target).CoversSurface(), c.covers) << c.what;
        // Each panel goes before the next case, or a full cover from an earlier row would make the
        // later ones cover too.
        scene.DestroyImmediate(&image->gameObject());
    }
}

TEST_F(UiBatchTest, ACoverCutByAScrollViewOrClearedNoLongerCovers) {
    GameObject* list = Box("List", {0, 0, 1000, 500});
    GameObject* content = Box("Content", {0, 0, 1000, 1000}, list);
    list->AddComponent<ScrollView>()->content = content->GetComponent<RectTransform>();
    AddImage(Box("Page", {0, 0, 1000, 1000}, content), kRed);
    EXPECT_FALSE(Batch().CoversSurface()) << "only the list's half of the page shows";
    AddImage(Box("Cover", {0, 0, 1000, 1000}), kRed);
    EXPECT_TRUE(Batch().CoversSurface());
    batch.Clear();
    EXPECT_FALSE(batch.CoversSurface());
}

TEST_F(UiBatchTest, ASpriteWithoutARecipeDrawsPlainAndIsReported) {
    AddImage(Box("Odd", {0, 0, 10, 10}), kRed, "ui/nothing");
    const UiBatch& b = Batch();
    EXPECT_EQ(b.QuadCount(), 1u);
    EXPECT_EQ(b.UnknownSprites(), (std::set<std::string>{"ui/nothing"}));
}

TEST_F(UiBatchTest, OverlayLabelsComeAfterEveryCanvasOfTheScene) {
    GameObject* top = scene.CreateObject("Top");
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->sortOrder = 5;
    topCanvas->SetScreenSize({1000, 1000});
    top->AddComponent<RectTransform>();
    AddImage(Box("High", {0, 0, 50, 50}, top), {0, 0, 1, 1});
    AddImage(Box("Low", {0, 0, 50, 50}), kRed);
    OverlayText overlay;
    // AddScene is not handed the overlay; it finds it as a service of the scene.
    scene.SetService<OverlayText>(&overlay);
    overlay.RunPass();
    overlay.DrawLabel({10, 10, 400, 60}, "FPS: 60", 30, {1, 1, 1, 1});
    batch.Clear();
    batch.AddScene(scene, {1000, 1000});
    ASSERT_GE(batch.QuadCount(), 4u);
    // High's image is added before Low's, yet Low comes first: quads follow the order of the
    // canvases, not the order in which images were added.
    EXPECT_EQ(QuadColor(batch, 0), kRed) << "the lower canvas first";
    EXPECT_EQ(QuadColor(batch, 1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(Kind(batch, batch.QuadCount() - 1), UiQuadKind::Glyph) << "the overlay last";
}

}  // namespace
}  // namespace hl::test
