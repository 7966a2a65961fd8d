#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/design_space.h"

// Placement and scene changes shared by every screen.

namespace screen {

/// Seconds of the fade of every scene change.
inline constexpr float kFadeSeconds = 0.5f;

/// The factors from design space (768 x 1024) to a screen's layer coordinates.
struct DesignScale {
    float x = 1;
    float y = 1;

    /// Design position to layer coordinates; the visible origin is not added.
    engine::Vec2 at(float designX, float designY) const { return {designX * x, designY * y}; }
    engine::Vec2 at(engine::Vec2 design) const { return at(design.x, design.y); }
    /// A scale-to of (a, b) in design terms.
    std::unique_ptr<engine::ScaleTo> scaleTo(float seconds, float a, float b) const {
        return engine::ScaleTo::create(seconds, a * x, b * y);
    }
};

/// Adds a sprite named `name` at `position` (layer coordinates) with full design scale; null,
/// after the picture source's log line, when the picture is missing.
engine::Sprite* addSprite(engine::Node& layer, const std::string& picture, const std::string& name,
                          engine::Vec2 position, const DesignScale& scale, int z);

/// The file of a button picture's pressed look: "play.png" -> "play_pressed.png".
std::string pressedPicture(const std::string& picture);

/// Shows the buttons of a menu screen pressed while a touch is on them: only the look changes
/// (the picture, its name, the size and every tap stay as they were).
class PressedLooks {
  public:
    /// `button` (null is skipped) looks pressed under a touch while `pressable()` holds.
    void add(engine::Sprite* button, bool (*pressable)(const engine::Sprite&) = nullptr);
    /// The touch is at `point` (layer coordinates): the buttons whose box holds it look pressed.
    void touchAt(engine::Vec2 point);
    /// The touch ended or went: every button looks as usual.
    void release();

  private:
    struct Button {
        engine::Sprite* sprite;
        bool (*pressable)(const engine::Sprite&);
    };
    std::vector<Button> buttons_;
};

/// Replaces the running scene with `scene` under the screens' fade.
void replaceWith(std::unique_ptr<engine::Scene> scene);

}  // namespace screen
