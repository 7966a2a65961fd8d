#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace platform {

class WebPicture;

/// Draws the engine's quads and rectangles with WebGL2 on the current context. Pictures are
/// uploaded once as textures and let go of once the picture is gone.
class WebGlRenderer : public engine::Renderer {
  public:
    /// Needs a current WebGL2 context; false from ready() when the shaders do not build.
    WebGlRenderer();
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    bool ready() const { return program_ != 0; }

    /// Starts a frame of `width` x `height` pixels: viewport and a black clear.
    void beginFrame(int width, int height);

    /// Pictures that are not WebPictures have no pixels and are not drawn.
    void drawQuads(const engine::Picture& picture, const engine::Quad* quads, std::size_t count,
                   engine::BlendMode blend) override;
    void fillRect(float x, float y, float width, float height, engine::Color4B color) override;

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Texture {
        std::weak_ptr<const WebPicture> owner;
        GLuint name = 0;
    };

    GLuint texture(const WebPicture& picture);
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
