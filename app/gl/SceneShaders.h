#pragma once
// The 3D pass's shader bodies (no #version line; GlShader adds the one the context needs).
namespace hl::gl::shaders {

// Per vertex: position, normal, colour, and (tint, bone). Per instance: the world matrix in four
// columns and the material colour. A posed figure is drawn as one instance with its bones.
//
// The light is worked out per vertex: every face is flat, so its vertices share one normal and
// the result is the same as per pixel, for a fraction of the cost on software GL. Without a shadow
// map (kVertexLitDefine, the low quality) the vertex hands the pixel only its lit colour, haze and
// texture position: software GL sets up and interpolates every value a triangle passes on, so
// nine values instead of twenty-five make each triangle and each pixel cheaper.
inline constexpr const char* kVertexLitDefine = "#define VERTEX_LIT 1\n";
// Per vertex: position, normal, colour, and (tint, bone). Per instance: the world matrix in four
// columns and the material colour. A posed figure is drawn as one instance with its bones.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTintBone;
layout(location = 4) in vec4 aWorld0;
layout(location = 5) in vec4 aWorld1;
layout(location = 6) in vec4 aWorld2;
layout(location = 7) in vec4 aWorld3;
layout(location = 8) in vec4 aMaterial;

uniform mat4 uViewProjection;
uniform mat4 uView;
uniform mat4 uLightViewProjection;
uniform mat4 uBones[16];
uniform int uPosed;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uGroundBounce;
uniform vec2 uHazeRange;      // view depth where it starts and where it is strongest
uniform float uHazeAmount;

#ifdef VERTEX_LIT
uniform float uTextureScale;
uniform int uMeshMapping;     // 1: the picture spans the mesh's x-z bounds once
uniform vec2 uMeshMin;
uniform vec2 uMeshSize;
out vec4 vLitColor;           // colour times light; alpha
out vec2 vUv;
out float vHaze;

vec2 PlanarUv(vec3 n, vec3 w) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return w.xz;
    return a.x > a.z ? w.zy : w.xy;
}
#else
out vec3 vNormal;
out vec4 vColor;
out vec3 vFillLight;
out vec3 vSunLight;
out float vHaze;
out vec3 vWorldPosition;
out vec4 vLightPosition;
out float vViewDepth;
out vec3 vMeshPosition;
#endif

void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    if (uPosed != 0) world = world * uBones[int(aTintBone.y + 0.5)];
    vec4 p = world * vec4(aPosition, 1.0);
    vec3 normal = normalize(mat3(world) * aNormal);
    vec3 tinted = mix(vec3(1.0), aMaterial.rgb, aTintBone.x);
    vec4 color = vec4(aColor.rgb * tinted, aColor.a * aMaterial.a);
    float viewDepth = (uView * p).z;
    vec3 fill = mix(uGroundBounce, uAmbient, normal.y * 0.5 + 0.5) * 0.55;
    vec3 sun = uSunColor * max(dot(normal, uSunDirection), 0.0);
    vHaze = smoothstep(uHazeRange.x, uHazeRange.y, viewDepth) * uHazeAmount;
#ifdef VERTEX_LIT
    vLitColor = vec4(color.rgb * (fill + sun), color.a);
    vUv = uMeshMapping != 0 ? (aPosition.xz - uMeshMin) / uMeshSize : PlanarUv(normal, p.xyz) * uTextureScale;
#else
    vMeshPosition = aPosition;
    vWorldPosition = p.xyz;
    vNormal = normal;
    vColor = color;
    vLightPosition = uLightViewProjection * p;
    vViewDepth = viewDepth;
    vFillLight = fill;
    vSunLight = sun;
#endif
    gl_Position = uViewProjection * p;
}
)";

// CUTOUT (defined first for the program that draws holes): texels nearly transparent are dropped.
// Without it the program never discards, so software GL can test depth before shading: the
// solid meshes, drawn small before large, then shade each covered pixel about once.
inline constexpr const char* kMeshCutoutDefine = "#define CUTOUT 1\n";
inline constexpr const char* kMeshFragment = R"(
uniform vec3 uHazeColor;
uniform sampler2D uTexture;
out vec4 outColor;

#ifdef VERTEX_LIT
in vec4 vLitColor;
in vec2 vUv;
in float vHaze;

void main() {
    vec4 texel = texture(uTexture, vUv);
    float alpha = vLitColor.a * texel.a;
#ifdef CUTOUT
    if (alpha < 0.02) discard;
#endif
    outColor = vec4(mix(vLitColor.rgb * texel.rgb, uHazeColor, vHaze), alpha);
}
#else
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorldPosition;
in vec4 vLightPosition;
in float vViewDepth;
in vec3 vMeshPosition;
in vec3 vFillLight;
in vec3 vSunLight;
in float vHaze;

uniform float uShadowStrength;
uniform int uShadowMode;      // 0: none, 1: shadow map
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uTextureScale;
uniform int uMeshMapping;     // 1: the picture spans the mesh's x-z bounds once
uniform vec2 uMeshMin;
uniform vec2 uMeshSize;

float ShadowLight() {
    if (uShadowMode == 0) return 1.0;
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four comparisons, each filtered over 2x2 texels by the sampler: soft edges for little cost.
    float bias = 0.002;
    vec3 q = vec3(p.xy, p.z - bias);
    float h = 0.5 * uShadowTexel;
    float lit = texture(uShadowMap, q + vec3(-h, -h, 0.0)) + texture(uShadowMap, q + vec3(h, -h, 0.0)) +
                texture(uShadowMap, q + vec3(-h, h, 0.0)) + texture(uShadowMap, q + vec3(h, h, 0.0));
    return lit * 0.25;
}

vec2 PlanarUv(vec3 n, vec3 w) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return w.xz;
    return a.x > a.z ? w.zy : w.xy;
}

void main() {
    vec3 n = normalize(vNormal);
    vec2 uv = uMeshMapping != 0 ? (vMeshPosition.xz - uMeshMin) / uMeshSize
                                : PlanarUv(n, vWorldPosition) * uTextureScale;
    vec4 texel = texture(uTexture, uv);
    vec3 base = vColor.rgb * texel.rgb;
    float alpha = vColor.a * texel.a;
#ifdef CUTOUT
    if (alpha < 0.02) discard;
#endif
    float shadow = ShadowLight();
    vec3 lit = base * (vFillLight + vSunLight * mix(1.0 - uShadowStrength, 1.0, shadow));
    outColor = vec4(mix(lit, uHazeColor, vHaze), alpha);
}
#endif
)";

// Depth only, from the sun.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aTintBone;
layout(location = 4) in vec4 aWorld0;
layout(location = 5) in vec4 aWorld1;
layout(location = 6) in vec4 aWorld2;
layout(location = 7) in vec4 aWorld3;
uniform mat4 uLightViewProjection;
uniform mat4 uBones[16];
uniform int uPosed;
void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    if (uPosed != 0) world = world * uBones[int(aTintBone.y + 0.5)];
    gl_Position = uLightViewProjection * world * vec4(aPosition, 1.0);
}
)";

// The rasteriser supplies the depth, so the colour carries nothing. No texture is read and nothing
// is discarded: a mesh drawn here casts its whole shape, clear parts of its picture included.
inline constexpr const char* kShadowFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// Contact shadows for the low quality: a soft dark disc on the ground under each object.
// Per instance: centre (x, z), radii (x, z) in world units, packed in aWorld0.
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aBlob;
uniform mat4 uViewProjection;
uniform float uGroundY;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz * 2.0;
    vec3 p = vec3(aBlob.x + aPosition.x * 2.0 * aBlob.z, uGroundY, aBlob.y + aPosition.z * 2.0 * aBlob.w);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// vLocal has length 1 at the ellipse's edge, whatever the two radii are. Strength is full up to
// 0.45 of the way out, half at 0.725 and gone at 1, so the quad's corners are discarded. The
// colour is not multiplied by alpha, so the blend function has to do that.
inline constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
uniform float uStrength;
out vec4 outColor;
void main() {
    float r = length(vLocal);
    float a = (1.0 - smoothstep(0.45, 1.0, r)) * uStrength;
    if (a <= 0.0) discard;
    outColor = vec4(0.08, 0.10, 0.16, a);
}
)";

// Glowing and soft particles: a quad turned to the camera, a round soft-edged spot on it.
// Per instance: centre and size (aPuff), colour (aPuffColor). A glow's alpha is its strength when
// added to the picture; a puff's is its cover.
inline constexpr const char* kPuffVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 4) in vec4 aPuff;
layout(location = 5) in vec4 aPuffColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aCorner * 2.0;
    vColor = aPuffColor;
    vec3 p = aPuff.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aPuff.w;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kPuffFragment = R"(
in vec2 vLocal;
in vec4 vColor;
uniform float uCore;  // 1 for a glow: a bright middle falling off; 0 for a puff: even, soft edge
out vec4 outColor;
void main() {
    float r = length(vLocal);
    if (r >= 1.0) discard;
    float soft = 1.0 - smoothstep(0.35, 1.0, r);
    float glow = pow(1.0 - r, 1.6);
    float a = vColor.a * mix(soft, glow, uCore);
    if (a <= 0.004) discard;
    outColor = vec4(vColor.rgb * mix(1.0, 1.0 + 0.6 * (1.0 - r), uCore), a);
}
)";

}  // namespace hl::gl::shaders
