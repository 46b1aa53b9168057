/*
 * Turns a scene's interface into quads on the CPU and draws them with one indexed call. Prepare
 * fills the batch and records its quad count, which decides whether Submit does anything. Glyphs
 * and boxes share one vertex format and one shader, with the kind value choosing the branch, and
 * that is what lets them share the call. Laying out text can change the font atlas, so Submit
 * sends the changed rows to the texture before it draws. WarmUp takes the same route with a single
 * box.
 */
#include "app/gl/UiPass.h"

#include <cstddef>

#include "app/gl/UiFonts.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/OverlayText.h"
#include "engine/uidraw/UiDrawKinds.h"

namespace hl::gl {

namespace {

constexpr const char* kSpriteSheet = "ui/sprites.json";
constexpr const char* kIconList = "fonts/MaterialIcons-codepoints.txt";

// Positions arrive in pixels with y growing downwards, and the last line flips y for GL. On an
// 800x600 screen, (400, 150) becomes (0, 0.5) in clip space.
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in vec2 aRadiusBorder;
layout(location = 6) in vec4 aBorderColor;
layout(location = 7) in float aKind;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalfSize;
out vec2 vRadiusBorder;
out vec4 vBorderColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vRadiusBorder = aRadiusBorder;
    vBorderColor = aBorderColor;
    vKind = aKind;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Glyphs: atlas coverage times colour. Boxes: the signed distance to a rounded rectangle in
// pixels, smoothed over one pixel, with the border inside the edge. Out premultiplied.
const char* kFragmentShader = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalfSize;
in vec2 vRadiusBorder;
in vec4 vBorderColor;
in float vKind;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (vKind < 0.5) {
        c.a *= texture(uAtlas, vUv).r;
    } else {
        float r = vRadiusBorder.x;
        vec2 q = abs(vLocal) - vHalfSize + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        if (vRadiusBorder.y > 0.0) c = mix(vBorderColor, vColor, clamp(0.5 - (d + vRadiusBorder.y), 0.0, 1.0));
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    outColor = vec4(c.rgb * c.a, c.a);
}
)";

// Records into the bound vertex array and reads from the buffer bound to GL_ARRAY_BUFFER, so both
// must be bound first. The offset travels as a pointer but is a byte count within UiVertex. A true
// `normalised` maps bytes 0 to 255 onto 0.0 to 1.0, as the colours need.
void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalised, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalised, sizeof(UiVertex), reinterpret_cast<const void*>(offset));
}

// Puts a capability back as it was when the pass began.
class SavedCapability {
public:
    // The old state is read in the initialiser list, before the body changes it.
    SavedCapability(GLenum cap, bool want) : cap_(cap), was_(glIsEnabled(cap) == GL_TRUE) {
        if (want) glEnable(cap);
        else glDisable(cap);
    }
    ~SavedCapability() {
        if (was_) glEnable(cap_);
        else glDisable(cap_);
    }
    SavedCapability(const SavedCapability&) = delete;
    SavedCapability& operator=(const SavedCapability&) = delete;

private:
    GLenum cap_;
    bool was_;
};

}  // namespace

// Files are read and the program built before any raw GL name is generated. The destructor does
// not run when a constructor throws, so a failure up to that point leaves no such names behind.
UiPass::UiPass(const std::filesystem::path& dataDir) {
    RegisterUiDrawKinds(assetKinds_);
    assets_ = std::make_unique<AssetDatabase>(dataDir, assetKinds_, componentKinds_);
    sheet_ = assets_->Load<SpriteSheet>(kSpriteSheet);
    icons_ = IconNames::Load(dataDir / kIconList, kIconList);
    // Checks the sheet's icon names up front, so a misspelt one stops the start with its place in
    // the file rather than showing up while drawing.
    for (const auto& [icon, where] : sheet_->IconUses())
        if (!icons_.Find(icon)) throw LoadError(kSpriteSheet, where + "/icon", "no icon named \"" + icon + "\" in " + kIconList);
    const UiFontFiles fonts = FindUiFonts(dataDir);
    atlas_ = std::make_unique<FontAtlas>(fonts.text, fonts.icons);
    batch_ = std::make_unique<UiBatch>(*atlas_, *sheet_, icons_);

    program_ = GlProgram("interface", kVertexShader, kFragmentShader);
    screenUniform_ = program_.Uniform("uScreen");
    program_.Use();
    // The sampler's unit is kept by the program, so setting it once is enough as long as Submit
    // binds the atlas to unit 0.
    glUniform1i(program_.Uniform("uAtlas"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array remembers this binding, unlike the GL_ARRAY_BUFFER one; hence Submit
    // rebinds just the vertex buffer by hand.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    Attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
    Attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
    Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
    Attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, local));
    Attribute(4, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, halfSize));
    static_assert(offsetof(UiVertex, border) == offsetof(UiVertex, radius) + sizeof(float), "read as one vec2");
    Attribute(5, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, radius));
    Attribute(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, borderColor));
    Attribute(7, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, kind));
    glBindVertexArray(0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Texels are one byte each and the rows are tightly packed; GL's default alignment of 4 would
    // expect padding whenever the width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->Size(), atlas_->Size(), 0, GL_RED, GL_UNSIGNED_BYTE, atlas_->Pixels());
    // The whole atlas has just been uploaded, so the pending row range is dropped to keep the
    // first UploadAtlas from sending it again.
    atlas_->TakeChangedRows();
}

UiPass::~UiPass() {
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vao_);
}

void UiPass::UploadAtlas() {
    const FontAtlas::RowRange rows = atlas_->TakeChangedRows();
    if (rows.Empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One byte per texel makes the offset rows times width: with a 1024-wide atlas and rows 10 up
    // to but excluding 14, it is 10240 and four rows are sent.
    const std::size_t offset = static_cast<std::size_t>(rows.first) * static_cast<std::size_t>(atlas_->Size());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, atlas_->Size(), rows.end - rows.first, GL_RED, GL_UNSIGNED_BYTE,
                    atlas_->Pixels() + offset);
}

void UiPass::Prepare(const Scene& scene, int drawableWidth, int drawableHeight) {
    // Reset before the early return, so a drawable with no area leaves CoversScreen false and
    // Submit with nothing to do.
    lastQuads_ = 0;
    lastDrawCalls_ = 0;
    width_ = drawableWidth;
    height_ = drawableHeight;
    batch_->Clear();
    if (drawableWidth <= 0 || drawableHeight <= 0) return;
    // A glyph that found no room last frame is baked once the atlas starts over.
    if (atlas_->Full()) atlas_->Clear();
    if (OverlayText* overlay = scene.GetService<OverlayText>()) overlay->RunPass();
    batch_->SetPressed(pressed_);
    batch_->AddScene(scene, {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    // insert reports true for a new name alone, so a missing recipe is logged once in the pass's
    // life and not on each frame.
    for (const std::string& sprite : batch_->UnknownSprites())
        if (reportedSprites_.insert(sprite).second)
            log::Info("ui", "no recipe for sprite \"" + sprite + "\" in " + kSpriteSheet + "; drawn as a plain box");
    lastQuads_ = batch_->QuadCount();
}

void UiPass::WarmUp() {
    batch_->Clear();
    const ScreenRect pixel{0, 0, 1, 1};
    batch_->AddBox(pixel, pixel, BoxLook{});
    width_ = height_ = 1;
    lastQuads_ = batch_->QuadCount();
    Submit();
    // Emptied again so that the warm-up box is not counted or redrawn by a Submit that comes
    // before the next Prepare.
    batch_->Clear();
    lastQuads_ = 0;
    lastDrawCalls_ = 0;
}

void UiPass::Submit() {
    if (lastQuads_ == 0) return;
    // Selected before UploadAtlas, which binds the atlas texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    UploadAtlas();
    // Each guard restores its capability when Submit returns, so they must stay named locals that
    // outlive the draw call.
    SavedCapability blend(GL_BLEND, true), depth(GL_DEPTH_TEST, false), cull(GL_CULL_FACE, false),
        scissor(GL_SCISSOR_TEST, false);
    // The shader has already multiplied colour by alpha, so the source factor is one; GL_SRC_ALPHA
    // would apply alpha twice and darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);
    program_.Use();
    glUniform2f(screenUniform_, static_cast<float>(width_), static_cast<float>(height_));
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    const auto& vertices = batch_->Vertices();
    const auto& indices = batch_->Indices();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // Goes to indexBuffer_ through the vertex array bound above, so that bind has to come first.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    // With an element buffer bound, the null pointer means offset 0 into it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    lastDrawCalls_ = 1;
    glBindVertexArray(0);
}

}  // namespace hl::gl
