#pragma once

// GLSL sources of the renderer's own shaders (the sprite batch keeps its own). GlShader puts the
// version line and the precision for the platform's GL in front of each.

namespace bc::render_detail {

// Light is worked out per vertex: the light is directional and has no highlight, so on flat faces
// that is exactly the per-pixel result, and on the round shapes it differs by less than their facets
// show. Only the shadow map and the fog (distance, which big faces do not interpolate straight) are
// looked up per pixel; the rasteriser then carries few values per pixel.
// WORLD_SPACE: the merged draw's variant. Its vertices come in world space with their colour
// already tinted; a vertex without a normal is unlit (outlines come already pushed out). Its
// meshes are small, so the fog too is worked out per vertex.
// NO_FOG: the instanced variant without the fog's per-pixel code, for the rows of the view where
// the fog does not reach (see FogSplit).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifndef WORLD_SPACE
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform int uMode;
#endif
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef WORLD_SPACE
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraPos;
#else
out vec3 vWorld;
#endif
// What the surface shows in full shadow (and its alpha); the shadow map adds vDirect where lit.
out vec4 vColor;
// The screen-space outline's mark of an opaque copy: its colour's place in the palette (0: not
// outlined) and its outline's number (see kOutlineCompositeFragment).
flat out vec2 vMark;
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec3 vDirect;
out vec3 vLight;  // the shadow map's coordinates, its depth already biased
#endif
void main() {
#ifdef WORLD_SPACE
    vec3 n = aNormal;
    vec4 world = vec4(aPos, 1.0);
    vec4 base = aColor;
    bool unlit = dot(n, n) < 0.25;
    // An opaque copy's alpha of 1 + code carries its mark (code = palette place * 256 + number).
    float code = base.a > 1.5 ? floor(base.a + 0.5) - 1.0 : 0.0;
    base.a -= code;
#else
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    // The cofactor matrix is the inverse transpose up to scale: right for non-uniform scales.
    mat3 a = mat3(m);
    mat3 cof = mat3(cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1]));
    vec3 n = normalize(cof * aNormal);
    vec4 world = m * vec4(aPos, 1.0);
    if (uMode == 1) world.xyz += n * iParams.y;
    float code = iColor.a > 1.5 ? floor(iColor.a + 0.5) - 1.0 : 0.0;
    vec4 tint = vec4(iColor.rgb, iColor.a - code);
    vec4 base = (uMode == 1) ? tint : aColor * tint;
    bool unlit = uMode == 1 || iParams.x > 0.5;
#endif
    vMark = vec2(floor(code / 256.0), code - 256.0 * floor(code / 256.0));
#ifndef WORLD_SPACE
    vWorld = world.xyz;
#endif
    float ndl = max(dot(n, -uLightDir), 0.0);
    // Sky-to-ground ambient keeps the undersides readable without a second light.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
#ifdef SHADOWS
    vColor = vec4(unlit ? base.rgb : base.rgb * (ambient + uLightColor * (0.35 * ndl)), base.a);
    vDirect = unlit ? vec3(0.0) : base.rgb * uLightColor * (0.65 * ndl);
    float bias = 0.0015 + 0.003 * (1.0 - ndl);
    vLight = (uLightViewProj * world).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, unlit ? 0.0 : bias);
#else
    vColor = vec4(unlit ? base.rgb : base.rgb * (ambient + uLightColor * ndl), base.a);
#endif
#ifdef WORLD_SPACE
    if (uFog.z > 0.5) {
        float f = clamp((distance(world.xyz, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        vColor.rgb = mix(vColor.rgb, uFogColor, f);
#ifdef SHADOWS
        vDirect *= 1.0 - f;
#endif
    }
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
flat in vec2 vMark;
#ifndef WORLD_SPACE
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraPos;
#endif
layout(location = 0) out vec4 fragColor;
// The outline marks (kept only where the world's target has them): the mark, and the depth in
// 16 bits so the outline can tell which of two touching things is in front.
layout(location = 1) out vec4 fragMark;
#ifdef SHADOWS
in vec3 vDirect;
in vec3 vLight;
uniform float uShadowSoft;
uniform sampler2DShadow uShadow;
float ShadowAt() {
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap is already filtered over the four nearest texels; nine widen the soft edge.
    if (uShadowSoft < 0.5) return texture(uShadow, p);
    vec2 texel = vec2(1.0 / float(textureSize(uShadow, 0).x));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadow, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z));
    return sum / 9.0;
}
#endif
void main() {
#ifdef SHADOWS
    vec3 color = vColor.rgb + vDirect * ShadowAt();
#else
    vec3 color = vColor.rgb;
#endif
#if !defined(WORLD_SPACE) && !defined(NO_FOG)
    if (uFog.z > 0.5) {
        float d = distance(vWorld, uCameraPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
#endif
    fragColor = vec4(color, vColor.a);
    float depth = floor(gl_FragCoord.z * 65535.0 + 0.5);
    float high = floor(depth / 256.0);
    fragMark = vec4(vMark, high, depth - 256.0 * high) / 255.0;
}
)";

inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
#ifdef WORLD_SPACE
void main() { gl_Position = uLightViewProj * vec4(aPos, 1.0); }
#else
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
#endif
)";

inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle over the whole viewport, textured with the world's target: the rasteriser's
// simplest kind of draw, cheaper there than a scaled framebuffer blit.
inline constexpr const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColor;
void main() { fragColor = texture(uWorld, vUv); }
)";

// The low quality's world scaled up into the window with its outlines, in one full-screen draw
// (with the upscale's vertex shader). The outlines come from the marks the opaque meshes leave,
// read where this pixel and its four neighbours in the window fall in the world's target. A pixel
// not of an outlined thing takes that thing's outline colour when a pixel of the thing beside it is
// nearer the eye, so a wall in front hides the outline as it hides a hull. Parts of one outlined
// thing are told apart by depth alone: a part standing far enough in front of another shows its
// edge over it, as its hull does. An outline wider than a pixel also covers a share of the thing's
// own edge pixels. The ring is a little lighter than solid, so that it reads as the scaled-up
// world's soft edges do.
// What is drawn over the opaque world before (blob shadows, transparent meshes, particles, labels,
// bars) leaves in the world's alpha the share of the pixel it did not cover. A blob shadow alone
// never covers more than 0.6 of it, and shades the outline as it shades the ground under it; what
// covers more of the pixel hides the outline as far as it covers it.
inline constexpr const char* kOutlineCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uWorld;
uniform sampler2D uMarks;  // see the mesh shader's fragMark; nearest, clamped to its edges
uniform vec4 uPalette[16];
uniform vec2 uPixel;       // a window pixel, in texture coordinates
uniform float uInside;     // the share of its own edge pixels an outline covers
uniform float uInnerGap;   // the depth step that shows a part's edge over its own thing (/ 255)
out vec4 fragColor;
vec2 hereMark;
float hereDepth, nearest, place, edge;
void Tap(vec2 offset) {
    vec4 m = texture(uMarks, vUv + offset * uPixel);
    float d = m.b * 256.0 + m.a;  // the depth / 255
    bool apart = m.rg != hereMark;
    // A nearer outlined thing beside: this pixel shows its outline.
    bool outside = m.r > 0.0 && d < nearest && (apart || hereDepth - d > uInnerGap);
    nearest = outside ? d : nearest;
    place = outside ? m.r : place;
    // Something farther beside: this pixel is an edge of its own thing.
    edge = d > hereDepth && (apart || d - hereDepth > uInnerGap) ? 1.0 : edge;
}
void main() {
    vec4 world = texture(uWorld, vUv);
    vec4 here = texture(uMarks, vUv);
    hereMark = here.rg;
    hereDepth = here.b * 256.0 + here.a;
    nearest = hereDepth;
    place = 0.0;
    edge = 0.0;
    Tap(vec2(1.0, 0.0));
    Tap(vec2(-1.0, 0.0));
    Tap(vec2(0.0, 1.0));
    Tap(vec2(0.0, -1.0));
    float alpha = place > 0.0 ? 0.75 : here.r > 0.0 ? edge * uInside : 0.0;
    vec3 outline = uPalette[int((place > 0.0 ? place : here.r) * 255.0 + 0.5)].rgb * world.a;
    fragColor = vec4(mix(world.rgb, outline, alpha * min(world.a * 2.5, 1.0)), 1.0);
}
)";

// Soft round quads: particles facing the camera, and (with the ground's axes for uRight and uUp)
// the blob shadows under bodies. uSoftFrom: where the fading edge starts, as a share of the radius.
// NO_FOG: the blobs' variant (a shadow, not a thing the fog hides), without the fog's code, which
// the software rasteriser would run for every pixel even with the fog off. The colour is one per
// quad: flat, so it is not interpolated per pixel.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vP;
flat out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
    vP = aCorner * 2.0;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vP;
flat in vec4 vColor;
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraPos;
uniform float uSoftFrom;
out vec4 fragColor;
void main() {
    float r = length(vP);
    float a = vColor.a * (1.0 - smoothstep(uSoftFrom, 1.0, r));
#ifdef NO_FOG
    // The blobs leave what lies past their rim as it is by blending nothing in rather than by a
    // discard: with no discard the depth test comes before the shading, and the parts of a blob
    // hidden under its unit are never shaded.
    if (a <= 0.003) a = 0.0;
#else
    if (a <= 0.003) discard;
#endif
    vec3 color = vColor.rgb;
#ifndef NO_FOG
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
#endif
    fragColor = vec4(color, a);
}
)";

}  // namespace bc::render_detail
