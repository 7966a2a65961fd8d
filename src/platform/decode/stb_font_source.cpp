/*
 * Loads TrueType files through the asset reader and draws text with them into RGBA pictures.
 * font() looks first for the file and size together, then for the parsed file alone, so several
 * sizes share one copy of the bytes. The fonts it returns carry their own parsed info, which
 * renderText uses in two passes: one measures the line and records the pen positions, the other
 * rasterises each glyph at its recorded position. STBTT_STATIC keeps the stb_truetype functions
 * private to this source file.
 */
#include "platform/decode/stb_font_source.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/log.h"
#include "platform/decode/rgba_picture.h"
#include "platform/files/bounded_file.h"

namespace platform {

// `info` holds a pointer into `bytes`, so the string must not be changed or moved once
// stbtt_InitFont has run.
struct StbFontSource::FontFile {
    std::string bytes;
    stbtt_fontinfo info{};
};

namespace {

class StbFont : public engine::Font {
  public:
    StbFont(std::shared_ptr<const void> keepAlive, const stbtt_fontinfo& info, std::string fontFile,
            int pixels)
        : bytes_(std::move(keepAlive)), info_(info) {
        file = std::move(fontFile);
        size = pixels;
    }
    const stbtt_fontinfo& info() const { return info_; }

  private:
    /// Keeps the font bytes `info_` points into alive.
    std::shared_ptr<const void> bytes_;
    // A copy of the file's info that still points to the shared font bytes, so a font stays usable
    // even after its source is gone.
    stbtt_fontinfo info_;
};

/// Code points of UTF-8 text; a malformed byte stands for itself.
std::vector<int> codePoints(const std::string& text) {
    std::vector<int> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : lead >> 5 == 0x6  ? 2
                           : lead >> 4 == 0xe  ? 3
                           : lead >> 3 == 0x1e ? 4
                                               : 1;
        // The mask keeps the payload bits of the lead byte, and each continuation byte adds six
        // more. For the bytes C3 A9, C3 & 1F gives 3, then 3 << 6 | 29 gives E9, which is é.
        int point = length == 1 ? lead : lead & (0x7f >> length);
        bool valid = i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0) == 0x80;
            point = (point << 6) | (next & 0x3f);
        }
        points.push_back(valid ? point : lead);
        // After a malformed sequence only the lead byte is consumed, so C3 followed by 'A' gives
        // the two points C3 and 41 and the letter is not lost.
        i += valid ? length : 1;
    }
    return points;
}

}  // namespace

StbFontSource::StbFontSource(AssetReader& assets) : assets_(assets) {}

engine::FontPtr StbFontSource::font(const std::string& file, int size) {
    const auto key = std::make_pair(file, size);
    if (auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second;
    }
    auto loaded = files_.find(file);
    if (loaded == files_.end()) {
        auto fontFile = std::make_shared<FontFile>();
        BoundedRead read = assets_.read(file, kMaxFontFileBytes);
        std::string problem = read.problem;
        if (read.ok()) {
            fontFile->bytes = std::move(read.bytes);
            const auto* data = reinterpret_cast<const unsigned char*>(fontFile->bytes.data());
            const int offset = stbtt_GetFontOffsetForIndex(data, 0);
            if (offset < 0 || !stbtt_InitFont(&fontFile->info, data, offset)) {
                problem = "not a TrueType font";
            }
        }
        if (!problem.empty()) {
            engine::warn("font \"%s\" cannot be loaded: %s", file.c_str(), problem.c_str());
            fontFile.reset();
        }
        // A failed file is stored as null too, so asking for it at another size neither reads it
        // nor warns again.
        loaded = files_.emplace(file, std::move(fontFile)).first;
    }
    engine::FontPtr font;
    if (loaded->second && size > 0) {
        font = std::make_shared<StbFont>(loaded->second, loaded->second->info, file, size);
    } else if (loaded->second) {
        engine::warn("font \"%s\" cannot be loaded: size %d", file.c_str(), size);
    }
    // Null results are remembered as well, which keeps a bad size from being reported at every
    // request.
    fonts_.emplace(key, font);
    return font;
}

engine::PicturePtr StbFontSource::renderText(const engine::Font& font, const std::string& text,
                                             engine::Color3B color) {
    // Only fonts made by this source carry the stb info needed here; another kind of font, like
    // empty text, gives null.
    const auto* stbFont = dynamic_cast<const StbFont*>(&font);
    if (stbFont == nullptr || text.empty()) {
        return nullptr;
    }
    const stbtt_fontinfo& info = stbFont->info();
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(font.size));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Font units grow upwards and the descent is normally negative, hence the sign change below.
    // With a scale of 1/128, ascent 1900 and descent -500 give a baseline of 15 and a height of 15
    // + 4 = 19 rows.
    const int baseline = static_cast<int>(std::ceil(ascent * scale));
    const int height = baseline + static_cast<int>(std::ceil(-descent * scale));

    // Pen positions first, so the picture's width is known before drawing.
    const std::vector<int> points = codePoints(text);
    std::vector<float> pens;
    float pen = 0;
    float right = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        pens.push_back(pen);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, points[i], &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The fraction of the pen position goes into the rasteriser and the whole part into the
        // column: a pen at 10.25 means shift 0.25 from column 10. The drawing pass must use the
        // same split, or its boxes would not match the measured width.
        stbtt_GetCodepointBitmapBoxSubpixel(&info, points[i], scale, scale, pen - std::floor(pen),
                                            0, &x0, &y0, &x1, &y1);
        right = std::max(right, std::floor(pen) + static_cast<float>(x1));
        pen += advance * scale;
        if (i + 1 < points.size()) {
            pen += stbtt_GetCodepointKernAdvance(&info, points[i], points[i + 1]) * scale;
        }
    }
    // A last glyph may reach past its advance, so the farthest ink counts as well as the pen. At
    // least one column is kept for text that advances nowhere.
    const int width = std::max(1, static_cast<int>(std::ceil(std::max(pen, right))));

    std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * height, 0);
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float shift = pens[i] - std::floor(pens[i]);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, points[i], scale, scale, shift, 0, &x0, &y0, &x1,
                                            &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        // A space has an empty box; its advance is already in the recorded pens.
        if (w <= 0 || h <= 0) {
            continue;
        }
        glyph.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shift, 0,
                                          points[i]);
        const int left = static_cast<int>(std::floor(pens[i])) + x0;
        // y0 counts from the baseline and is negative above it: baseline 15 and y0 -11 put the
        // glyph's top in row 4. Whatever falls outside the picture, such as ink left of column 0,
        // is clipped below.
        const int top = baseline + y0;
        for (int y = 0; y < h; ++y) {
            const int row = top + y;
            if (row < 0 || row >= height) {
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const int column = left + x;
                if (column < 0 || column >= width) {
                    continue;
                }
                unsigned char& cell = coverage[static_cast<std::size_t>(row) * width + column];
                // Neighbouring glyph boxes can overlap, so the stronger coverage wins; plain
                // assignment would let an empty corner erase the glyph before it.
                cell = std::max(cell, glyph[static_cast<std::size_t>(y) * w + x]);
            }
        }
    }

    // Every pixel gets the full text colour, even where nothing is drawn, and coverage goes into
    // alpha alone, as straight alpha requires.
    std::vector<unsigned char> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4] = color.r;
        rgba[i * 4 + 1] = color.g;
        rgba[i * 4 + 2] = color.b;
        rgba[i * 4 + 3] = coverage[i];
    }
    return std::make_shared<RgbaPicture>(text, width, height, std::move(rgba));
}

}  // namespace platform
