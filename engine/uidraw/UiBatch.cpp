/*
 * Turns a scene's canvases and overlay labels into one list of vertices and indices, where later
 * quads are meant to lie over earlier ones. AddScene() walks the canvases through AddCanvas(),
 * which keeps a stack of WidgetState so that disabled and pressed looks pass down to children.
 * Images, layers and text all come down to AddBox() or AddGlyph(), and both end in AddQuad(),
 * which clips and writes the vertices. Quads pile up until Clear(). Glyph quads hold atlas
 * coordinates, so a batch made before the atlas is cleared must be built again.
 */
#include "engine/uidraw/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hl {

namespace {

// Spans -1e7 to 1e7 on both axes, so clipping against it cuts nothing on a real screen.
constexpr ScreenRect kEverywhere{-1e7f, -1e7f, 2e7f, 2e7f};
constexpr Color kKnobColor{1, 1, 1, 1};
constexpr Color kKnobShade{0.78f, 0.8f, 0.85f, 1};

// Clamping first keeps out-of-range colours from wrapping round; 0.5 gives 127.5, which rounds to
// 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

ScreenRect Scaled(const ScreenRect& r, Vec2 s) { return {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y}; }

ScreenRect Grown(const ScreenRect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

}  // namespace

// Red sits in the lowest byte and alpha in the highest, so opaque red {1, 0, 0, 1} packs to
// 0xFF0000FF. UnpackColor() relies on the same order.
std::uint32_t PackColor(const Color& c) {
    return static_cast<std::uint32_t>(Byte(c.r)) | (static_cast<std::uint32_t>(Byte(c.g)) << 8) |
           (static_cast<std::uint32_t>(Byte(c.b)) << 16) | (static_cast<std::uint32_t>(Byte(c.a)) << 24);
}

// Precision beyond 8 bits is gone: 0.5 packed and unpacked comes back as 128/255, about 0.502.
Color UnpackColor(std::uint32_t p) {
    return {static_cast<float>(p & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
            static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>(p >> 24) / 255.0f};
}

// What a widget inherits from the buttons, toggles and sliders above it.
struct UiBatch::WidgetState {
    int depth = -1;
    bool disabled = false;
    bool pressed = false;
    // A usable slider's knob, drawn once its subtree (the fill) is done.
    bool knob = false;
    ScreenRect knobRect;
    // Saved with the knob because it is drawn after the children, when the slider's own item is no
    // longer at hand.
    ScreenRect knobClip;

    // Disabled red {1, 0, 0, 1} has a grey of 0.3 and a target of 0.43, and ends near {0.52, 0.37,
    // 0.37, 0.85}. Pressed darkens whatever comes out of that, so the two can combine.
    Color Apply(Color c) const {
        if (disabled) {
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            const float g = grey * 0.7f + 0.22f;  // flat and a little lighter, so it reads as "not now"
            c = {c.r + (g - c.r) * 0.85f, c.g + (g - c.g) * 0.85f, c.b + (g - c.b) * 0.85f, c.a * 0.85f};
        }
        if (pressed) c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
        return c;
    }
};

UiBatch::UiBatch(FontAtlas& atlas, const SpriteSheet& sheet, const IconNames& icons)
    : atlas_(atlas), sheet_(sheet), icons_(icons) {
    // Room for a busy screen's quads, widget depth and longest label, made once: a panel that opens
    // or a figure that grows longer does not allocate on its frame.
    constexpr std::size_t kQuads = 4096;
    vertices_.reserve(4 * kQuads);
    indices_.reserve(6 * kQuads);
    canvases_.reserve(32);
    states_.reserve(64);
    laid_.quads.reserve(512);
    laid_.lines.reserve(64);
    layoutScratch_.text.reserve(512);
    layoutScratch_.spans.reserve(128);
}

// The vectors keep their capacity, so refilling the batch reuses the room. The names gathered in
// unknownSprites_ are kept as well.
void UiBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    coversSurface_ = false;
}

// `quad` is the area drawn and `shape` the box whose edges and corners are described; they differ
// when AddBox() adds its margin. Clipping is done here on the geometry, so each quad carries its
// own clip and neighbours with different clips can share the lists.
void UiBatch::AddQuad(const ScreenRect& quad, const ScreenRect& shape, const ScreenRect& clip, Vec2 uv0, Vec2 uv1,
                      const Color& top, const Color& bottom, float radius, float border, const Color& borderColor,
                      UiQuadKind kind) {
    // Nothing to draw, and the corner loop divides by the quad's size.
    if (quad.Empty()) return;
    const ScreenRect cut = Intersect(quad, clip);
    if (cut.Empty()) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vec2 centre = shape.Center();
    const Vec2 half = shape.Size() * 0.5f;
    const std::uint32_t border32 = PackColor(borderColor);
    const Vec2 corners[4] = {cut.Min(), {cut.x + cut.width, cut.y}, cut.Max(), {cut.x, cut.y + cut.height}};
    for (const Vec2& p : corners) {
        // The corner's place within the uncut quad. For a quad 100 wide cut at 50, the right
        // corners get t.x = 0.5 and so the middle of the texture range, which means clipping crops
        // the picture and gradient instead of squeezing them.
        const Vec2 t = (p - quad.Min()) / quad.Size();
        UiVertex v{};
        v.position = p;
        v.uv = uv0 + (uv1 - uv0) * t;
        v.color = PackColor(Mix(top, bottom, t.y));
        // Measured from the centre of the uncut shape, so a clipped box keeps its rounded corners
        // where they were.
        v.local = p - centre;
        v.halfSize = half;
        v.radius = radius;
        v.border = border;
        v.borderColor = border32;
        v.kind = static_cast<float>(kind);
        vertices_.push_back(v);
    }
    // Corners run top-left, top-right, bottom-right, bottom-left; the two triangles share the
    // diagonal from 0 to 2.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    // The shader smooths a box's edge over the pixel that straddles it; a shape reaching at least to
    // the surface's edges leaves every pixel centre inside it fully opaque.
    if (kind == UiQuadKind::Box && !coversSurface_ && top.a >= 1.0f && bottom.a >= 1.0f && radius <= 0.0f &&
        (border <= 0.0f || borderColor.a >= 1.0f) && surface_.x > 0 && surface_.y > 0) {
        // Tests the shape and not the grown quad, whose extra pixel is only for smoothing. A
        // single box has to cover the surface alone: two opaque halves side by side do not count.
        // Once set, the flag holds until Clear().
        const ScreenRect seen = Intersect(shape, clip);
        coversSurface_ = seen.x <= 0 && seen.y <= 0 && seen.x + seen.width >= surface_.x && seen.y + seen.height >= surface_.y;
    }
}

void UiBatch::AddBox(const ScreenRect& rect, const ScreenRect& clip, const BoxLook& look) {
    if (rect.Empty() || (look.top.a <= 0 && look.bottom.a <= 0 && (look.border <= 0 || look.borderColor.a <= 0)))
        return;
    // Capped at half the shorter side: a 200x40 box asking for 100 gets 20 and becomes a pill.
    const float radius = std::clamp(look.radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    // One pixel more on every side, so the shader's smoothed edge is not cut off.
    AddQuad(Grown(rect, 1.0f), rect, clip, {0, 0}, {0, 0}, look.top, look.bottom, radius, look.border,
            look.borderColor, UiQuadKind::Box);
}

void UiBatch::AddGlyph(const GlyphQuad& glyph, const ScreenRect& clip, const Color& color) {
    if (color.a <= 0) return;
    AddQuad(glyph.rect, glyph.rect, clip, glyph.uv0, glyph.uv1, color, color, 0, 0, {0, 0, 0, 0}, UiQuadKind::Glyph);
}

void UiBatch::AddText(std::string_view text, const ScreenRect& rect, const ScreenRect& clip, const TextStyle& style,
                      const Color& color) {
    if (text.empty() || color.a <= 0) return;
    // laid_ is shared by all labels and overwritten by the next call, so its quads are turned into
    // vertices at once.
    LayOutText(atlas_, text, rect, style, laid_, layoutScratch_);
    for (const GlyphQuad& q : laid_.quads) AddGlyph(q, clip, color);
}

void UiBatch::AddLayer(const SpriteLayer& layer, const Color& tint, const ScreenRect& rect, const ScreenRect& clip,
                       float unit, const WidgetState& state) {
    // min and max are fractions of the rectangle, while the offset is a length scaled by unit. In
    // a 200x40 rectangle, min {0, 0.5} and max {1, 1} give the lower half, 200x20; an offset then
    // moves it without changing its size.
    const ScreenRect area{rect.x + rect.width * layer.min.x + layer.offset.x * unit,
                          rect.y + rect.height * layer.min.y + layer.offset.y * unit,
                          rect.width * (layer.max.x - layer.min.x), rect.height * (layer.max.y - layer.min.y)};
    // An untinted layer keeps its colour but still fades with its image.
    const Color color =
        state.Apply(layer.tint ? Multiply(layer.color, tint) : Multiply(layer.color, {1, 1, 1, tint.a}));
    if (!layer.icon.empty()) {
        const std::optional<char32_t> codepoint = icons_.Find(layer.icon);
        if (!codepoint) return;  // the content check keeps the shipped sheet free of these
        // The icon takes the shorter side as its em. It is drawn at the size it was baked at, so
        // in an area 300 pixels wide and high it stays at 256, centred.
        const int size = FontAtlas::PixelSizeFor(std::min(area.width, area.height));
        const AtlasGlyph& g = atlas_.Glyph(FontFace::Icons, *codepoint, size);
        if (!g.inAtlas) return;
        // Centre the glyph's em square (icons are drawn centred in it), on whole pixels.
        const FontMetrics m = atlas_.Metrics(FontFace::Icons, size);
        const float penX = std::round(area.Center().x - g.advance * 0.5f);
        // Centres the span from ascent to descent: with an ascent of 40 and a descent of 8 the
        // baseline falls 16 below the centre, and the em reaches 24 either way.
        const float baseline = std::round(area.Center().y + (m.ascent - m.descent) * 0.5f);
        AddGlyph({{penX + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0}, g.uv0, g.uv1}, clip, color);
        return;
    }
    BoxLook look;
    const float g = layer.gradient;
    // Shading starts from the colour after the disabled or pressed look, and leaves alpha alone.
    // At gradient 1, black gets a top of 0.22 and white a bottom of 0.82.
    look.top = Mix(color, {1, 1, 1, color.a}, 0.22f * g);
    look.bottom = Mix(color, {0, 0, 0, color.a}, 0.18f * g);
    look.radius = layer.radius * unit;
    look.border = layer.border * unit;
    // The image's colour does not tint the border even on a tinted layer; only its alpha fades it.
    look.borderColor = state.Apply(Multiply(layer.borderColor, {1, 1, 1, tint.a}));
    AddBox(area, clip, look);
}

void UiBatch::AddImage(const UiDrawItem& item, const ScreenRect& rect, const ScreenRect& clipIn, float unit,
                       const WidgetState& state) {
    const Image& image = *item.image;
    ScreenRect clip = clipIn;
    const float fill = image.FillAmount();
    if (fill <= 0) return;
    // Only the right edge moves with the fill; the other edges keep their smoothing.
    constexpr float kFar = 1e6f;
    // For x 100, width 200 and a fill of 0.25, the clip's right edge lands at 150. A full image
    // skips this, so its right edge keeps the smoothing pixel too.
    if (fill < 1) clip = Intersect(clip, {rect.x - kFar, rect.y - kFar, rect.width * fill + kFar, rect.height + 2 * kFar});
    const SpriteRecipe* recipe = image.sprite.empty() ? nullptr : sheet_.Find(image.sprite);
    if (!recipe) {
        // An unknown sprite is noted by name and still drawn as a plain box in the image's colour.
        // An empty name gets the same box without being noted.
        if (!image.sprite.empty()) unknownSprites_.insert(image.sprite);
        const Color c = state.Apply(image.color);
        AddBox(rect, clip, {c, c});
        return;
    }
    // A recipe without offLayers looks the same on and off.
    const bool off = item.toggle && !item.toggle->IsOn() && !recipe->offLayers.empty();
    for (const SpriteLayer& layer : off ? recipe->offLayers : recipe->layers)
        AddLayer(layer, image.color, rect, clip, unit, state);
}

void UiBatch::AddCanvas(const Canvas& canvas, Vec2 target) {
    const Vec2 screen = canvas.ScreenSize();
    // Maps canvas pixels to target pixels: 1920x1080 onto 3840x2160 gives {2, 2}. A canvas without
    // a size yet is left unscaled, which avoids dividing by zero.
    const Vec2 s = (screen.x > 0 && screen.y > 0) ? target / screen : Vec2{1, 1};
    // AddQuad() compares opaque boxes with this size, so it has to be set before the walk.
    surface_ = target;
    std::vector<WidgetState>& stack = states_;
    stack.clear();
    // Two captures, so the walk's std::function keeps the visitor in itself instead of the heap.
    canvas.Walk([this, &s](const UiDrawItem& item) {
        std::vector<WidgetState>& stack = states_;
        // Must come before the stack is read: it drops the previous siblings and their subtrees,
        // so the top is then this widget's parent. After an item at depth 3, one at depth 2
        // removes both 3 and 2 and finds 1.
        LeaveWidgets(item.depth);
        WidgetState state = stack.empty() ? WidgetState{} : stack.back();
        state.depth = item.depth;
        // Disabled and pressed are inherited, but an inherited knob would be drawn again for every
        // child.
        state.knob = false;
        // A slider that takes no taps is a progress bar, not a control switched off: it keeps its colours.
        const Selectable* selectable = item.button   ? static_cast<const Selectable*>(item.button)
                                       : item.toggle ? static_cast<const Selectable*>(item.toggle)
                                                     : nullptr;
        if (selectable && !selectable->interactable) state.disabled = true;
        if (pressed_ && item.object == pressed_) state.pressed = true;
        const ScreenRect rect = Scaled(item.rect, s);
        const ScreenRect clip = Scaled(item.clip, s);
        // Lengths and font sizes follow the vertical scale alone, so corners stay round when the
        // two scales differ.
        const float unit = item.scale * s.y;
        if (item.slider && item.slider->interactable) {
            // A bar 20 high gets a knob 32 across, 6 beyond it above and below; its centre sits at
            // the slider's value along the width.
            const float d = rect.height * 1.6f;
            state.knob = true;
            state.knobRect = {rect.x + rect.width * item.slider->Value() - d * 0.5f, rect.Center().y - d * 0.5f, d, d};
            state.knobClip = clip;
        }
        if (item.image) AddImage(item, rect, clip, unit, state);
        if (item.text) {
            TextStyle style;
            style.pixelSize = static_cast<float>(item.text->fontSize) * unit;
            style.alignment = item.text->alignment;
            AddText(item.text->text, rect, clip, style, state.Apply(item.text->color));
        }
        // Pushed even for widgets that draw nothing, since their children take their state from
        // it.
        stack.push_back(state);
    });
    // Closes the widgets still open at the end of the walk; without it, the knob of a slider on
    // the last branch would be lost.
    LeaveWidgets(0);
}

void UiBatch::LeaveWidgets(int depth) {
    // A slider's knob is drawn over its children, once they are done.
    while (!states_.empty() && states_.back().depth >= depth) {
        // A copy, because the entry is gone after pop_back() and the knob is drawn from it.
        const WidgetState done = states_.back();
        states_.pop_back();
        if (done.knob) {
            const Color c = done.Apply(kKnobColor);
            const Color shade = done.Apply(kKnobShade);
            // Half the width as radius makes a circle. The border is 2 target pixels at any canvas
            // scale.
            AddBox(done.knobRect, done.knobClip, {c, shade, done.knobRect.width * 0.5f, 2.0f, shade});
        }
    }
}

UiBatch::~UiBatch() = default;

// Label rectangles and font sizes are used as target pixels, with no canvas scale applied.
void UiBatch::AddOverlay(const OverlayText& overlay) {
    for (const OverlayLabel& label : overlay.Labels()) {
        TextStyle style;
        style.pixelSize = static_cast<float>(label.fontSize);
        style.alignment = TextAlignment::Left;
        style.wrap = false;
        AddText(label.text, label.rect, kEverywhere, style, label.color);
    }
}

void UiBatch::AddScene(const Scene& scene, Vec2 target) {
    CanvasesInDrawOrder(scene, canvases_);
    for (const Canvas* canvas : canvases_) AddCanvas(*canvas, target);
    // Added after the canvases, so overlay labels lie on top of them.
    if (const OverlayText* overlay = scene.GetService<OverlayText>()) AddOverlay(*overlay);
}

}  // namespace hl
