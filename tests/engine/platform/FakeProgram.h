#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A small executable script that writes its arguments, one a line, to a record file, so a
// test can see exactly what a launched program received.
struct FakeProgram {
    std::filesystem::path program;
    std::filesystem::path record;

    static FakeProgram create(const std::filesystem::path& folder, const std::string& name);
    // The recorded arguments (without the program's name), once the record appears.
    std::vector<std::string> waitForArguments(double seconds = 10) const;
};
