/*
 * Settles which renderer draws the window from the request and the driver's renderer string. A
 * forced request wins without the string being read; the automatic one takes the GPU only when
 * there is a string and it names no software rasteriser.
 */
#include "app/desktop/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace app {

namespace {

bool containsIgnoringCase(std::string_view text, std::string_view word) {
    // The cast matters: std::tolower is undefined for a negative char other than EOF.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

}  // namespace

bool isSoftwareRasteriser(std::string_view openGlRenderer) {
    // A word counts anywhere in the string and in any case, so "Mesa LLVMpipe" is software through
    // "llvmpipe".
    static constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "swrast",
                                                               "software rasterizer"};
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view word) {
        return containsIgnoringCase(openGlRenderer, word);
    });
}

RendererKind chooseRenderer(RendererRequest request,
                            const std::optional<std::string>& openGlRenderer) {
    switch (request) {
        case RendererRequest::Gpu:
            return RendererKind::Gpu;
        case RendererRequest::Software:
            return RendererKind::Software;
        case RendererRequest::Auto:
            break;
    }
    return openGlRenderer && !isSoftwareRasteriser(*openGlRenderer) ? RendererKind::Gpu
                                                                    : RendererKind::Software;
}

const char* rendererWord(RendererKind kind) {
    return kind == RendererKind::Gpu ? "gpu" : "software";
}

}  // namespace app
