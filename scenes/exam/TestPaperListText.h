#pragma once

#include <string>
#include <vector>

#include "scenes/exam/TestPaperData.h"

// The paper list's text, read as plain characters: the service and the packaged list
// files write each item as "key":"value" pairs in a fixed order, and the reader compares
// only the letters of each key it needs at the place the key should start.
class TestPaperListText {
  public:
    static std::vector<TestPaperData> Parse(const std::string& text);
};
