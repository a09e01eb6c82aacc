// Layout files: a bad file gives no tree (and a log line), never a crash; a tree that is
// built survives being looked through and resized to the other device class.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzEngine& fuzz = FuzzEngine::instance();
    const std::string json(reinterpret_cast<const char*>(data), size);
    auto root = engine::LayoutReader::loadFromString(json, "fuzz.json", engine::Size(2048, 1536));
    if (root) {
        (void)engine::Widget::findWidget(root.get(), "messagebox_view");
        root->setContentSize(engine::Size(1920, 1080));
    }
    fuzz.forgetCaches();
    return 0;
}
