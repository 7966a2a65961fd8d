#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/services.h"

namespace engine {

/// A picture on screen, sized by its picture file.
class Sprite : public Node {
  public:
    /// Null, after the picture source's log line, when the picture cannot be had.
    static std::unique_ptr<Sprite> create(const std::string& file);
    /// `picture` must not be null.
    explicit Sprite(PicturePtr picture);

    const char* typeName() const override { return "sprite"; }
    /// Changes the picture by file name; the content size follows. False (picture kept) on failure.
    bool setTexture(const std::string& file);
    /// File name of the current picture.
    const std::string& pictureName() const { return picture_->name; }
    const Picture& picture() const { return *picture_; }
    /// Draws `file` in place of the picture until showNormal(), without changing the picture, its
    /// name or the content size: the look of a button under a finger. A file that cannot be had
    /// leaves the normal look (after the picture source's log line, once).
    void showPressed(const std::string& file);
    void showNormal() { pressed_ = false; }
    bool isShownPressed() const { return pressed_; }

    void draw(Renderer& renderer, const Affine& toFrame, float opacity) const override;

  private:
    PicturePtr picture_;
    PicturePtr pressedPicture_;
    std::string pressedFile_;
    bool pressed_ = false;
};

/// The picture of `file` from the services' picture source; null, after a log line, when it
/// cannot be had.
PicturePtr loadPicture(const std::string& file);

/// Quad of a picture of `size` filling the box from (0, 0) to `size` in the coordinates that
/// `toFrame` maps to frame pixels.
Quad quadFor(const Affine& toFrame, Size size, Color4B color);

/// Draws `picture` untinted, centred in a node's content box `box`, at `opacity` (0-1), at its
/// design size and in its fit.
void drawPicture(Renderer& renderer, const Picture& picture, const Affine& toFrame, Size box,
                 float opacity);
/// The same at `size` (design units) and in `fit`.
void drawPicture(Renderer& renderer, const Picture& picture, const Affine& toFrame, Size box,
                 float opacity, Size size, PictureFit fit);
/// `size` as a picture of that fit is drawn where `toFrame` squeezes one axis more than the
/// other: in its own shape on screen, within (contain) or around (cover) the box.
Size fittedSize(Size size, PictureFit fit, const Affine& toFrame);

}  // namespace engine
