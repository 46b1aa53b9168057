/*
 * Builds GLSL programs from shader bodies that desktop GL and GLES share. The GlProgram
 * constructor asks the current context for its flavour, puts the matching header before each body,
 * compiles both stages and links them. A failed step frees what was made and throws GlError with
 * the driver's log, so a program built from sources holds a linked id.
 */
#include "app/gl/GlShader.h"

#include <cstring>
#include <utility>
#include <vector>

namespace hl::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero. With no log it is 0, and the one-byte buffer
    // then reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint Compile(const std::string& name, GLenum stage, const std::string& text) {
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw GlError("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                      " does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlFlavour CurrentFlavour() {
    // glGetString gives null without a current context, which is answered as desktop.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") ? GlFlavour::Es30 : GlFlavour::DesktopCore33;
}

std::string ShaderText(GlFlavour flavour, const std::string& body) {
    // GLSL wants the version line first, so any defines belong at the start of the body.
    if (flavour == GlFlavour::Es30)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n" +
               body;
    return "#version 330 core\n" + body;
}

GlProgram::GlProgram(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody) {
    GlFlavour flavour = CurrentFlavour();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, ShaderText(flavour, vertexBody));
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, ShaderText(flavour, fragmentBody));
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader lives on until its program goes, so both can be released here whether or
    // not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = InfoLog(id_, true);
        // The destructor does not run when a constructor throws, so the program is freed here,
        // after its log is read.
        glDeleteProgram(id_);
        id_ = 0;
        throw GlError("shader " + name + " does not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

}  // namespace hl::gl
