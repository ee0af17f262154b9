#pragma once
// GlProgram: one linked shader program from vertex and fragment sources (GLSL ES 3.00).
// A compile or link failure throws with the driver's log.
#include <string>

#include <GLES3/gl3.h>

namespace Engine {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept : id(other.id) { other.id = 0; }
    GlProgram& operator=(GlProgram&& other) noexcept;

    GLuint Id() const { return id; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
    void Use() const { glUseProgram(id); }

private:
    GLuint id = 0;
};

}  // namespace Engine
