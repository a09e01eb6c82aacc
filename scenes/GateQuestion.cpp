/*
 * Draws the gate's sums and spells them out in Chinese. next() picks the pair, and text() runs
 * both numbers through chineseNumber().
 */
#include "scenes/GateQuestion.h"

#include "engine/core/Random.h"

namespace {

constexpr const char* kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

}  // namespace

// A default question holds 0 and 0, which no draw gives, so the first call never has to draw
// twice.
GateQuestion GateQuestion::next(const GateQuestion& previous) {
    for (;;) {
        // The ones are at least 2, so a partner always exists: 47 needs ones of 3 or more, and 47
        // + 38 carries to 85.
        const int first = engine::randomInt(2, 8) * 10 + engine::randomInt(2, 9);
        // The second's ones make the ones carry.
        const int second = engine::randomInt(2, 8) * 10 + engine::randomInt(10 - first % 10, 9);
        const GateQuestion question(first, second);
        if (!(question == previous)) {
            return question;
        }
    }
}

std::string GateQuestion::chineseNumber(int n) {
    if (n < 0 || n > 999) {
        return std::to_string(n);
    }
    if (n < 10) {
        return kDigits[n];
    }
    std::string words;
    const int hundreds = n / 100;
    const int tens = n / 10 % 10;
    const int ones = n % 10;
    if (hundreds > 0) {
        words += kDigits[hundreds];
        words += "百";
        if (tens == 0 && ones == 0) {
            return words;
        }
        // A lone zero in the tens is spoken: 105 becomes 一百零五.
        if (tens == 0) {
            return words + "零" + kDigits[ones];
        }
    }
    // 十七, not 一十七, below a hundred; 一百一十 above it.
    if (tens > 1 || hundreds > 0) {
        words += kDigits[tens];
    }
    words += "十";
    if (ones > 0) {
        words += kDigits[ones];
    }
    return words;
}

std::string GateQuestion::text() const {
    return chineseNumber(first_) + " 加 " + chineseNumber(second_) + " 等于几？";
}
