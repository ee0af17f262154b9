#pragma once
// GlRenderer: draws the frame with OpenGL ES 3.0 (WebGL 2 in the browser). Needs a current
// context when made, used and destroyed.
//   samples     when asked, the scene pass draws into a multisampled framebuffer of its own
//               (SampledScene), resolved onto the window's before the UI pass
//   kept scene  a frame whose scene would come out as the one kept (KeptScene: taken at the
//               scene's first frame at rest) copies the kept pixels instead of the scene pass
//   scene pass  the main camera's view; renderers that stood still since the frame before
//               (RestingBatch) are drawn from one buffer of their rest triangles in world
//               space, made again only when one of them starts or stops moving or changes,
//               one draw per stretch between the others (so the order of the draws, and the
//               pixels, stay as they were); those that move and share a mesh go out as one
//               instanced draw (model and normal matrices and tint per instance) of the mesh's
//               rest triangles; morphing renderers are blended on the CPU into a buffer of
//               their own, uploaded when their weights change, and draw every triangle; then
//               one draw of soft shadow blobs
//   UI pass     pixel space, alpha blended, one draw per UiDrawCommand; bitmaps upload once
//               per version
// GL objects are made on first use; InvalidateResources drops them all and they are rebuilt at
// the next frame.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/Bitmap.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RestingBatch.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/KeptScene.h"
#include "engine/render/gl/SampledScene.h"

namespace Engine {

class MeshRenderer;

struct ShadowSettings {
    float groundHeight = 0.0f;  // the plane the blobs lie on
    float darkness = 0.6f;      // at the centre of a blob, for an object on the ground
    float fadeHeight = 4.0f;    // a caster this far above the ground has no shadow left
};

class GlRenderer final : public Renderer {
public:
    // `samples`: the scene's multisampling, 0 for none (the scene is then drawn straight onto the
    // window's framebuffer, which then needs a depth buffer).
    explicit GlRenderer(int samples = 0);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void RenderFrame(Scene& scene, const UiDrawList& ui, Vec2i framebuffer) override;
    void InvalidateResources() override { invalidated = true; }
    // The next frame draws its scene again, as a frame of a moving scene, even if nothing it
    // is drawn from changed.
    void ForgetKeptScene() {
        kept.Forget();
        previousSignature.clear();
    }
    // Whether the last frame copied the scene kept from the frame before instead of drawing it.
    bool KeptSceneLastFrame() const { return sceneKept; }

    // The pixels of the frame just drawn (call before the platform presents it), rows from the top.
    void ReadPixels(Bitmap& out) const;

    ShadowSettings& Shadows() { return shadows; }
    // Meshes and textures held on the GPU (for tests of the caches).
    size_t CachedMeshCount() const { return meshes.size(); }
    size_t CachedTextureCount() const { return textures.size(); }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;  // the key's mesh while it lives
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;                        // all triangles, from the buffer's start
        GLsizei restIndexCount = 0;                    // the rest triangles, after them
        size_t restIndexOffset = 0;                    // in bytes
        uint64_t lastUsed = 0;
    };
    struct GpuMorph {
        const Mesh* mesh = nullptr;
        std::vector<float> weights;  // as last blended
        GLuint vao = 0, vertexBuffer = 0;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct Instance {
        Mat4 model;
        Vec4 tint;
        Vec3 normalMatrix[3];  // columns: per instance, so no vertex has to invert the model
    };
    struct Blob {
        Vec4 centreAxis;
        Vec4 axisHeight;
    };
    struct Batch {
        GLuint vao;  // the mesh's, a morphing renderer's own, or the resting renderers'
        GLsizei indexCount;
        size_t indexOffset;  // in bytes
        uint32_t firstInstance, instanceCount;
        bool merged;  // drawn from the world-space buffer: `firstInstance` is its run
    };
    struct Entry {
        uint32_t key;
        GLuint vao;
        GLsizei indexCount;
        size_t indexOffset;
        Instance instance;  // the normal matrix only when drawn instanced
        std::shared_ptr<const Mesh> mesh;
        uint64_t renderer;
        uint64_t changeCount;
        bool resting;
    };
    struct MergedRun {
        size_t indexOffset;  // in bytes
        GLsizei indexCount;
    };

    void CreateResources();
    void DestroyResources();
    void CollectScene(Scene& scene, Vec2i framebuffer);
    void DrawScene();
    void DrawShadows();
    void DrawUi(const UiDrawList& ui, Vec2i framebuffer);
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    GLuint MorphVao(const MeshRenderer& renderer, const std::shared_ptr<const Mesh>& mesh, GpuMesh& gpu,
                    const std::vector<float>& weights);
    GLuint Texture(const Bitmap* bitmap);
    void AddBlob(const Mesh& mesh, const Mat4& model);
    void BindInstances(uint32_t firstInstance) const;
    void MergeResting();
    void EvictUnused();

    GlProgram lit, litWorld, shadow, ui;
    GLint litViewProjection = -1, litLightDirection = -1, litLightColor = -1, litAmbient = -1;
    GLint worldViewProjection = -1, worldLightDirection = -1, worldLightColor = -1, worldAmbient = -1;
    GLint shadowViewProjection = -1, uiViewport = -1, uiTexture = -1;
    GLuint instanceBuffer = 0;
    GLuint blobVao = 0, blobCorners = 0, blobBuffer = 0;
    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
    GLuint whiteTexture = 0;
    GLuint mergedVao = 0, mergedVertices = 0, mergedIndices = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuMorph> morphs;  // by the renderer's handle
    std::unordered_map<const Bitmap*, GpuTexture> textures;

    std::vector<Entry> entries;
    RestingBatch resting;
    std::vector<std::shared_ptr<const Mesh>> mergedMeshes;  // held, so no other mesh takes a member's address
    std::vector<MergedRun> mergedRuns;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<Blob> blobs;
    std::vector<Vec3> blendedPositions, blendedNormals;  // scratch for morph blending

    // What this frame's and the last frame's scene passes are drawn from (CollectScene), word
    // by word for KeptScene.
    std::vector<uint32_t> signature, previousSignature;
    Vec2i previousFramebuffer{0, 0};
    bool hasCamera = false;
    Vec4 clearColor{0.0f};
    Mat4 viewProjection{1.0f};
    LightSetup light{};
    SampledScene sampled;
    KeptScene kept;
    bool sceneKept = false;

    ShadowSettings shadows;
    Vec2i lastFramebuffer{0, 0};
    uint64_t frame = 0;
    bool created = false;
    bool invalidated = false;
};

}  // namespace Engine
