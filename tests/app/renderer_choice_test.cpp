/*
 * Runs a table of requests and OpenGL renderer strings through app::chooseRenderer: under Auto a
 * hardware driver's string gives Gpu, a software rasterizer's string or no string gives Software,
 * and a forced kind wins whatever the string says.
 */
#include "app/desktop/renderer_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using app::RendererKind;
using app::RendererRequest;

TEST(RendererChoiceTest, OnlyARealGpuGetsTheGpuRendererUnlessOneKindIsForced) {
    struct Case {
        RendererRequest request;
        std::optional<std::string> openGl;  // the driver's renderer string; none without OpenGL
        RendererKind expected;
    };
    const std::optional<std::string> none;
    // Some names overlap on purpose of the check: the AMD string holds "LLVM 15.0.6" just as the
    // llvmpipe one does, and "Mesa" starts both the Intel and the swrast string, so matching on
    // either word would misjudge a row.
    const Case cases[] = {
        {RendererRequest::Auto, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)",
         RendererKind::Gpu},
        {RendererRequest::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererKind::Gpu},
        {RendererRequest::Auto, "NVIDIA GeForce GTX 1060/PCIe/SSE2", RendererKind::Gpu},
        {RendererRequest::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software},
        {RendererRequest::Auto, "softpipe", RendererKind::Software},
        {RendererRequest::Auto, "Software Rasterizer", RendererKind::Software},
        {RendererRequest::Auto, "Mesa DRI swrast", RendererKind::Software},
        {RendererRequest::Auto, none, RendererKind::Software},
        {RendererRequest::Gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Gpu},
        {RendererRequest::Gpu, none, RendererKind::Gpu},
        {RendererRequest::Software, "NVIDIA GeForce GTX 1060/PCIe/SSE2", RendererKind::Software},
        {RendererRequest::Software, none, RendererKind::Software},
    };
    for (const Case& c : cases) {
        // value_or gives the rows without a string something to print.
        SCOPED_TRACE(c.openGl.value_or("(no OpenGL)") + ", request " +
                     std::to_string(static_cast<int>(c.request)));
        EXPECT_EQ(app::chooseRenderer(c.request, c.openGl), c.expected);
    }
}

}  // namespace
