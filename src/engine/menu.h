#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/services.h"

namespace engine {

/// An image button: a normal and a selected picture and a callback. Lives in a Menu.
class MenuItemImage : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;
    /// Null, after a log line, when a picture cannot be had.
    static std::unique_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& selectedFile,
                                                 Callback callback);
    /// `normal` must not be null; a null `selected` shows the normal picture when selected.
    MenuItemImage(PicturePtr normal, PicturePtr selected, Callback callback);

    const char* typeName() const override { return "button"; }
    /// File name of the picture shown now.
    const std::string& pictureName() const;
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    /// Drawn in place of the selected picture while selected, without changing pictureName(): a
    /// button whose two states share one picture can still look pressed. Null draws the selected
    /// picture itself.
    void setPressedLook(PicturePtr look) { pressedLook_ = std::move(look); }
    void activate();

    void draw(Renderer& renderer, const Affine& toFrame, float opacity) const override;

  private:
    const Picture& shown() const;

    PicturePtr normal_, selectedPicture_, pressedLook_;
    Callback callback_;
    bool selected_ = false;
};

/// Holds image buttons and handles their touches itself (its own swallowing touch listener): a
/// touch that begins on a visible button selects it; ending on it runs its callback.
class Menu : public Node {
  public:
    /// Null items are left out.
    static std::unique_ptr<Menu> createWithItems(std::vector<std::unique_ptr<MenuItemImage>> items);
    Menu();

    const char* typeName() const override { return "menu"; }

  private:
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    MenuItemImage* tracked_ = nullptr;
};

}  // namespace engine
