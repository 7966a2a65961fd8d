/*
 * Turns a string into a picture through the font source and draws that picture as a node. Changes
 * to the text or colour go through render(), which also resets the content size, so picture and
 * size stay in step.
 */
#include "engine/label.h"

#include "engine/art_book.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace engine {

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            int fontSize) {
    FontSource* fonts = Director::instance().services().fonts;
    if (!fonts) {
        warn("no font source to open \"%s\"", fontFile.c_str());
        return nullptr;
    }
    // Lettering is rasterised at the art's density and keeps its size in design units.
    const ArtBook* art = Director::instance().services().art;
    // With no art book the density is 1. At density 2 a size-20 font is opened at 40, and a
    // picture 120 pixels wide then measures 60 design units.
    const int density = art ? art->density() : 1;
    FontPtr font = fonts->font(fontFile, fontSize * density);
    if (!font) {
        return nullptr;
    }
    return std::make_unique<Label>(std::move(font), text, static_cast<float>(density));
}

Label::Label(FontPtr font, std::string text, float density)
    : font_(std::move(font)), text_(std::move(text)), density_(density) {
    render();
}

void Label::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        render();
    }
}

void Label::setTextColor(Color3B color) {
    if (color.r != color_.r || color.g != color_.g || color.b != color_.b) {
        color_ = color;
        render();
    }
}

void Label::render() {
    FontSource* fonts = Director::instance().services().fonts;
    // Empty text, a missing font or a missing font source leaves no picture; the size then falls
    // to zero and draw() does nothing.
    picture_ =
        fonts && font_ && !text_.empty() ? fonts->renderText(*font_, text_, color_) : nullptr;
    setContentSize(picture_ ? Size{static_cast<float>(picture_->width) / density_,
                                   static_cast<float>(picture_->height) / density_}
                            : Size{});
}

void Label::draw(Renderer& renderer, const Affine& toFrame, float opacity) const {
    if (picture_) {
        // Lettering keeps its own shape on a squeezed screen.
        drawPicture(renderer, *picture_, toFrame, contentSize(), opacity, contentSize(),
                    PictureFit::Contain);
    }
}

}  // namespace engine
