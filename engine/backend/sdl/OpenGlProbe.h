#pragma once

#include <optional>
#include <string>

namespace engine {

// Finds out which OpenGL renderer this machine offers without keeping any of OpenGL in the
// process: a child process makes a hidden window and a context, reads GL_RENDERER and ends.
// Making a context loads the whole driver (Mesa's software rasteriser brings in LLVM, some
// 60 MiB, and JIT threads), which is exactly what a process drawing in software should never
// carry. The answer is remembered in the settings store (when open) for the display it was
// found on, so a later start under the same display server does not ask again.
class OpenGlProbe {
  public:
    // The GL_RENDERER name, or nullopt when no context can be made (or the probe did not
    // answer within `timeoutSeconds`; logged). Must run before SDL's video is started in
    // this process.
    static std::optional<std::string> rendererName(double timeoutSeconds = 5);
    // rendererName(), through the settings store's memory of an earlier answer.
    static std::optional<std::string> rememberedRendererName();
    // What the answer depends on: the display (and the server process behind it), the
    // environment that steers the drivers, and the GPU device nodes.
    static std::string fingerprint();
};

}  // namespace engine
