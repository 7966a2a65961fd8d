#include "engine/label.h"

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
    FontPtr font = fonts->font(fontFile, fontSize);
    if (!font) {
        return nullptr;
    }
    return std::make_unique<Label>(std::move(font), text);
}

Label::Label(FontPtr font, std::string text) : font_(std::move(font)), text_(std::move(text)) {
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
    picture_ =
        fonts && font_ && !text_.empty() ? fonts->renderText(*font_, text_, color_) : nullptr;
    setContentSize(
        picture_ ? Size{static_cast<float>(picture_->width), static_cast<float>(picture_->height)}
                 : Size{});
}

void Label::draw(Renderer& renderer, const Affine& toFrame, float opacity) const {
    if (picture_) {
        drawPicture(renderer, *picture_, toFrame, contentSize(), opacity);
    }
}

}  // namespace engine
