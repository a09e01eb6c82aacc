/*
 * Decides whether the window is drawn through OpenGL or by SDL's software renderer, and says why
 * in words for the log. A forced request settles the matter at once; only Auto looks at the OpenGL
 * renderer's name. That name is checked in steps, from none at all, to an empty one, to one known
 * to run on the CPU, and hardware is what remains.
 */
#include "engine/backend/sdl/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

// The match is exact and case-sensitive, so "Auto" gives nullopt like any other unknown word.
std::optional<RendererChoice::Request> RendererChoice::parseRequest(std::string_view text) {
    if (text == "auto") {
        return Request::Auto;
    }
    if (text == "hardware") {
        return Request::Hardware;
    }
    if (text == "software") {
        return Request::Software;
    }
    return std::nullopt;
}

bool RendererChoice::isSoftwareRasterizer(std::string_view glRenderer) {
    std::string name(glRenderer);
    // tolower() is undefined for negative values, so each byte goes through unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's llvmpipe, softpipe and classic swrast ("Software Rasterizer"), OpenSWR, and the
    // stand-ins other systems put in where no driver exists.
    static constexpr std::array<std::string_view, 8> kSoftware = {"llvmpipe",
                                                                  "softpipe",
                                                                  "software rasterizer",
                                                                  "swrast",
                                                                  "swr (",
                                                                  "basic render driver",
                                                                  "apple software renderer",
                                                                  "gdi generic"};
    // The parts are searched for in the lowered name, so an entry must be lower case or it could
    // not match.
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view part) { return name.find(part) != std::string::npos; });
}

RendererChoice RendererChoice::decide(Request request,
                                      const std::optional<std::string>& glRenderer) {
    switch (request) {
        case Request::Hardware:
            return {Path::Hardware, "forced"};
        case Request::Software:
            return {Path::Software, "forced"};
        case Request::Auto:
            break;
    }
    // Tested before the name is read, as an empty optional must not be dereferenced.
    if (!glRenderer) {
        return {Path::Software, "no OpenGL on this machine"};
    }
    if (glRenderer->empty()) {
        return {Path::Software, "OpenGL names no renderer"};
    }
    if (isSoftwareRasterizer(*glRenderer)) {
        return {Path::Software, "the only OpenGL here, " + *glRenderer + ", runs on the CPU"};
    }
    return {Path::Hardware, "OpenGL on " + *glRenderer};
}

}  // namespace engine
