// The floor of the start-up and memory figures: a bare window program with the game's kind of
// context (OpenGL ES 3.0, native first, EGL where the native one offers none; the same size,
// depth buffer and multisampling) that only clears the screen. It prints the monotonic clock
// when its first frame is presented, as "presented_ns: <nanoseconds>", and quits after
// `--frames N` presented frames (default 1).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

namespace {

GLFWwindow* OpenWindow(int contextApi) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, 4);
    return glfwCreateWindow(540, 960, "Siren Grid floor", nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        frames = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
        return 2;
    }
    if (!glfwInit()) return 1;
    GLFWwindow* window = OpenWindow(GLFW_NATIVE_CONTEXT_API);
    if (!window) window = OpenWindow(GLFW_EGL_CONTEXT_API);
    if (!window) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    for (int frame = 0; frame < frames && !glfwWindowShouldClose(window); ++frame) {
        glfwPollEvents();
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        if (frame == 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("presented_ns: %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
