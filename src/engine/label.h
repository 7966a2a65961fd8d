#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/services.h"

namespace engine {

/// One line of text in a TrueType font. The text picture is rendered again only when the text
/// or the colour changes.
class Label : public Node {
  public:
    /// Null, after the font source's log line, when the font cannot be opened.
    static std::unique_ptr<Label> createWithTTF(const std::string& text,
                                                const std::string& fontFile, int fontSize);
    /// `font` is opened at `density` times the size the label shows, in pixels per design unit.
    Label(FontPtr font, std::string text, float density = 1);

    const char* typeName() const override { return "label"; }
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setTextColor(Color3B color);
    Color3B textColor() const { return color_; }

    void draw(Renderer& renderer, const Affine& toFrame, float opacity) const override;

  private:
    void render();

    FontPtr font_;
    std::string text_;
    Color3B color_;
    PicturePtr picture_;
    float density_ = 1;
};

}  // namespace engine
