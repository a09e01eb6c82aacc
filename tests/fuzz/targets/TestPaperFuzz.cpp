// An exam paper file read the way the paper scene reads it. Whatever the text, the reader
// answers, appends nothing to a paper it refuses, numbers questions in order and names every
// picture by a bare file name without spaces.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/exam/TestPaperReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<TestPaperJsonData> questions;
    std::size_t pictures = 0;
    const auto result = TestPaperReader::ParsingJson(
        text, questions, [&pictures](const std::string& address, const std::string& file) {
            if (file.find('/') != std::string::npos || file.find(' ') != std::string::npos ||
                address.find(' ') != std::string::npos ||
                address.compare(address.size() - file.size(), file.size(), file) != 0) {
                std::abort();
            }
            ++pictures;
        });
    if (result != TestPaperReader::Result::Read && (!questions.empty() || pictures != 0)) {
        std::abort();
    }
    int last = 0;
    for (const TestPaperJsonData& q : questions) {
        if (q.number <= last) {
            std::abort();
        }
        last = q.number;
    }
    return 0;
}
