#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace platform {

class RgbaPicture;

/// Draws the engine's quads and rectangles with OpenGL ES 3.0 (WebGL2 in a page) on the context
/// the host made current; it makes no context of its own. Pictures are uploaded once as textures
/// and let go of once the picture is gone. Every call needs that context current on the calling
/// thread.
///
/// Draws are batched: a frame's quads go into one vertex buffer, written once at endFrame, and
/// drawn in as few calls as the order allows, consecutive quads sharing a texture and a blend
/// making one call; quads wholly off the frame are dropped, and opaque pictures at full opacity
/// are drawn without blending. The renderer takes the context as its own: its program, vertex
/// buffer and clear colour are set once, and the frame's size, the texture and the blending only
/// when they change, from one frame to the next too.
class GlesRenderer : public engine::Renderer {
  public:
    /// Needs a current OpenGL ES 3.0 context; false from ready() when the shaders do not build.
    GlesRenderer();
    /// Needs the context still current, so the textures and buffers are given back to it.
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    bool ready() const { return program_ != 0; }

    /// Starts a frame of `width` x `height` pixels of the drawable: viewport and a black clear.
    void beginFrame(int width, int height);
    /// Ends the frame: what was drawn is handed to the driver; the host then presents it (which
    /// flushes it).
    void endFrame();
    /// Draw calls the last frame took (fills included).
    int drawCalls() const { return drawCalls_; }

    /// Pictures that are not RgbaPictures have no pixels and are not drawn.
    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    /// Where a picture's pixels are: its own texture, or a place on an atlas page.
    struct Texture {
        std::weak_ptr<const RgbaPicture> owner;
        GLuint name = 0;
        /// Texture coordinates of its top-left and bottom-right corners.
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        /// Its atlas page, or -1 for a texture of its own.
        int page = -1;
    };
    /// A texture many small pictures share, filled shelf by shelf, left to right; it goes once
    /// the pictures on it are all gone and a newer page takes new ones.
    struct AtlasPage {
        GLuint name = 0;
        int shelfTop = 0, shelfHeight = 0, shelfRight = 0;
        int pictures = 0;
    };

    /// How a batch mixes with what is under it.
    enum class Mix { Opaque, Over, Add };
    /// Consecutive vertices drawn with one texture and one way of mixing.
    struct Batch {
        GLuint texture;
        Mix mix;
        std::size_t first, count;
    };

    const Texture& texture(const RgbaPicture& picture);
    /// Puts the picture on the current atlas page (a new one when it is full).
    Texture place(const RgbaPicture& picture);
    /// Lets go of the textures of pictures that are gone, and of pages left empty.
    void dropGone();
    /// Deletes `texture` and sets it to 0.
    void release(GLuint& texture);
    /// Writes the frame's vertices into the vertex buffer.
    void upload();
    /// Binds `texture` unless it is bound.
    void bind(GLuint texture);
    /// Sets the blending of `mix` unless it is set.
    void mixAs(Mix mix);
    /// Adds a quad's six vertices (corners bottom-left, bottom-right, top-right, top-left) to the
    /// frame, in the batch of `texture` and `mix`.
    void addQuad(const engine::Vec2 (&corners)[4], const float (&uv)[4][2],
                 const std::uint8_t (&color)[4], GLuint texture, Mix mix);

    GLuint program_ = 0;
    GLint frameUniform_ = -1;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    GLuint white_ = 0;
    std::unordered_map<std::uint64_t, Texture> textures_;
    std::vector<AtlasPage> pages_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    /// Bytes the vertex buffer holds.
    GLsizeiptr bufferBytes_ = 0;
    /// The context's state as last set.
    GLuint bound_ = 0;
    Mix mixing_ = Mix::Over;
    bool additive_ = false;
    float frameWidth_ = 0, frameHeight_ = 0;
    int drawCalls_ = 0;
};

}  // namespace platform
