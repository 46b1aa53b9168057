#pragma once
// Shaders written once for both APIs: the source has no #version line; the program adds the one
// the context needs ("#version 330 core", or "#version 300 es" with precision lines) when it is
// compiled. Keep sources to what GLSL 3.30 and GLSL ES 3.00 share.
#include <stdexcept>
#include <string>

#include "app/gl/GlApi.h"

namespace hl::gl {

enum class GlFlavour {
    DesktopCore33,
    Es30
};

// Which flavour the current context is (read from GL_VERSION once a context is current).
GlFlavour CurrentFlavour();

class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text that is compiled: the version line (and precision lines for ES), then `body`.
std::string ShaderText(GlFlavour flavour, const std::string& body);

// A linked program. Throws GlError with the compiler's log and the program's name on failure.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // -1 when the program has no such uniform (the compiler may drop unused ones).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace hl::gl
