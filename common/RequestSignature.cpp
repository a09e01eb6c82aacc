/*
 * Derives a request's signature from its time stamp by shifting the number, digesting it, and
 * digesting the trimmed middle of that digest again.
 */
#include "common/RequestSignature.h"

#include <cstdlib>

#include "common/Md5.h"
#include "common/TextUtil.h"

std::string GetMD5Code(const std::string& time) {
    // Text that does not start with a number parses as 0, so it signs as "23".
    const long long value = std::strtoll(time.c_str(), nullptr, 10);
    // Unsigned addition wraps instead of overflowing at the top of the range.
    const long long sum = static_cast<long long>(static_cast<unsigned long long>(value) +
                                                 request_signature::kTimeAddend);
    const std::string first = MD5(std::to_string(sum));
    const std::string slice =
        CharMid(first.c_str(), request_signature::kFirstDrop, request_signature::kFirstDrop);
    const std::string second = MD5(slice);
    return CharMid(second.c_str(), request_signature::kSecondDrop, request_signature::kSecondDrop);
}
