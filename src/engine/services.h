#pragma once

// Interfaces of the services the engine and the game stand on. The platform layer implements them
// (SDL2 pictures, fonts, drawing and sound; the file-backed store); tests use recording fakes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace engine {

/// How a picture fills a node's box when the node is drawn squeezed (scaled more along one axis
/// than along the other).
enum class PictureFit {
    /// Squeezed with the box (lines, flat panels).
    Stretch,
    /// Kept in its own shape, as large as fits the box, centred (round buttons, lettering).
    Contain,
    /// Kept in its own shape, as small as covers the box, centred (skies, crates).
    Cover,
};

/// A decoded picture. Its pixels live in the platform's subclass; the engine only needs the size.
class Picture {
  public:
    virtual ~Picture() = default;
    /// File name (or a key for pictures made from memory or text).
    std::string name;
    /// Size in pixels.
    int width = 0;
    int height = 0;
    /// Pixels per design unit: a picture made at 2x keeps its size in design units.
    float contentScale = 1;
    PictureFit fit = PictureFit::Stretch;

    /// Size in design units at scale 1.
    Size designSize() const {
        return {static_cast<float>(width) / contentScale,
                static_cast<float>(height) / contentScale};
    }
};

using PicturePtr = std::shared_ptr<const Picture>;

class ArtBook;

/// Where a picture file is read from and how its picture is drawn (see ArtBook).
struct PictureLook {
    std::string path;
    float contentScale = 1;
    PictureFit fit = PictureFit::Stretch;
};

/// Finds pictures by asset file name. Each file is decoded once and cached.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    /// The art's table of high-density copies and fits; none: every file as named, stretched.
    /// Must outlive the source's use of it.
    void useArt(const ArtBook* art) { art_ = art; }
    /// Null, after one log line, when the file is missing or cannot be decoded.
    virtual PicturePtr picture(const std::string& file) = 0;
    /// Decodes an encoded image (PNG, TIFF...) held in memory; cached under `key`. Null on failure.
    virtual PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) = 0;
    /// Starts decoding `file` away from the game thread, for a scene built later: while the
    /// returned handle is held, picture(file) takes the decoded picture instead of decoding it
    /// then. Logs nothing: a failure is still reported by picture(file), as always. Null when
    /// the source cannot decode ahead.
    virtual std::shared_ptr<const void> decodeAhead(const std::string& file) {
        (void)file;
        return nullptr;
    }

  protected:
    /// Where to read `file` and the look its picture gets.
    PictureLook lookOf(const std::string& file) const;

  private:
    const ArtBook* art_ = nullptr;
};

/// An opened TrueType font at one size.
class Font {
  public:
    virtual ~Font() = default;
    std::string file;
    int size = 0;
};

using FontPtr = std::shared_ptr<const Font>;

class FontSource {
  public:
    virtual ~FontSource() = default;
    /// Null, after one log line, when the font file is missing or broken.
    virtual FontPtr font(const std::string& file, int size) = 0;
    /// Renders one line of text; the picture's size is the text's size. Null for empty text.
    virtual PicturePtr renderText(const Font& font, const std::string& text, Color3B color) = 0;
};

enum class BlendMode { Alpha, Additive, PremultipliedAlpha };

/// One textured quad in frame pixels (origin top-left, y down), corners in the order bottom-left,
/// bottom-right, top-right, top-left of the picture; `color` modulates the picture.
struct Quad {
    Vec2 corner[4];
    Color4B color;
};

/// Draws into the current frame. The host clears, presents and takes screenshots.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawQuads(const Picture& picture, const Quad* quads, std::size_t count,
                           BlendMode blend) = 0;
    /// Fills a rectangle given in frame pixels (origin top-left).
    virtual void fillRect(float x, float y, float width, float height, Color4B color) = 0;
};

/// The process-wide audio engine.
class AudioEngine {
  public:
    virtual ~AudioEngine() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// Returns an effect id (0 when nothing plays).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

/// Key-value integers that outlive the process; every set is durable without a flush when it can
/// be. A set that cannot be made durable (a full disk, a held lock, refused storage) keeps its
/// value for the session and is tried again at every later set and by saveUnsaved().
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual int getIntegerForKey(const std::string& key, int defaultValue) = 0;
    virtual void setIntegerForKey(const std::string& key, int value) = 0;
    /// The keys set whose values are not durable yet, in key order.
    virtual std::vector<std::string> unsavedKeys() const { return {}; }
    /// Those of unsavedKeys() whose writes are on their way, neither durable nor refused yet (a
    /// store that writes elsewhere and hears back later), in key order.
    virtual std::vector<std::string> pendingKeys() const { return {}; }
    /// Tries again to make every unsaved value durable (the host calls it when the game goes to
    /// the background and before it ends). True when nothing is left unsaved.
    virtual bool saveUnsaved() { return true; }
};

/// Receives every formatted log line (no trailing newline).
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
    /// A line about something that went wrong (a missing asset, no sound device); a host may
    /// show these where it shows no other line. By default a line like any other.
    virtual void warn(std::string_view line) { write(line); }
};

struct ParticleConfig;

/// Reads particle descriptions (property-list files) into a config; null after one log line when
/// the file is missing or malformed.
class ParticleSource {
  public:
    virtual ~ParticleSource() = default;
    virtual std::shared_ptr<const ParticleConfig> particles(const std::string& file) = 0;
};

/// The services the engine and the game use; none is owned here. Unset ones make the matching
/// operations do nothing (a null node, a silent sound, a default read).
struct Services {
    PictureSource* pictures = nullptr;
    FontSource* fonts = nullptr;
    ParticleSource* particles = nullptr;
    AudioEngine* audio = nullptr;
    SettingsStore* settings = nullptr;
    LogSink* log = nullptr;
    /// The art's density and fits; labels are drawn at its density.
    const ArtBook* art = nullptr;
};

}  // namespace engine
