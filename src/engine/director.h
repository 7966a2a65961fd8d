#pragma once

#include <memory>
#include <vector>

#include "engine/events.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/view.h"

namespace engine {

class Renderer;

/// The scene runner: holds the running scene (two during a fade), the view, the services and the
/// event dispatcher, and runs one frame at a time. One per process.
class Director {
  public:
    static Director& instance();

    /// Drops every scene and the view, clears listeners and settings (for a new launch or a test).
    void reset();

    void setServices(const Services& services) { services_ = services; }
    const Services& services() const { return services_; }

    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
    /// Design units the scenes see; the view's visible size.
    Size visibleSize() const;

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Seconds between frames.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }
    /// Stops or restarts the frame loop; while stopped the host runs no frames.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void runWithScene(std::unique_ptr<Scene> scene);
    /// Replaces the running scene under a fade through black of `fadeSeconds`: the old scene fades
    /// out in the first half, the new one in during the second. During the fade no input reaches
    /// any scene and the new scene's actions and timers already run; the old scene is dropped at
    /// its end.
    void replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds);
    /// The newest scene (the incoming one during a fade).
    Scene* runningScene() const;
    bool isInTransition() const;

    /// One frame's update: actions (and built-in node updates), then timers, then the fade.
    void update(float dt);
    /// Draws the scene(s) and the fade.
    void draw(Renderer& renderer) const;

    /// Input from the host, in window pixels with the origin top-left.
    void touchBegan(int id, Vec2 viewPoint);
    void touchMoved(int id, Vec2 viewPoint);
    void touchEnded(int id, Vec2 viewPoint);
    void touchCancelled(int id);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);

    EventDispatcher& eventDispatcher() { return dispatcher_; }

  private:
    /// Marks a stretch during which scenes may be on the call stack; dropped scenes are parked
    /// until the outermost one ends.
    class Busy;

    Director() = default;
    Touch makeTouch(int id, Vec2 viewPoint) const;
    /// The scene that may receive input now: none during a fade.
    Scene* inputScene() const;
    /// Keeps a dropped scene until the outermost Busy ends (callers hold one).
    void park(std::unique_ptr<Scene> scene);

    Services services_;
    std::unique_ptr<View> view_;
    EventDispatcher dispatcher_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> outgoing_;
    std::vector<std::unique_ptr<Scene>> parked_;
    int busyDepth_ = 0;
    bool updating_ = false;
    float fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    /// A fade requested during an update first counts time from the next one.
    bool fadeStartedThisUpdate_ = false;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
};

}  // namespace engine
