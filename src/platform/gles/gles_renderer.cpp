/*
 * Collects a frame's quads and fills as vertices and draws them together when the frame ends.
 * drawQuads and fillRect turn their input into premultiplied colours and texture coordinates, and
 * addQuad appends these to the last batch or opens a new one; endFrame uploads the vertices and
 * draws the batches in the order they were added. Textures are made on a picture's first drawing,
 * on a shared atlas page or alone, and dropped when a later new picture finds their owner gone.
 * bound_, mixing_ and additive_ mirror the context's state, so code that changes that state must
 * update them too. beginFrame has to come before the drawing, since off-frame quads are judged by
 * its size.
 */
#include "platform/gles/gles_renderer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <typeinfo>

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

// The texture holds straight alpha, so its colour is multiplied by its alpha here; the tint
// arrives premultiplied, and the product of the two is premultiplied as well.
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

/// Pictures of up to this many pixels, neither side over half a page, share atlas pages of this
/// side: the small ones, and long thin ones such as a line across the screen.
constexpr int kLargestAtlasPicture = 256 * 256;
// Every OpenGL ES 3.0 context supports textures of this side.
constexpr int kAtlasSide = 2048;

// A 1024 x 64 picture has exactly 65536 pixels and shares a page; 256 x 257 has too many, and 1200
// x 2 is too wide.
bool sharesAtlas(const RgbaPicture& picture) {
    return picture.width * picture.height <= kLargestAtlasPicture &&
           picture.width <= kAtlasSide / 2 && picture.height <= kAtlasSide / 2;
}
// Splits a quad along the diagonal from corner 0 to corner 2 into two triangles.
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
    // Both shaders are compiled before either result is looked at, so one run logs the errors of
    // both. Deleting shader 0 below does nothing.
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations bound by name take effect only at the next link, so these calls must precede
    // glLinkProgram; the constructor's vertex layout relies on them.
    glBindAttribLocation(program, kPosition, "position");
    glBindAttribLocation(program, kUv, "uv");
    glBindAttribLocation(program, kColor, "color");
    glLinkProgram(program);
    // An attached shader is only marked here and goes away with the program.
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

// Leaves the new texture bound, so the caller must record it in bound_. A null `rgba` reserves the
// space without filling it.
GLuint makeTexture(int width, int height, const unsigned char* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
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
    // Adding 127 rounds to the nearest value: 201 at alpha 128 gives (25728 + 127) / 255 = 101,
    // where plain division would give 100.
    auto times = [&color](std::uint8_t channel) {
        return static_cast<std::uint8_t>((channel * color.a + 127) / 255);
    };
    out[0] = times(color.r), out[1] = times(color.g), out[2] = times(color.b), out[3] = color.a;
}

}  // namespace

// When the program cannot be built, the other names stay 0 and the drawing methods return early on
// program_ == 0.
GlesRenderer::GlesRenderer() : program_(link()) {
    if (program_ == 0) {
        return;
    }
    frameUniform_ = glGetUniformLocation(program_, "frame");
    glGenVertexArrays(1, &vertexArray_);
    // The vertex array and the buffer stay bound from here on; upload() and glDrawArrays use them
    // without binding them again.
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
    // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0 for the shader.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    // One white pixel lets fills go through the same shader as pictures: white times the tint is
    // the tint.
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    bound_ = white_;
    // Set once: the renderer is the context's only user, so they stay as they are.
    glUseProgram(program_);
    glClearColor(0, 0, 0, 1);
    glDisable(GL_DEPTH_TEST);
    // Blending on with these factors matches the starting values of mixing_ (Over) and additive_
    // (false); mixAs skips calls on the strength of that.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

GlesRenderer::~GlesRenderer() {
    for (auto& [id, texture] : textures_) {
        // A texture on an atlas page carries the page's name, which the next loop deletes once for
        // all pictures on it.
        if (texture.page < 0) {
            glDeleteTextures(1, &texture.name);
        }
    }
    for (const AtlasPage& page : pages_) {
        glDeleteTextures(1, &page.name);
    }
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void GlesRenderer::beginFrame(int width, int height) {
    const float frameWidth = static_cast<float>(width);
    const float frameHeight = static_cast<float>(height);
    if (frameWidth != frameWidth_ || frameHeight != frameHeight_) {
        frameWidth_ = frameWidth;
        frameHeight_ = frameHeight;
        glViewport(0, 0, width, height);
        if (program_ != 0) {
            // The program keeps the uniform between frames, so it is set again only when the size
            // changes.
            glUniform2f(frameUniform_, frameWidth_, frameHeight_);
        }
    }
    glClear(GL_COLOR_BUFFER_BIT);
    vertices_.clear();
    batches_.clear();
}

void GlesRenderer::endFrame() {
    drawCalls_ = 0;
    if (program_ != 0 && !vertices_.empty()) {
        upload();
        // Batches are drawn in the order they were added, so later quads cover earlier ones.
        for (const Batch& batch : batches_) {
            bind(batch.texture);
            mixAs(batch.mix);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first),
                         static_cast<GLsizei>(batch.count));
            ++drawCalls_;
        }
    }
    vertices_.clear();
    batches_.clear();
}

void GlesRenderer::upload() {
    const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    // The buffer only grows: a frame that fits is written into it without allocating anew.
    if (bytes > bufferBytes_) {
        // Doubling keeps reallocations rare. At 20 bytes a vertex, 100 quads take 12000 bytes; a
        // frame of 101 then needs 12120 and gets 24000. The old contents are lost, which is fine
        // as the whole frame is written next.
        bufferBytes_ = std::max(bytes, 2 * bufferBytes_);
        glBufferData(GL_ARRAY_BUFFER, bufferBytes_, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
}

void GlesRenderer::bind(GLuint texture) {
    if (texture != bound_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        bound_ = texture;
    }
}

void GlesRenderer::mixAs(Mix mix) {
    if (mix == mixing_) {
        return;
    }
    if (mix == Mix::Opaque) {
        glDisable(GL_BLEND);
    } else {
        if (mixing_ == Mix::Opaque) {
            glEnable(GL_BLEND);
        }
        // The blend factors survive while blending is off, so going from Add to Opaque and back to
        // Add only switches blending off and on.
        if ((mix == Mix::Add) != additive_) {
            additive_ = mix == Mix::Add;
            glBlendFunc(GL_ONE, additive_ ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    mixing_ = mix;
}

void GlesRenderer::addQuad(const engine::Vec2 (&corners)[4], const float (&uv)[4][2],
                           const std::uint8_t (&color)[4], GLuint texture, Mix mix) {
    // The test uses the box round the corners, so a turned quad is kept when its box overlaps the
    // frame, even if the quad itself does not.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec2& at : corners) {
        minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
    }
    // Wholly off the frame (a page parked aside, a box waiting): nothing of it would show.
    if (maxX <= 0 || maxY <= 0 || minX >= frameWidth_ || minY >= frameHeight_) {
        return;
    }
    // Only the last batch may be extended, since joining an earlier one would change what covers
    // what: pictures with separate textures drawn A, B, A make three batches.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().mix != mix) {
        batches_.push_back({texture, mix, vertices_.size(), 0});
    }
    for (const int corner : kTriangleCorners) {
        vertices_.push_back({corners[corner].x, corners[corner].y, uv[corner][0], uv[corner][1],
                             color[0], color[1], color[2], color[3]});
    }
    batches_.back().count += 6;
}

void GlesRenderer::drawQuads(const engine::Picture& picture, const engine::Quad* quads,
                             std::size_t count, engine::BlendMode blend) {
    // RgbaPicture is final: comparing the type is all a cast would do, without its search.
    if (typeid(picture) != typeid(RgbaPicture)) {
        return;
    }
    const auto* rgbaPicture = static_cast<const RgbaPicture*>(&picture);
    // Leaving here also avoids making a texture for a picture that has no pixels or no quads to
    // draw.
    if (count == 0 || program_ == 0 || rgbaPicture->rgba().empty()) {
        return;
    }
    const Texture& placed = texture(*rgbaPicture);
    // Follows the corner order of the quads, bottom-left first. v0 belongs to the picture's first
    // row, its top, so the bottom corners take v1.
    const float uv[4][2] = {{placed.u0, placed.v1},
                            {placed.u1, placed.v1},
                            {placed.u1, placed.v0},
                            {placed.u0, placed.v0}};
    for (std::size_t q = 0; q < count; ++q) {
        std::uint8_t color[4];
        tint(quads[q].color, blend, color);
        // With every source alpha at 1, blending over would replace what is below anyway, so it
        // can be switched off. Additive quads still have to add to what is there.
        const bool opaque = blend != engine::BlendMode::Additive && rgbaPicture->opaque() &&
                            quads[q].color.a == 255;
        addQuad(quads[q].corner, uv, color, placed.name,
                opaque                                 ? Mix::Opaque
                : blend == engine::BlendMode::Additive ? Mix::Add
                                                       : Mix::Over);
    }
}

void GlesRenderer::fillRect(float x, float y, float width, float height, engine::Color4B color) {
    if (program_ == 0) {
        return;
    }
    std::uint8_t c[4];
    tint(color, engine::BlendMode::Alpha, c);
    // y grows downwards, so y + height is the bottom edge and the corners keep addQuad's order.
    const engine::Vec2 corners[4] = {
        {x, y + height}, {x + width, y + height}, {x + width, y}, {x, y}};
    constexpr float kMiddle[4][2] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    addQuad(corners, kMiddle, c, white_, color.a == 255 ? Mix::Opaque : Mix::Over);
}

const GlesRenderer::Texture& GlesRenderer::texture(const RgbaPicture& picture) {
    // Pixels are looked up by the picture's id alone, so a change to them under the same id would
    // not be uploaded.
    if (auto found = textures_.find(picture.id()); found != textures_.end()) {
        return found->second;
    }
    // A new picture is the moment to let go of the textures of pictures that have gone. A
    // picture not held by a shared pointer cannot tell when it goes: it goes at the next one.
    dropGone();
    Texture made;
    if (sharesAtlas(picture)) {
        made = place(picture);
    } else {
        made.name = makeTexture(picture.width, picture.height, picture.rgba().data());
        bound_ = made.name;
    }
    // A weak pointer, so the cache does not keep the picture alive; dropGone() sees it expire.
    made.owner = picture.weak_from_this();
    return textures_.emplace(picture.id(), made).first->second;
}

GlesRenderer::Texture GlesRenderer::place(const RgbaPicture& picture) {
    // A border of the picture's own edge pixels round it, so filtering at its edges reads it
    // and not its neighbours, as a texture of its own would clamp.
    const int width = picture.width + 2, height = picture.height + 2;
    AtlasPage* page = pages_.empty() ? nullptr : &pages_.back();
    // The row is full, so a new shelf starts below the tallest picture of this one. A 30 x 20
    // picture takes 32 x 22 with its border: 64 of them fill the 2048 pixels, and the 65th starts
    // at x 0, y 22.
    if (page != nullptr && page->shelfRight + width > kAtlasSide) {
        page->shelfTop += page->shelfHeight;
        page->shelfRight = 0;
        page->shelfHeight = 0;
    }
    // Only the newest page is tried, and space left by pictures that are gone is not filled again.
    if (page == nullptr || page->shelfTop + height > kAtlasSide) {
        pages_.push_back({makeTexture(kAtlasSide, kAtlasSide, nullptr), 0, 0, 0, 0});
        // push_back may move the pages in memory, so the pointer is taken anew.
        page = &pages_.back();
        bound_ = page->name;
    }
    const int x = page->shelfRight, y = page->shelfTop;
    page->shelfRight += width;
    page->shelfHeight = std::max(page->shelfHeight, height);
    ++page->pictures;

    std::vector<unsigned char> bordered(std::size_t(width) * std::size_t(height) * 4);
    const unsigned char* rgba = picture.rgba().data();
    for (int row = 0; row < height; ++row) {
        // Clamping repeats the edge pixels: for a picture 20 rows high, rows 0 and 1 both copy
        // source row 0, and rows 20 and 21 both copy source row 19.
        const int from = std::clamp(row - 1, 0, picture.height - 1);
        for (int column = 0; column < width; ++column) {
            const int across = std::clamp(column - 1, 0, picture.width - 1);
            std::copy_n(rgba + (std::size_t(from) * std::size_t(picture.width) + across) * 4, 4,
                        bordered.data() + (std::size_t(row) * std::size_t(width) + column) * 4);
        }
    }
    // glTexSubImage2D writes into whichever texture is bound, which may be another one when the
    // page already existed.
    bind(page->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    bordered.data());
    constexpr float kSide = kAtlasSide;
    Texture placed;
    placed.name = page->name;
    // The coordinates leave out the border: a 30-pixel-wide picture placed at x 0 spans 1/2048 to
    // 31/2048.
    placed.u0 = float(x + 1) / kSide;
    placed.v0 = float(y + 1) / kSide;
    placed.u1 = float(x + 1 + picture.width) / kSide;
    placed.v1 = float(y + 1 + picture.height) / kSide;
    placed.page = static_cast<int>(pages_.size()) - 1;
    return placed;
}

void GlesRenderer::release(GLuint& texture) {
    glDeleteTextures(1, &texture);
    // The context unbinds a texture it deletes, and may hand its name out again.
    if (texture == bound_) {
        bound_ = 0;
    }
    texture = 0;
}

void GlesRenderer::dropGone() {
    std::erase_if(textures_, [this](const auto& item) {
        if (!item.second.owner.expired()) {
            return false;
        }
        if (item.second.page < 0) {
            // The entry is const here, and release() zeroes its argument, so it gets a copy; the
            // entry itself is erased straight after.
            GLuint name = item.second.name;
            release(name);
        } else {
            --pages_[std::size_t(item.second.page)].pictures;
        }
        return true;
    });
    // Empty pages go, but for the newest, which takes the next pictures. Pages are never
    // renumbered: an empty one only gives back its texture.
    for (std::size_t i = 0; i + 1 < pages_.size(); ++i) {
        // A name of 0 marks a page whose texture was already given back. The page keeps its slot
        // because Texture::page is an index into pages_.
        if (pages_[i].pictures == 0 && pages_[i].name != 0) {
            release(pages_[i].name);
        }
    }
}

}  // namespace platform
