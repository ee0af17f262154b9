#pragma once
// The GL renderer's shaders, GLSL ES 3.00 (so WebGL 2 runs them as they are).
//   LIT_*     meshes: vertex colour times the instance's tint, one directional light + ambient;
//             LIT_WORLD_VERTEX takes vertices already in world space, tint and all (the
//             resting renderers' merged buffer), and feeds the same fragment shader
//   SHADOW_*  soft blobs on the ground below shadow casters
//   UI_*      the interface: textured, coloured triangles in pixels
namespace Engine::GlShaders {

// Attribute locations shared by the lit shader and the vertex layouts.
constexpr unsigned POSITION = 0, NORMAL = 1, COLOR = 2, MODEL = 3 /* 3..6 */, TINT = 7, NORMAL_MATRIX = 8 /* 8..10 */;

inline constexpr const char* LIT_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec3 aNormalMatrix0;
layout(location = 9) in vec3 aNormalMatrix1;
layout(location = 10) in vec3 aNormalMatrix2;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // The model's inverse transpose: normals stay at right angles to squashed surfaces.
    vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// Mesa's compiler runs the instanced shader's view projection times model times position as view
// projection times (model times position): given the world position made on the CPU in that
// same order, this one lands on the very same pixels there (a GPU's own compiler may round the
// last bit otherwise, a shift far below a pixel).
inline constexpr const char* LIT_WORLD_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = aNormal;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* LIT_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * diffuse), vColor.a);
}
)";

// Per blob: xy = centre (world x, z), zw = first half axis; second: xy = second half axis,
// z = height, w = darkness.
inline constexpr const char* SHADOW_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreAxis;
layout(location = 2) in vec4 aAxisHeight;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vDarkness;
void main() {
    vec2 p = aCentreAxis.xy + aCorner.x * aCentreAxis.zw + aCorner.y * aAxisHeight.xy;
    vCorner = aCorner;
    vDarkness = aAxisHeight.w;
    gl_Position = uViewProjection * vec4(p.x, aAxisHeight.z, p.y, 1.0);
}
)";

inline constexpr const char* SHADOW_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vDarkness;
out vec4 fragColor;
void main() {
    // A rounded square that fades out towards its rim.
    vec2 q = vCorner * vCorner;
    float d = sqrt(sqrt(q.x * q.x + q.y * q.y));
    fragColor = vec4(0.0, 0.0, 0.0, vDarkness * (1.0 - smoothstep(0.3, 1.0, d)));
}
)";

inline constexpr const char* UI_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UI_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace Engine::GlShaders
