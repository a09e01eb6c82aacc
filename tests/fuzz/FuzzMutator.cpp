/*
 * Derives a new input from a seed input by applying one to four random edits in a row to a copy.
 * Each edit works on the result of the one before, and may find the data empty or leave it so. All
 * random choices draw from one generator, so adding, removing or reordering a draw changes the
 * later inputs for the same seed. Edits may overshoot the length limit; mutate() cuts the result
 * once at the end.
 */
#include "tests/fuzz/FuzzMutator.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Values that tend to sit on boundaries of length fields and signed conversions.
constexpr std::array<std::uint8_t, 12> kInterestingBytes = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE,
                                                            0x10, 0x20, 0x40, '0',  '9',  '-'};

}  // namespace

FuzzMutator::FuzzMutator(std::uint64_t seed, std::vector<std::string> dictionary,
                         std::size_t maxLength)
    : random_(seed),
      dictionary_(std::move(dictionary)),
      maxLength_(std::max<std::size_t>(1, maxLength)) {}

// Gives a value from 0 to bound - 1. A zero bound gives 0 without a draw, which is no valid index
// into an empty container, so callers that index check for emptiness first.
std::size_t FuzzMutator::below(std::size_t bound) {
    if (bound == 0) {
        return 0;
    }
    return static_cast<std::size_t>(random_() % bound);
}

std::string FuzzMutator::mutate(const std::string& base, const std::vector<std::string>& pool) {
    std::string data = base;
    const std::size_t rounds = 1 + below(4);
    for (std::size_t i = 0; i < rounds; ++i) {
        mutateOnce(data, pool);
    }
    if (data.size() > maxLength_) {
        data.resize(maxLength_);
    }
    return data;
}

void FuzzMutator::mutateOnce(std::string& data, const std::vector<std::string>& pool) {
    // The last two kinds index the dictionary, so an empty one limits the draw to 0 through 8.
    const std::size_t kinds = dictionary_.empty() ? 9 : 11;
    switch (below(kinds)) {
        case 0:  // flip one bit
            if (!data.empty()) {
                data[below(data.size())] ^= static_cast<char>(1u << below(8));
            }
            break;
        case 1:  // one random byte
            if (!data.empty()) {
                data[below(data.size())] = static_cast<char>(random_() & 0xFF);
            }
            break;
        case 2:  // one boundary byte
            if (!data.empty()) {
                data[below(data.size())] =
                    static_cast<char>(kInterestingBytes[below(kInterestingBytes.size())]);
            }
            break;
        case 3: {  // insert a run of random bytes
            std::string run(1 + below(16), '\0');
            for (char& c : run) {
                c = static_cast<char>(random_() & 0xFF);
            }
            // The + 1 makes the end of the data a possible insertion point, and keeps empty data
            // valid with position 0.
            data.insert(below(data.size() + 1), run);
            break;
        }
        case 4:  // erase a run
            if (!data.empty()) {
                const std::size_t at = below(data.size());
                // The position is below the size, so at least one byte is left to erase: with 10
                // bytes and position 7, the run is 1 to 3 bytes.
                data.erase(at, 1 + below(std::min<std::size_t>(64, data.size() - at)));
            }
            break;
        case 5:  // copy a chunk of the input elsewhere in it
            if (!data.empty()) {
                const std::size_t from = below(data.size());
                // substr stops at the end of the data, so the chunk may be shorter than the length
                // drawn.
                const std::string chunk = data.substr(from, 1 + below(64));
                data.insert(below(data.size() + 1), chunk);
            }
            break;
        case 6:  // cut the input short
            data.resize(below(data.size() + 1));
            break;
        case 7:  // splice: our head, another seed's tail
            if (!pool.empty()) {
                const std::string& other = pool[below(pool.size())];
                const std::size_t keep = below(data.size() + 1);
                const std::size_t from = below(other.size() + 1);
                // Either part may be empty, so the result can be a whole seed, a fragment or
                // nothing.
                data = data.substr(0, keep) + other.substr(from);
            }
            break;
        case 8: {  // repeat a short chunk many times: deep nesting, long runs
            if (data.empty()) {
                break;
            }
            const std::size_t from = below(data.size());
            const std::string chunk = data.substr(from, 1 + below(8));
            // A power of two from 1 to 16384, so short and very long repeats are equally likely.
            const std::size_t times = std::size_t{1} << below(15);
            std::string run;
            run.reserve(chunk.size() * times);
            // Stops once the run reaches the limit: an 8-byte chunk with a limit of 100 ends at
            // 104 bytes.
            for (std::size_t i = 0; i < times && run.size() < maxLength_; ++i) {
                run += chunk;
            }
            data.insert(from, run);
            break;
        }
        case 9:  // insert a token
            data.insert(below(data.size() + 1), dictionary_[below(dictionary_.size())]);
            break;
        default: {  // overwrite with a token
            const std::string& token = dictionary_[below(dictionary_.size())];
            const std::size_t at = below(data.size() + 1);
            // A token that passes the end lengthens the data: 5 bytes written at position 8 of 10
            // replace 2 and leave 13.
            data.replace(at, std::min(token.size(), data.size() - at), token);
            break;
        }
    }
}
