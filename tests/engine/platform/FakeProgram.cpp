/*
 * Writes a shell script that poses as a program, then polls for the record which that script
 * leaves when another process runs it.
 */
#include "FakeProgram.h"

#include <chrono>
#include <fstream>
#include <thread>

FakeProgram FakeProgram::create(const std::filesystem::path& folder, const std::string& name) {
    FakeProgram fake{folder / name, folder / (name + ".record")};
    const auto partial = fake.record.string() + ".part";
    // The script fills a ".part" file and renames it at the end, so a record that exists is
    // complete. Quoting "$@" keeps an argument with spaces on one line.
    std::ofstream(fake.program) << "#!/bin/sh\n"
                                << "printf '%s\\n' \"$@\" > '" << partial << "'\n"
                                << "mv '" << partial << "' '" << fake.record.string() << "'\n";
    std::filesystem::permissions(fake.program, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    return fake;
}

// If the time runs out, the record cannot be opened and the result is an empty list. A program
// started without arguments gives one empty string instead.
std::vector<std::string> FakeProgram::waitForArguments(double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> arguments;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        arguments.push_back(line);
    }
    return arguments;
}
