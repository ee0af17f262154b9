/*
 * Copies the window's pixels into an offscreen renderbuffer and back again. Keep makes the copy
 * and records the signature and size that Holds later compares; Show writes it to the window. Show
 * relies on an earlier Keep with no Destroy since, so ask Holds first.
 */
#include "engine/render/gl/KeptScene.h"

namespace Engine {

bool KeptScene::Holds(const std::vector<uint32_t>& signature, Vec2i size) const {
    return valid && madeSize == size && signature == keptSignature;
}

void KeptScene::Make(Vec2i size) {
    if (!framebuffer) glGenFramebuffers(1, &framebuffer);
    if (!color) glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    madeSize = size;
}

void KeptScene::Keep(const std::vector<uint32_t>& signature, Vec2i size) {
    // The blits do not scale, so a new window size needs new storage before the copy.
    if (!color || madeSize != size) Make(size);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER binds the read and draw targets together, so neither stays on the kept copy.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    keptSignature = signature;
    valid = true;
}

void KeptScene::Show() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, madeSize.x, madeSize.y, 0, 0, madeSize.x, madeSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void KeptScene::Destroy() {
    if (color) glDeleteRenderbuffers(1, &color);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    color = framebuffer = 0;
    madeSize = {0, 0};
    valid = false;
}

}  // namespace Engine
