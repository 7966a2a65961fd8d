#pragma once

#include <memory>

#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/screen_nodes.h"

/// The home screen: background, title with its particles, the play button and the sound switch.
/// Node fields are non-owning (the nodes are the layer's children) and null when a picture is
/// missing.
class HelloWorld : public engine::Layer {
  public:
    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<HelloWorld> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();

    ~HelloWorld() override;
    /// Places the nodes, starts their intro and idle actions, applies the sound switch and attaches
    /// the listeners; false when the layer cannot be set up.
    bool init();
    /// Accepts every touch.
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    /// Play button, then (independently) the sound switch, by the touch's end position.
    void onTouchEnded(const engine::Touch& touch) override;
    /// Only the buttons' pressed look goes.
    void onTouchCancelled(const engine::Touch& touch) override;
    /// The back key goes to the host.
    void onKeyReleased(int keyCode) override;

    /// Flips the sound switch and its picture; no click.
    void SoundBtnClicked();

    const char* className() const override { return "HelloWorld"; }

    /// Latest touch, layer coordinates; written on touch move and end.
    engine::Vec2 touchPoint;
    /// Visible size at set-up, points.
    engine::Size visibleSize;
    /// Design space to screen: visible width / 768, visible height / 1024.
    float scaleX = 0;
    float scaleY = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;

  private:
    /// The play button and the sound switch look pressed under a finger.
    screen::PressedLooks pressedLooks_;
};
