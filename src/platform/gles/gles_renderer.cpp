#include "platform/gles/gles_renderer.h"

#include <cstddef>
#include <string>

#include "engine/log.h"
#include "platform/decode/rgba_picture.h"

namespace platform {

namespace {

// Every colour leaves the fragment shader premultiplied by its alpha, so one pair of blend
// factors serves alpha and premultiplied drawing, and (ONE, ONE) is additive drawing.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 frame;
in vec2 position;
in vec2 uv;
in vec4 color;
out vec2 texel;
out vec4 tint;
void main() {
    texel = uv;
    tint = color;
    gl_Position = vec4(position.x / frame.x * 2.0 - 1.0, 1.0 - position.y / frame.y * 2.0, 0, 1);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
in vec2 texel;
in vec4 tint;
out vec4 result;
void main() {
    vec4 straight = texture(picture, texel);
    result = vec4(straight.rgb * straight.a, straight.a) * tint;
}
)";

// Texture coordinates of the quad corners: bottom-left, bottom-right, top-right, top-left.
constexpr float kCornerUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
constexpr int kTriangleCorners[6] = {0, 1, 2, 0, 2, 3};

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2 };

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        engine::warn("shader cannot be built: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "position");
    glBindAttribLocation(program, kUv, "uv");
    glBindAttribLocation(program, kColor, "color");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        engine::warn("shader program cannot be linked");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint makeTexture(int width, int height, const unsigned char* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

/// The vertex colour, premultiplied unless it already is.
void tint(engine::Color4B color, engine::BlendMode blend, std::uint8_t out[4]) {
    if (blend == engine::BlendMode::PremultipliedAlpha) {
        out[0] = color.r, out[1] = color.g, out[2] = color.b, out[3] = color.a;
        return;
    }
    auto times = [&color](std::uint8_t channel) {
        return static_cast<std::uint8_t>((channel * color.a + 127) / 255);
    };
    out[0] = times(color.r), out[1] = times(color.g), out[2] = times(color.b), out[3] = color.a;
}

}  // namespace

GlesRenderer::GlesRenderer() : program_(link()) {
    if (program_ == 0) {
        return;
    }
    frameUniform_ = glGetUniformLocation(program_, "frame");
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

GlesRenderer::~GlesRenderer() {
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture.name);
    }
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void GlesRenderer::beginFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (program_ != 0) {
        glUseProgram(program_);
        glUniform2f(frameUniform_, static_cast<float>(width), static_cast<float>(height));
    }
}

void GlesRenderer::endFrame() {
    glFlush();
}

void GlesRenderer::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                             std::size_t count, engine::BlendMode blend) {
    const auto* rgbaPicture = dynamic_cast<const RgbaPicture*>(&picture);
    if (rgbaPicture == nullptr || count == 0 || program_ == 0) {
        return;
    }
    vertices_.clear();
    for (std::size_t q = 0; q < count; ++q) {
        std::uint8_t color[4];
        tint(quads[q].color, blend, color);
        for (const int corner : kTriangleCorners) {
            const engine::Vec2 at = quads[q].corner[corner];
            vertices_.push_back({at.x, at.y, kCornerUv[corner][0], kCornerUv[corner][1], color[0],
                                 color[1], color[2], color[3]});
        }
    }
    draw(texture(*rgbaPicture), blend);
}

void GlesRenderer::fillRect(float x, float y, float width, float height, engine::Color4B color) {
    if (program_ == 0) {
        return;
    }
    std::uint8_t c[4];
    tint(color, engine::BlendMode::Alpha, c);
    const engine::Vec2 corners[4] = {
        {x, y + height}, {x + width, y + height}, {x + width, y}, {x, y}};
    vertices_.clear();
    for (const int corner : kTriangleCorners) {
        vertices_.push_back(
            {corners[corner].x, corners[corner].y, 0.5f, 0.5f, c[0], c[1], c[2], c[3]});
    }
    draw(white_, engine::BlendMode::Alpha);
}

void GlesRenderer::draw(GLuint texture, engine::BlendMode blend) {
    if (blend == engine::BlendMode::Additive) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
}

GLuint GlesRenderer::texture(const RgbaPicture& picture) {
    if (auto found = textures_.find(picture.id()); found != textures_.end()) {
        return found->second.name;
    }
    // A new picture is the moment to let go of the textures of pictures that have gone.
    std::erase_if(textures_, [](auto& item) {
        if (!item.second.owner.expired()) {
            return false;
        }
        glDeleteTextures(1, &item.second.name);
        return true;
    });
    const GLuint name = makeTexture(picture.width, picture.height, picture.rgba().data());
    // A picture not held by a shared pointer cannot tell when it goes: its texture is let go of
    // at the next upload.
    textures_.emplace(picture.id(), Texture{picture.weak_from_this(), name});
    return name;
}

}  // namespace platform
