#pragma once

#include <optional>
#include <string>

#include "engine/geometry.h"

namespace platform {

/// The page's own account of the game's files (its loader, index.html): the home screen's are
/// in the file system before the game starts, the rest arrive while it runs, in the page's
/// order, a file asked for first.
class PageFiles {
  public:
    virtual ~PageFiles() = default;
    /// True once `file` is in the file system, or will never come (the page does not serve it,
    /// or gave up fetching it): reading it then gives the final answer.
    virtual bool settled(const std::string& file) = 0;
    /// The size of a picture the page serves, as its header declares it.
    virtual std::optional<engine::Size> declaredSize(const std::string& file) = 0;
    /// Moves `file` to the front of what is still to come.
    virtual void want(const std::string& file) = 0;
};

/// PageFiles as the page's loader (Module.pageFiles) keeps them.
class LoaderPageFiles final : public PageFiles {
  public:
    bool settled(const std::string& file) override;
    std::optional<engine::Size> declaredSize(const std::string& file) override;
    void want(const std::string& file) override;
};

/// Tells the page the game waits for files (it lays the loading bar over the last frame) or
/// has them all again.
void showWaitingForFiles(bool waiting);

/// Tells the page the game's first frame is drawn: the loading screen goes.
void showFirstFrame();

}  // namespace platform
