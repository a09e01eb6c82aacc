#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Which of SDL's renderers draws the window. OpenGL is worth it where a GPU runs it; where
// the only OpenGL is a rasteriser on the CPU (Mesa's llvmpipe without a GPU, for one), it
// costs far more memory and CPU than SDL's own software renderer drawing the same frame.
class RendererChoice {
  public:
    enum class Request { Auto, Hardware, Software };
    enum class Path { Hardware, Software };

    // "auto", "hardware" or "software"; nullopt for anything else.
    static std::optional<Request> parseRequest(std::string_view text);
    // A GL_RENDERER name of an OpenGL implementation that rasterises on the CPU.
    static bool isSoftwareRasterizer(std::string_view glRenderer);
    // The path for a request, given the OpenGL renderer this machine offers (nullopt: no
    // OpenGL context could be made at all). A forced path is taken as asked.
    static RendererChoice decide(Request request, const std::optional<std::string>& glRenderer);

    Path path = Path::Software;
    // Why, in words for the log.
    std::string reason;
};

}  // namespace engine
