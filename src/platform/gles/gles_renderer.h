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
    /// Ends the frame: what was drawn is handed to the driver; the host then presents it.
    void endFrame();

    /// Pictures that are not RgbaPictures have no pixels and are not drawn.
    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Texture {
        std::weak_ptr<const RgbaPicture> owner;
        GLuint name = 0;
    };

    GLuint texture(const RgbaPicture& picture);
    void draw(GLuint texture, engine::BlendMode blend);

    GLuint program_ = 0;
    GLint frameUniform_ = -1;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    GLuint white_ = 0;
    std::unordered_map<std::uint64_t, Texture> textures_;
    std::vector<Vertex> vertices_;
};

}  // namespace platform
