// The paper list text scanned the way the paper list scans it: any text gives a list, each
// item found where its first key's letters stand, and no number beyond eight digits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenes/exam/TestPaperListText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto papers = TestPaperListText::Parse(text);
    if (papers.size() > text.size() / 9) {
        std::abort();
    }
    for (const TestPaperData& p : papers) {
        if (p.id < 0 || p.id > 99999999 || p.star < 0 || p.star > 99999999 ||
            p.name.size() > text.size()) {
            std::abort();
        }
    }
    return 0;
}
