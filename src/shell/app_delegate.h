#pragma once

#include "engine/application.h"

/// The game's application object: surface attributes, screen geometry, music and the first scene
/// at launch, and the frame loop and sound across background and foreground. No fields.
class AppDelegate : public engine::Application {
  public:
    /// Red, green, blue, alpha 8 bits each; depth 24; stencil 8.
    void initSurfaceAttributes() override;
    /// Sets up the view and the 768 x 1024 fixed-height design space, starts the music and runs the
    /// home screen; always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
