// Stands in for libFuzzer's main where the compiler has no libFuzzer: replays every seed of
// the corpus folders, then a fixed number of mutated inputs from a fixed seed, so a crash
// found once is found again on every run. Options follow libFuzzer's spelling:
//   -runs=N -seed=N -max_len=N -max_total_time=SECONDS -dict=FILE  FOLDER|FILE...
// A sanitizer report or an abort inside the target ends the process, which fails the test;
// the input that did it is written to crash-input in the working folder first, so that
// `TARGET -runs=0 crash-input` replays it.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzMutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present when a sanitizer runtime is linked in.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

struct Options {
    long runs = 3000;
    std::uint64_t seed = 1;
    std::size_t maxLength = 4096;
    double maxSeconds = 8;
    std::string dictionary;
    std::vector<std::string> inputs;
};

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool startsWith(const std::string& text, const char* prefix, std::string& rest) {
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0) {
        return false;
    }
    rest = text.substr(p.size());
    return true;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (startsWith(arg, "-runs=", value)) {
            options.runs = std::strtol(value.c_str(), nullptr, 10);
        } else if (startsWith(arg, "-seed=", value)) {
            options.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (startsWith(arg, "-max_len=", value)) {
            options.maxLength = std::strtoull(value.c_str(), nullptr, 10);
        } else if (startsWith(arg, "-max_total_time=", value)) {
            options.maxSeconds = std::strtod(value.c_str(), nullptr);
        } else if (startsWith(arg, "-dict=", value)) {
            options.dictionary = value;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "fuzz driver: ignoring option %s\n", arg.c_str());
        } else {
            options.inputs.push_back(arg);
        }
    }
    return options;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The libFuzzer dictionary format: one `name="token"` or `"token"` a line, with \\, \" and
// \xNN escapes; '#' starts a comment line.
std::vector<std::string> readDictionary(const std::string& file) {
    std::vector<std::string> tokens;
    if (file.empty()) {
        return tokens;
    }
    std::optional<std::string> text = readWhole(file);
    if (!text) {
        std::fprintf(stderr, "fuzz driver: cannot read dictionary %s\n", file.c_str());
        std::exit(2);
    }
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) {
            continue;
        }
        std::string token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 >= close) {
                token.push_back(line[i]);
                continue;
            }
            const char next = line[++i];
            if (next == 'x' && i + 2 < close && hexValue(line[i + 1]) >= 0 &&
                hexValue(line[i + 2]) >= 0) {
                token.push_back(
                    static_cast<char>(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2])));
                i += 2;
            } else {
                token.push_back(next);
            }
        }
        if (!token.empty()) {
            tokens.push_back(token);
        }
    }
    return tokens;
}

// Every regular file of the folders (and the files named), in a stable order.
std::vector<std::string> readCorpus(const std::vector<std::string>& inputs) {
    std::vector<std::filesystem::path> files;
    for (const std::string& input : inputs) {
        std::error_code error;
        if (std::filesystem::is_directory(input, error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(input, error)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else if (std::filesystem::is_regular_file(input, error)) {
            files.emplace_back(input);
        } else {
            std::fprintf(stderr, "fuzz driver: no such corpus %s\n", input.c_str());
            std::exit(2);
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& file : files) {
        if (std::optional<std::string> bytes = readWhole(file)) {
            seeds.push_back(std::move(*bytes));
        }
    }
    return seeds;
}

const std::string* current = nullptr;

// Async-signal-safe: only write(2) and friends.
void saveCurrentInput() {
    if (!current) {
        return;
    }
    const std::string* input = current;
    current = nullptr;
    int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, input->data(), input->size());
        (void)ignored;
        ::close(fd);
    }
    const char note[] = "fuzz driver: the failing input is in crash-input\n";
    ssize_t ignored = ::write(2, note, sizeof note - 1);
    (void)ignored;
}

void onFatalSignal(int signal) {
    saveCurrentInput();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void runOne(const std::string& input) {
    current = &input;
    // A copy of exactly the input's size, so a read past its end is caught by ASan.
    std::vector<std::uint8_t> bytes(input.begin(), input.end());
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    // The sanitizers report their own faults (and then call back); std::abort, and every
    // fault in a build without them, arrive as signals.
    ::signal(SIGABRT, onFatalSignal);
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(saveCurrentInput);
    } else {
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
            ::signal(signal, onFatalSignal);
        }
    }
    const Options options = parseOptions(argc, argv);
    std::vector<std::string> corpus = readCorpus(options.inputs);
    corpus.push_back({});  // the empty input is always worth one run

    const auto start = std::chrono::steady_clock::now();
    for (const std::string& seed : corpus) {
        runOne(seed);
    }

    FuzzMutator mutator(options.seed, readDictionary(options.dictionary), options.maxLength);
    long done = 0;
    for (; done < options.runs; ++done) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (options.maxSeconds > 0 && spent.count() > options.maxSeconds) {
            break;
        }
        const std::string& base = corpus[static_cast<std::size_t>(done) % corpus.size()];
        runOne(mutator.mutate(base, corpus));
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::printf("replayed %zu seeds and %ld mutated inputs in %.2f s\n", corpus.size(), done,
                spent.count());
    return 0;
}
