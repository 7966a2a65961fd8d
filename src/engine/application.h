#pragma once

namespace engine {

/// Bits of the drawing surface the game asks for before it is created.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

/// The game's application object; the host calls it at the lifecycle moments.
class Application {
  public:
    virtual ~Application() = default;
    /// Before the drawing surface is created.
    virtual void initSurfaceAttributes() {}
    /// Returns true when the first scene has been started.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setSurfaceAttributes(SurfaceAttributes attributes);
    static SurfaceAttributes surfaceAttributes();
};

}  // namespace engine
