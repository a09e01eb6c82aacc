/*
 * Checks how the program picks between drawing with OpenGL and drawing in software. A table feeds
 * the pure decision function with a request and a renderer name, so most cases need no graphics at
 * all. The remaining tests cover the parsing of the request, a real probe and window on SDL's
 * dummy driver, and the fingerprint that tells one display from another.
 */
#include "engine/backend/sdl/RendererChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/OpenGlProbe.h"

namespace engine::sdltest {
namespace {

using Request = RendererChoice::Request;
using Path = RendererChoice::Path;

struct ChoiceCase {
    const char* what;
    Request request;
    // No value means that no OpenGL context could be made, while an empty string is a context that
    // gave no name. Under Auto both lead to software.
    std::optional<std::string> glRenderer;
    Path expected;
};

class RendererChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RendererChoiceTest, FollowsWhatTheMachineHasUnlessForced) {
    const ChoiceCase& c = GetParam();
    RendererChoice choice = RendererChoice::decide(c.request, c.glRenderer);
    EXPECT_EQ(choice.path, c.expected) << c.what;
    EXPECT_FALSE(choice.reason.empty());
}

// The name alone cannot be judged by the word LLVM: the AMD row contains it and is hardware, while
// llvmpipe and SWR contain it and are software. A forced request wins over any name, even a
// missing one.
INSTANTIATE_TEST_SUITE_P(
    Table, RendererChoiceTest,
    ::testing::Values(
        ChoiceCase{"a GPU", Request::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                   Path::Hardware},
        ChoiceCase{"another GPU", Request::Auto,
                   "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", Path::Hardware},
        ChoiceCase{"NVIDIA's own driver", Request::Auto, "NVIDIA GeForce GTX 1650/PCIe/SSE2",
                   Path::Hardware},
        ChoiceCase{"llvmpipe", Request::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", Path::Software},
        ChoiceCase{"softpipe", Request::Auto, "softpipe", Path::Software},
        ChoiceCase{"classic swrast", Request::Auto, "Software Rasterizer", Path::Software},
        ChoiceCase{"OpenSWR", Request::Auto, "SWR (LLVM 12.0.0, 256 bits)", Path::Software},
        ChoiceCase{"no OpenGL at all", Request::Auto, std::nullopt, Path::Software},
        ChoiceCase{"a nameless renderer", Request::Auto, "", Path::Software},
        ChoiceCase{"forced hardware over llvmpipe", Request::Hardware,
                   "llvmpipe (LLVM 15.0.6, 256 bits)", Path::Hardware},
        ChoiceCase{"forced hardware without OpenGL", Request::Hardware, std::nullopt,
                   Path::Hardware},
        ChoiceCase{"forced software on a GPU", Request::Software,
                   "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Path::Software}));

TEST(RendererRequestTest, ReadsTheThreeWordsOnly) {
    EXPECT_EQ(RendererChoice::parseRequest("auto"), Request::Auto);
    EXPECT_EQ(RendererChoice::parseRequest("hardware"), Request::Hardware);
    EXPECT_EQ(RendererChoice::parseRequest("software"), Request::Software);
    // Matching is exact: a capital or a trailing space is refused with no value, not silently read
    // as Auto.
    for (const char* wrong : {"", "Software", "gl", "software "}) {
        EXPECT_EQ(RendererChoice::parseRequest(wrong), std::nullopt) << wrong;
    }
}

// On SDL's dummy video driver no OpenGL context can be made: the probe says so, and the
// window is drawn in software, which is logged once.
TEST(OpenGlProbeTest, NoContextOnTheDummyDriverMeansSoftware) {
    // This has to come before the probe, because SDL chooses its video driver when video starts.
    useDummyDrivers();
    EXPECT_EQ(OpenGlProbe::rendererName(), std::nullopt);
    LogCapture logged;
    SdlBackend backend(SdlBackend::Mode::Window);
    // An SDL built without the dummy driver cannot open this window, so the test is skipped, not
    // failed.
    if (!backend.open("probe", 64, 64)) {
        GTEST_SKIP() << "no dummy video driver";
    }
    EXPECT_EQ(backend.rendererPath(), Path::Software);
    EXPECT_EQ(logged.count("sdl: drawing in software (no OpenGL on this machine)"), 1u);
}

TEST(OpenGlProbeTest, TheFingerprintFollowsTheDisplay) {
    // The last argument overwrites a DISPLAY that is already set; otherwise both fingerprints
    // would be taken from the same display and the inequality would fail.
    setenv("DISPLAY", ":93", 1);
    std::string first = OpenGlProbe::fingerprint();
    EXPECT_EQ(OpenGlProbe::fingerprint(), first);
    setenv("DISPLAY", ":94", 1);
    EXPECT_NE(OpenGlProbe::fingerprint(), first);
    unsetenv("DISPLAY");
}

}  // namespace
}  // namespace engine::sdltest
