/*
 * Gives the scene pass a multisampled colour and depth target and averages it down onto the
 * window. The constructor fixes the sample count, Begin makes and binds the target, and Resolve
 * must follow the drawing, since it discards the samples once they are copied.
 */
#include "engine/render/gl/SampledScene.h"

#include <algorithm>

namespace Engine {

SampledScene::SampledScene(int asked) {
    if (asked <= 0) return;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Asked for 8 where the device offers 4, this gives 4. The inner max keeps the upper bound at
    // 1 or more even if the query left `most` at 0, as std::clamp needs ordered bounds.
    samples = std::clamp(asked, 1, std::max(int(most), 1));
}

void SampledScene::Begin(Vec2i size) {
    if (!framebuffer || madeSize != size) {
        // On the first Begin the names are still 0, which GL ignores when deleting.
        Destroy();
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        madeSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void SampledScene::Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, madeSize.x, madeSize.y, 0, 0, madeSize.x, madeSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The samples are not needed again: a tiled GPU need not write them out.
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, attachments);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SampledScene::Destroy() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    const GLuint renderbuffers[] = {color, depth};
    glDeleteRenderbuffers(2, renderbuffers);
    framebuffer = color = depth = 0;
    madeSize = {0, 0};
}

}  // namespace Engine
