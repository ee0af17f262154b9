// GlRenderer: resources, then the scene pass (collect, batch, draw, shadows), then the UI pass.
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {
namespace {

struct GpuVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t color;  // RGBA8
};

// A resting renderer's vertex: position and normal in world space, its tint with it.
struct WorldVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t color;  // RGBA8
    Vec4 tint;
};

// Unused GPU copies go after this many frames (a mesh whose source is gone goes at once).
constexpr uint64_t KEEP_UNUSED_FRAMES = 600;
constexpr uint64_t KEEP_UNUSED_MORPH_FRAMES = 120;
// A renderer unseen this long loses its record of stillness (it then moves in again drawn on its own).
constexpr uint64_t KEEP_UNSEEN_RENDERER_FRAMES = 60;

// Index in the upper half, generation in the lower: index 3 with generation 2 gives
// 0x0000000300000002. A slot used again under a new generation gets another key, so it does not
// pick up the old renderer's morph buffer or stillness record.
uint64_t HandleKey(Handle handle) { return (uint64_t(handle.index) << 32) | handle.generation; }

void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Reports each kind of GL error once, with where it was seen.
// A browser's lost context (its own error code) is no fault of the game: the page handles it.
constexpr GLenum CONTEXT_LOST_WEBGL = 0x9242;

// Empties GL's error queue, which may hold several codes. The set outlives the call, so a code
// logged once stays silent for the rest of the run, whichever place it comes from next; `where`
// names the point of the check, not the failing call.
void CheckGl(const char* where) {
    static std::set<GLenum> reported;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        if (error != CONTEXT_LOST_WEBGL && reported.insert(error).second) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", error);
            Log::Error(std::string("GL error ") + code + " after " + where);
        }
}

// The first `count` vertices.
void FillVertices(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, const Mesh& mesh, size_t count,
                  std::vector<GpuVertex>& out) {
    out.resize(std::min(count, positions.size()));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {positions[i], i < normals.size() ? normals[i] : Vec3(0, 1, 0),
                  i < mesh.colors.size() ? PackColor(mesh.colors[i]) : 0xffffffffu};
}

// How many vertices the rest triangles reach: a refinement adds its vertices after them.
size_t RestVertexCount(const Mesh& mesh) {
    if (mesh.restIndices.empty()) return mesh.VertexCount();
    // Rest indices 0, 1, 2, 2, 3, 0 reach vertex 3, so 4 vertices are enough.
    return size_t(*std::max_element(mesh.restIndices.begin(), mesh.restIndices.end())) + 1;
}

// The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale of
// (2, 1, 1) doubles x in positions but halves x in normals. Lengths change too, so the result need
// not be a unit vector.
glm::mat3 NormalMatrix(const Mat4& model) { return glm::transpose(glm::inverse(glm::mat3(model))); }

// Term by term in the order the lit shader's products run, so that a merged vertex comes out
// bit for bit where the instanced draw puts it (built without fused multiply-adds, which the
// default x86-64 and WebAssembly targets do not have).
Vec3 TimesPoint(const Mat4& m, const Vec3& p) {
    Vec4 sum = m[0] * p.x;
    sum += m[1] * p.y;
    sum += m[2] * p.z;
    sum += m[3];
    return Vec3(sum);
}

Vec3 TimesVector(const glm::mat3& m, const Vec3& v) {
    Vec3 sum = m[0] * v.x;
    sum += m[1] * v.y;
    sum += m[2] * v.z;
    return sum;
}

// The words of a frame's signature (KeptScene): values bit for bit, a pointer as two words.
void Sign(std::vector<uint32_t>& out, const float* values, size_t count) {
    // Copies the bits, so signatures match only when the values are identical: 0.0 and -0.0 count
    // as different, and a NaN equals itself.
    const size_t at = out.size();
    out.resize(at + count);
    std::memcpy(out.data() + at, values, count * sizeof(float));
}

void Sign(std::vector<uint32_t>& out, const void* pointer) {
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    out.push_back(uint32_t(address));
    // Widened to 64 bits before the shift, since shifting a 32-bit address by 32 is undefined. The
    // upper word is then 0, and a pointer takes two words on either kind of platform.
    out.push_back(uint32_t(uint64_t(address) >> 32));
}

// Records the vertex layout in the bound vertex array. The vertex buffer must already be bound to
// GL_ARRAY_BUFFER, because each pointer call captures that binding. The per-instance attributes
// are enabled here without a source; BindInstances supplies it before each instanced draw.
void SetMeshAttributes() {
    using namespace GlShaders;
    glEnableVertexAttribArray(POSITION);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(NORMAL);
    glVertexAttribPointer(NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(COLOR);
    glVertexAttribPointer(COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, color)));
    // Per instance: the model matrix's columns, the tint, the normal matrix's columns.
    for (GLuint i = MODEL; i <= NORMAL_MATRIX + 2; ++i) {
        // The loop counts on the locations from MODEL to NORMAL_MATRIX + 2 being one unbroken
        // stretch with TINT inside it.
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
}

}  // namespace

GlRenderer::GlRenderer(int samples) : sampled(samples) {}

GlRenderer::~GlRenderer() {
    if (created) DestroyResources();
}

// ---- resources ----

void GlRenderer::CreateResources() {
    lit = GlProgram("lit", GlShaders::LIT_VERTEX, GlShaders::LIT_FRAGMENT);
    litViewProjection = lit.Uniform("uViewProjection");
    litLightDirection = lit.Uniform("uLightDirection");
    litLightColor = lit.Uniform("uLightColor");
    litAmbient = lit.Uniform("uAmbient");
    litWorld = GlProgram("lit world", GlShaders::LIT_WORLD_VERTEX, GlShaders::LIT_FRAGMENT);
    worldViewProjection = litWorld.Uniform("uViewProjection");
    worldLightDirection = litWorld.Uniform("uLightDirection");
    worldLightColor = litWorld.Uniform("uLightColor");
    worldAmbient = litWorld.Uniform("uAmbient");
    shadow = GlProgram("shadow", GlShaders::SHADOW_VERTEX, GlShaders::SHADOW_FRAGMENT);
    shadowViewProjection = shadow.Uniform("uViewProjection");
    ui = GlProgram("ui", GlShaders::UI_VERTEX, GlShaders::UI_FRAGMENT);
    uiViewport = ui.Uniform("uViewport");
    uiTexture = ui.Uniform("uTexture");

    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &mergedVao);
    // The index buffer binding is part of the vertex array's state, the GL_ARRAY_BUFFER binding is
    // not. MergeResting relies on this: it binds this array and fills the index buffer without
    // binding it again.
    glBindVertexArray(mergedVao);
    glGenBuffers(1, &mergedVertices);
    glGenBuffers(1, &mergedIndices);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIndices);
    glEnableVertexAttribArray(GlShaders::POSITION);
    glVertexAttribPointer(GlShaders::POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          Offset(offsetof(WorldVertex, position)));
    glEnableVertexAttribArray(GlShaders::NORMAL);
    glVertexAttribPointer(GlShaders::NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), Offset(offsetof(WorldVertex, normal)));
    glEnableVertexAttribArray(GlShaders::COLOR);
    glVertexAttribPointer(GlShaders::COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(WorldVertex),
                          Offset(offsetof(WorldVertex, color)));
    // No divisor here: in the merged buffer the tint is read per vertex, at the same location
    // where instanced draws read it per instance.
    glEnableVertexAttribArray(GlShaders::TINT);
    glVertexAttribPointer(GlShaders::TINT, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), Offset(offsetof(WorldVertex, tint)));

    // Shadow blobs: one quad, instanced.
    static const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &blobVao);
    glBindVertexArray(blobVao);
    glGenBuffers(1, &blobCorners);
    glBindBuffer(GL_ARRAY_BUFFER, blobCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &blobBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), Offset(offsetof(Blob, centreAxis)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), Offset(offsetof(Blob, axisHeight)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVertices);
    glGenBuffers(1, &uiIndices);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // Used where a command has no usable texture: multiplying by white leaves the vertex colour as
    // it is, so plain and textured commands share one program.
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    created = true;
    CheckGl("creating the renderer's resources");
}

// Takes the renderer back to where CreateResources can run again. Beside the GL names it drops
// what is known of their contents: resting.Clear() makes the next frame's members stale, so the
// merged buffer is filled anew, and the emptied maps make Upload, MorphVao and Texture create
// fresh copies.
void GlRenderer::DestroyResources() {
    for (auto& [key, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    meshes.clear();
    for (auto& [key, gpu] : morphs) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
    }
    morphs.clear();
    for (auto& [key, gpu] : textures) glDeleteTextures(1, &gpu.id);
    textures.clear();
    const GLuint buffers[] = {instanceBuffer, mergedVertices, mergedIndices, blobCorners, blobBuffer, uiVertices, uiIndices};
    glDeleteBuffers(7, buffers);
    const GLuint arrays[] = {mergedVao, blobVao, uiVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &whiteTexture);
    instanceBuffer = mergedVertices = mergedIndices = blobCorners = blobBuffer = uiVertices = uiIndices = 0;
    mergedVao = blobVao = uiVao = whiteTexture = 0;
    resting.Clear();
    mergedMeshes.clear();
    kept.Destroy();
    sampled.Destroy();
    lit = GlProgram();
    litWorld = GlProgram();
    shadow = GlProgram();
    ui = GlProgram();
    created = false;
}

GlRenderer::GpuMesh& GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& gpu = meshes[mesh.get()];
    gpu.lastUsed = frame;
    // The address alone does not prove it is the same mesh. The source pointer settles it, since
    // lock() yields null once the old mesh is gone.
    if (gpu.vao && gpu.source.lock() == mesh) return gpu;
    // New, or another mesh now lives where a freed one did.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    gpu.source = mesh;
    std::vector<GpuVertex> vertices;
    // This buffer is drawn with the rest triangles only (a morphing renderer blends every vertex
    // into a buffer of its own): the vertices a refinement added stay off it.
    FillVertices(mesh->positions, mesh->normals, *mesh, RestVertexCount(*mesh), vertices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.data(), GL_STATIC_DRAW);
    // One index buffer: every triangle, then the rest triangles when the mesh has its own.
    const size_t allBytes = mesh->indices.size() * sizeof(uint32_t);
    const size_t restBytes = mesh->restIndices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(allBytes + restBytes), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(allBytes), mesh->indices.data());
    if (restBytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(allBytes), GLsizeiptr(restBytes), mesh->restIndices.data());
    SetMeshAttributes();
    glBindVertexArray(0);
    gpu.indexCount = GLsizei(mesh->indices.size());
    gpu.restIndexCount = GLsizei(mesh->RestIndices().size());
    // In bytes, as glDrawElements wants it: with 300 indices in the full list, the rest list
    // starts at 1200. Without a rest list of its own the mesh draws from 0.
    gpu.restIndexOffset = restBytes ? allBytes : 0;
    return gpu;
}

// Gives a morphing renderer a vertex array with its blended vertices. The blend runs on the CPU
// and is redone when the mesh or a weight differs from those last uploaded; while the weights
// hold, the cost is the comparison.
GLuint GlRenderer::MorphVao(const MeshRenderer& renderer, const std::shared_ptr<const Mesh>& mesh, GpuMesh& gpuMesh,
                            const std::vector<float>& weights) {
    GpuMorph& gpu = morphs[HandleKey(renderer.GetHandle())];
    gpu.lastUsed = frame;
    if (gpu.vao && gpu.mesh == mesh.get() && gpu.weights == weights) return gpu.vao;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
    }
    mesh->Blend(weights, blendedPositions, blendedNormals);
    std::vector<GpuVertex> vertices;
    FillVertices(blendedPositions, blendedNormals, *mesh, blendedPositions.size(), vertices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)), vertices.data(), GL_DYNAMIC_DRAW);
    // The weights move vertices but leave the triangles alone, so the mesh's index buffer is
    // shared, not copied. The vertex array does not own it, which is why EvictUnused drops a morph
    // copy along with its mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpuMesh.indexBuffer);
    SetMeshAttributes();
    glBindVertexArray(0);
    gpu.mesh = mesh.get();
    gpu.weights = weights;
    return gpu.vao;
}

// Gives the GL texture for a bitmap, uploading it when it is new or its version or size has
// changed; pixels altered without a new version go unnoticed. A null, empty or too short bitmap
// gets the white texture.
GLuint GlRenderer::Texture(const Bitmap* bitmap) {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->rgba.size() < size_t(bitmap->width) * size_t(bitmap->height) * 4)
        return whiteTexture;
    GpuTexture& gpu = textures[bitmap];
    gpu.lastUsed = frame;
    if (gpu.id && gpu.version == bitmap->version && gpu.width == bitmap->width && gpu.height == bitmap->height)
        return gpu.id;
    const bool fresh = !gpu.id;
    if (fresh) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows from the top go up as they are: v = 0 samples the top row, as UiVertex says.
    if (fresh || gpu.width != bitmap->width || gpu.height != bitmap->height)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->width, bitmap->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bitmap->rgba.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bitmap->width, bitmap->height, GL_RGBA, GL_UNSIGNED_BYTE,
                        bitmap->rgba.data());
    // The default minifying filter reads mipmaps. With level 0 alone, a texture larger than one
    // pixel would be incomplete and sample as black, so the filter is set to one without them.
    // These settings stay with the texture, so once is enough.
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gpu.version = bitmap->version;
    gpu.width = bitmap->width;
    gpu.height = bitmap->height;
    return gpu.id;
}

// Meshes go before morphs because a morph whose mesh has left the map is dropped too. Each
// lastUsed is at most the current frame, so the unsigned subtraction does not wrap. RenderFrame
// calls this once in 60 frames: a mesh last used in 399 is kept at 960 and goes at 1020.
void GlRenderer::EvictUnused() {
    resting.Forget(KEEP_UNSEEN_RENDERER_FRAMES);
    for (auto it = meshes.begin(); it != meshes.end();) {
        GpuMesh& gpu = it->second;
        if (gpu.source.expired() || frame - gpu.lastUsed > KEEP_UNUSED_FRAMES) {
            glDeleteVertexArrays(1, &gpu.vao);
            glDeleteBuffers(1, &gpu.vertexBuffer);
            glDeleteBuffers(1, &gpu.indexBuffer);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = morphs.begin(); it != morphs.end();) {
        if (frame - it->second.lastUsed > KEEP_UNUSED_MORPH_FRAMES || !meshes.count(it->second.mesh)) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            it = morphs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > KEEP_UNUSED_FRAMES) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- frame ----

void GlRenderer::RenderFrame(Scene& scene, const UiDrawList& uiList, Vec2i framebuffer) {
    if (invalidated) {
        if (created) DestroyResources();
        invalidated = false;
    }
    if (!created) CreateResources();
    ++frame;
    stats = {};
    lastFramebuffer = framebuffer;
    sceneKept = false;
    // The frame still counts, so after being minimised each renderer has a gap in its record,
    // fails Rests once and is drawn on its own for that frame.
    if (framebuffer.x <= 0 || framebuffer.y <= 0) return;  // minimised

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebuffer.x, framebuffer.y);
    glDisable(GL_SCISSOR_TEST);
    CollectScene(scene, framebuffer);
    sceneKept = kept.Holds(signature, framebuffer);
    if (sceneKept) {
        kept.Show();
    } else {
        if (sampled.Enabled()) sampled.Begin(framebuffer);
        DrawScene();
        if (sampled.Enabled()) sampled.Resolve();
        // A scene that stood still since the frame before is likely to stand a while: keep it.
        if (signature == previousSignature && framebuffer == previousFramebuffer) kept.Keep(signature, framebuffer);
    }
    // With a scene that stands still from frame 1, frame 1 is drawn, frame 2 is drawn and kept as
    // its signature equals the one before, and frame 3 can show the kept picture. Swapping reuses
    // both vectors' memory; CollectScene clears the one it gets back.
    std::swap(previousSignature, signature);
    previousFramebuffer = framebuffer;
    DrawUi(uiList, framebuffer);
    glBindVertexArray(0);
    // Asking for errors waits until the device has done the frame's commands (in a browser, a
    // round trip to its GPU process), so the frames are checked once a second, not each one.
    if (frame % 60 == 0) {
        EvictUnused();
        CheckGl("drawing the last frames");
    }
}

void GlRenderer::CollectScene(Scene& scene, Vec2i framebuffer) {
    // The signature lists, in a fixed order, what the scene's picture depends on; whatever changes
    // the picture must be signed here, or a kept picture would go on showing the old state.
    signature.clear();
    Camera* camera = Camera::Main();
    hasCamera = camera != nullptr;
    clearColor = camera ? camera->ClearColor() : Vec4(0.08f, 0.08f, 0.1f, 1.0f);
    signature.push_back(hasCamera);
    Sign(signature, &clearColor[0], 4);
    entries.clear();
    blobs.clear();
    batches.clear();
    instances.clear();
    // With the lists already emptied, a scene without a camera leaves DrawScene just the clear to
    // do, and the signature holds nothing but the flag and the colour.
    if (!camera) return;
    viewProjection = camera->ViewProjection(framebuffer);
    light = DirectionalLight::Current();
    Sign(signature, &viewProjection[0][0], 16);
    Sign(signature, &light.direction[0], 3);
    Sign(signature, &light.color[0], 3);
    Sign(signature, &light.ambient[0], 3);

    // Collect: one entry per renderer; renderers of one mesh share a key, a morphing one has its
    // own. A stable sort by key then puts each batch's renderers in a row, in scene order.
    std::unordered_map<const Mesh*, uint32_t> keys;
    uint32_t nextKey = 0;
    resting.Begin(frame);
    for (MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->IsEnabled()) continue;
        const std::shared_ptr<const Mesh>& mesh = renderer->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Transform& transform = renderer->GetTransform();
        const uint64_t changeCount = transform.ChangeCount();
        const Mat4& model = transform.LocalToWorld();
        const std::vector<float>* weights = renderer->ActiveMorphWeights();
        const uint64_t handle = HandleKey(renderer->GetHandle());
        const Vec4 tint = renderer->GetColor();
        Sign(signature, mesh.get());
        Sign(signature, &model[0][0], 16);
        Sign(signature, &tint[0], 4);
        // The count goes in front of the weights, so lists of different lengths cannot run into
        // the next renderer's words and look alike.
        signature.push_back(weights ? uint32_t(weights->size()) : 0u);
        if (weights) Sign(signature, weights->data(), weights->size());
        // Asked once for each drawn renderer, even a morphing one, because the call also writes
        // the record the next frame compares with.
        const bool rests = resting.Rests(handle, changeCount, tint, weights != nullptr);
        Entry entry{0, 0, 0, 0, {model, tint, {}}, mesh, handle, changeCount, rests};
        if (!rests) {
            const glm::mat3 normalMatrix = NormalMatrix(model);
            std::copy(&normalMatrix[0], &normalMatrix[0] + 3, entry.instance.normalMatrix);
        }
        GpuMesh& gpu = Upload(mesh);
        if (weights) {
            // Two renderers on one mesh, a morphing one, then one on a second mesh get keys 0, 0,
            // 1, 2. A morphing renderer draws the full index list from offset 0, since faces
            // hidden at rest may come into view.
            entry.key = nextKey++;
            entry.vao = MorphVao(*renderer, mesh, gpu, *weights);
            entry.indexCount = gpu.indexCount;
        } else {
            auto [it, added] = keys.try_emplace(mesh.get(), nextKey);
            if (added) ++nextKey;
            entry.key = it->second;
            entry.vao = gpu.vao;
            entry.indexCount = gpu.restIndexCount;
            entry.indexOffset = gpu.restIndexOffset;
        }
        entries.push_back(std::move(entry));
        if (renderer->CastShadow()) AddBlob(*mesh, model);
    }
    // Signed from the finished blobs, so a change of the shadow settings or of a renderer's shadow
    // flag shows in the signature although no transform moved.
    for (const Blob& blob : blobs) {
        Sign(signature, &blob.centreAxis[0], 4);
        Sign(signature, &blob.axisHeight[0], 4);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

    // Batch: each stretch of resting renderers is one draw of the merged buffer; the others
    // share a draw with their neighbours of the same key.
    uint32_t run = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // For entries that go rest, rest, moving, moving, rest, with the two moving ones on one
        // mesh, the result is merged run 0, an instanced batch with firstInstance 0 and
        // instanceCount 2, then merged run 1.
        const bool follows = i > 0 && entries[i - 1].resting == entry.resting;
        if (entry.resting) {
            // For a merged batch, firstInstance holds the run number instead, and the index range
            // is filled in below. An instanceCount of 1 makes the triangle sum in DrawScene come
            // out right.
            if (!follows) batches.push_back({mergedVao, 0, 0, run++, 1, true});
            resting.Add({entry.renderer, entry.mesh.get(), entry.changeCount, entry.instance.tint, run - 1});
            continue;
        }
        if (!follows || entry.key != entries[i - 1].key)
            batches.push_back({entry.vao, entry.indexCount, entry.indexOffset, uint32_t(instances.size()), 0, false});
        ++batches.back().instanceCount;
        instances.push_back(entry.instance);
    }
    // Asked after the last Add, as it compares the whole list of members. mergedRuns must be up to
    // date before the loop below reads it; the run numbers agree because MergeResting starts a run
    // by the same rule over the same sorted entries.
    if (resting.Stale()) MergeResting();
    for (Batch& batch : batches)
        if (batch.merged) {
            batch.indexOffset = mergedRuns[batch.firstInstance].indexOffset;
            batch.indexCount = mergedRuns[batch.firstInstance].indexCount;
        }
}

void GlRenderer::DrawScene() {
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    // glClear obeys the depth mask, so with writing off the depth buffer would keep its old
    // values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind so that cross(b - a, c - a) points outwards; seen through a left-handed view
    // that is clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    // Colour is weighted by source alpha, alpha itself is not: half-transparent over opaque gives
    // 0.5 + 1 * 0.5 = 1. Weighting alpha as well would give 0.75 and leave the target partly
    // see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    if (!batches.empty()) {
        if (!instances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                         GL_STREAM_DRAW);
        }
        // Uniforms belong to a program, so both get the same values. lit is made current last,
        // matching worldInUse = false below.
        litWorld.Use();
        glUniformMatrix4fv(worldViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3fv(worldLightDirection, 1, &light.direction[0]);
        glUniform3fv(worldLightColor, 1, &light.color[0]);
        glUniform3fv(worldAmbient, 1, &light.ambient[0]);
        lit.Use();
        glUniformMatrix4fv(litViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3fv(litLightDirection, 1, &light.direction[0]);
        glUniform3fv(litLightColor, 1, &light.color[0]);
        glUniform3fv(litAmbient, 1, &light.ambient[0]);
        bool worldInUse = false;
        for (const Batch& batch : batches) {
            if (batch.merged != worldInUse) {
                (batch.merged ? litWorld : lit).Use();
                worldInUse = batch.merged;
            }
            glBindVertexArray(batch.vao);
            if (batch.merged) {
                glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, Offset(batch.indexOffset));
            } else {
                // The vertex array has to be bound first, since the instance pointers are written
                // into it.
                BindInstances(batch.firstInstance);
                glDrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, Offset(batch.indexOffset),
                                        GLsizei(batch.instanceCount));
            }
            ++stats.drawCalls;
            stats.triangles += uint32_t(batch.indexCount / 3) * batch.instanceCount;
        }
    }
    DrawShadows();
}

void GlRenderer::MergeResting() {
    // In draw order: each run's triangles in a row, the runs one after another.
    std::vector<WorldVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<GpuVertex> local;
    size_t vertexCount = 0, indexCount = 0;
    for (const Entry& entry : entries)
        if (entry.resting) {
            vertexCount += RestVertexCount(*entry.mesh);
            indexCount += entry.mesh->RestIndices().size();
        }
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
    mergedMeshes.clear();
    mergedRuns.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!entry.resting) continue;
        // A run starts where the entry before does not rest, the rule that also numbers runs in
        // CollectScene. Its offset is in bytes: after 90 indices it is 360.
        if (i == 0 || !entries[i - 1].resting) mergedRuns.push_back({indices.size() * sizeof(uint32_t), 0});
        const Mesh& mesh = *entry.mesh;
        const std::vector<uint32_t>& rest = mesh.RestIndices();
        FillVertices(mesh.positions, mesh.normals, mesh, RestVertexCount(mesh), local);
        const Mat4& model = entry.instance.model;
        const glm::mat3 normalMatrix = NormalMatrix(model);
        // Mesh indices count from 0, so each copy is shifted by the vertices already stored: after
        // a mesh of 24, index 5 becomes 29. A mesh shared by several resting renderers is copied
        // once for each, with its own place and tint.
        const uint32_t base = uint32_t(vertices.size());
        for (const GpuVertex& vertex : local)
            vertices.push_back({TimesPoint(model, vertex.position), TimesVector(normalMatrix, vertex.normal), vertex.color,
                                entry.instance.tint});
        for (uint32_t index : rest) indices.push_back(base + index);
        mergedRuns.back().indexCount += GLsizei(rest.size());
        mergedMeshes.push_back(entry.mesh);
    }
    glBindVertexArray(mergedVao);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(WorldVertex)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void GlRenderer::BindInstances(uint32_t firstInstance) const {
    // GLES 3.0 has no base instance: the batch's instances are reached by offsetting the
    // per-instance attributes instead.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // For a batch that starts at instance 5, base is five Instances in, and model column 2 begins
    // 32 bytes into the matrix. A matrix attribute takes one location per column, hence the loops.
    const size_t base = size_t(firstInstance) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(GlShaders::MODEL + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              Offset(base + offsetof(Instance, model) + column * sizeof(Vec4)));
    glVertexAttribPointer(GlShaders::TINT, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(base + offsetof(Instance, tint)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(GlShaders::NORMAL_MATRIX + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              Offset(base + offsetof(Instance, normalMatrix) + column * sizeof(Vec3)));
}

// Adds a flat shadow quad under one object, fainter the higher it is: with groundHeight 0 and
// fadeHeight 4, an object whose underside is at 1 has lift 0.25 and three quarters of the full
// darkness. An object partly below the ground counts as touching it; one wholly below casts none.
void GlRenderer::AddBlob(const Mesh& mesh, const Mat4& model) {
    const Bounds& local = mesh.MorphedBounds();
    const Bounds world = local.Transformed(model);
    if (world.IsEmpty() || world.max.y < shadows.groundHeight) return;
    const float height = std::max(world.min.y - shadows.groundHeight, 0.0f);
    const float lift = std::clamp(height / shadows.fadeHeight, 0.0f, 1.0f);
    const float darkness = shadows.darkness * (1.0f - lift);
    if (darkness <= 0.0f) return;

    // The footprint follows the object's own x and z, so a turned car's shadow turns with it;
    // a tipped object, whose own axes no longer lie flat, takes its world box instead.
    const Vec3 centre = local.Center();
    const Vec3 half = local.Size() * 0.5f;
    // w is 1 for the point, which takes the translation, and 0 for the two half axes, which do
    // not. Dropping their y gives the footprint's directions on the ground.
    Vec3 base = Vec3(model * Vec4(centre.x, local.min.y, centre.z, 1.0f));
    const Vec3 ax = Vec3(model * Vec4(half.x, 0, 0, 0));
    const Vec3 az = Vec3(model * Vec4(0, 0, half.z, 0));
    Vec2 u(ax.x, ax.z), v(az.x, az.z);
    const Vec3 worldSize = world.Size();
    // u and v are half edges, so four times their cross product is the footprint's area. An
    // unturned 2 by 4 object has u = (1, 0) and v = (0, 2): 8 against a world box of 8, well over
    // half. Tipped by 90 degrees about z, its x axis points up, u is (0, 0), the area is 0, and
    // the world box is used.
    if (std::fabs(u.x * v.y - u.y * v.x) * 4.0f < 0.5f * worldSize.x * worldSize.z) {
        base = world.Center();
        u = {worldSize.x * 0.5f, 0.0f};
        v = {0.0f, worldSize.z * 0.5f};
    }
    const float spread = 1.5f + 0.4f * lift;  // softer and wider the higher it is
    u *= spread;
    v *= spread;
    // Packed as two vec4s: centre and u, then v, height and darkness. The quad floats 0.01 above
    // the ground height so that the two do not fight over depth.
    blobs.push_back({{base.x, base.z, u.x, u.y}, {v.x, v.y, shadows.groundHeight + 0.01f, darkness}});
}

void GlRenderer::DrawShadows() {
    if (blobs.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(blobs.size() * sizeof(Blob)), blobs.data(), GL_STREAM_DRAW);
    shadow.Use();
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    // The quad's winding on screen depends on how u and v lie, so culling could drop a blob.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);  // blobs overlap each other, never hide anything
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the blobs towards the camera in depth, so a surface at nearly the same
    // depth does not cut through them.
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(blobVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(blobs.size()));
    ++stats.drawCalls;
    stats.triangles += uint32_t(blobs.size()) * 2;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawUi(const UiDrawList& uiList, Vec2i framebuffer) {
    if (uiList.commands.empty()) return;
    // The UI sets its own test and blend state, because a kept scene skips DrawScene and the state
    // it would have left. With the depth test off, commands cover one another in list order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    glUniform2f(uiViewport, float(framebuffer.x), float(framebuffer.y));
    glUniform1i(uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiList.vertices.size() * sizeof(UiVertex)), uiList.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiList.indices.size() * sizeof(uint32_t)), uiList.indices.data(),
                 GL_STREAM_DRAW);
    for (const UiDrawCommand& command : uiList.commands) {
        if (command.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, Texture(command.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(command.indexCount), GL_UNSIGNED_INT,
                       Offset(size_t(command.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += command.indexCount / 3;
    }
}

// Reads the last frame back into a bitmap. Call it after RenderFrame and before the window's
// buffers are swapped, since the default framebuffer's content is not guaranteed afterwards. With
// no drawable area it returns before reading.
void GlRenderer::ReadPixels(Bitmap& out) const {
    out.Resize(lastFramebuffer.x, lastFramebuffer.y);
    if (out.width <= 0 || out.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL's rows go up from the bottom; a bitmap's go down from the top.
    const size_t row = size_t(out.width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 trade places and the
    // middle row stays.
    for (int y = 0; y < out.height / 2; ++y) {
        uint8_t* top = out.Pixel(0, y);
        uint8_t* bottom = out.Pixel(0, out.height - 1 - y);
        std::copy(top, top + row, swap.data());
        std::copy(bottom, bottom + row, top);
        std::copy(swap.data(), swap.data() + row, bottom);
    }
    CheckGl("reading pixels");
}

}  // namespace Engine
