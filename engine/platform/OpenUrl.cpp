/*
 * Forwards the address to whichever opener is installed at the time of the call.
 */
#include "engine/platform/OpenUrl.h"

#include "engine/platform/Platform.h"

namespace engine {

bool openUrl(const std::string& url) {
    const auto opener = Platform::urlOpener();
    return opener && opener->openUrl(url);
}

}  // namespace engine
