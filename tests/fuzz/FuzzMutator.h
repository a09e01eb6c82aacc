#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Deterministic byte-level mutations in the style of libFuzzer's: bit flips, random and
// "interesting" bytes, inserted and erased runs, copied chunks, a chunk repeated up to
// thousands of times, splices with another seed and dictionary tokens. The same seed always gives
// the same sequence of inputs.
class FuzzMutator {
  public:
    FuzzMutator(std::uint64_t seed, std::vector<std::string> dictionary, std::size_t maxLength);

    // A new input made from `base`, with `pool` as the source of splices.
    std::string mutate(const std::string& base, const std::vector<std::string>& pool);

  private:
    std::size_t below(std::size_t bound);
    void mutateOnce(std::string& data, const std::vector<std::string>& pool);

    std::mt19937_64 random_;
    std::vector<std::string> dictionary_;
    std::size_t maxLength_;
};
