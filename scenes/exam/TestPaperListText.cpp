#include "scenes/exam/TestPaperListText.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// Numbers are read from at most this many characters.
constexpr std::size_t kNumberDigits = 8;

// Key letters in order; '.' stands for a letter that is not compared.
constexpr const char* kExamCount = "exam.ount";
constexpr const char* kId = "id";
constexpr const char* kName = "name";
constexpr const char* kFurther = "need.ei....e";
constexpr const char* kTime = "t..t...e";
constexpr const char* kUserName = "usern..e";

class Scanner {
  public:
    explicit Scanner(const std::string& text) : text_(text) {}

    bool lettersAt(std::size_t at, const char* key) const {
        for (std::size_t i = 0; key[i] != '\0'; ++i) {
            if (at + i >= text_.size() || (key[i] != '.' && text_[at + i] != key[i])) {
                return false;
            }
        }
        return true;
    }

    // The key's closing quote is not compared, the colon after it is.
    bool keyAt(std::size_t at, const char* key) const {
        const std::size_t colon = at + std::char_traits<char>::length(key) + 1;
        return lettersAt(at, key) && colon < text_.size() && text_[colon] == ':';
    }

    // Reads the value of the key at `pos` when its letters match, and moves past the value,
    // its closing quote, the comma and the next key's opening quote.
    bool value(std::size_t& pos, const char* key, std::string& out) const {
        if (!keyAt(pos, key)) {
            return false;
        }
        const std::size_t start = pos + std::char_traits<char>::length(key) + 3;
        if (start > text_.size()) {
            out.clear();
            pos = text_.size();
            return true;
        }
        std::size_t end = text_.find('"', start);
        if (end == std::string::npos) {
            end = text_.size();
        }
        out = text_.substr(start, end - start);
        pos = end + 3;
        return true;
    }

    static int number(const std::string& value) {
        int n = 0;
        for (std::size_t i = 0; i < value.size() && i < kNumberDigits; ++i) {
            if (value[i] < '0' || value[i] > '9') {
                break;
            }
            n = n * 10 + (value[i] - '0');
        }
        return n;
    }

  private:
    const std::string& text_;
};

}  // namespace

std::vector<TestPaperData> TestPaperListText::Parse(const std::string& text) {
    std::vector<TestPaperData> papers;
    const Scanner scan(text);
    std::size_t p = 0;
    while (p < text.size()) {
        if (!scan.lettersAt(p, kExamCount)) {
            ++p;
            continue;
        }
        const std::size_t start = p;
        TestPaperData paper;
        std::string v;
        if (scan.value(p, kExamCount, v)) {
            paper.questionCount = Scanner::number(v);
        }
        if (scan.value(p, kId, v)) {
            paper.id = Scanner::number(v);
        }
        if (scan.value(p, kName, v)) {
            paper.name = v;
        }
        if (scan.value(p, kFurther, v)) {
            paper.further = Scanner::number(v);
        }
        if (scan.value(p, kTime, v)) {
            paper.time = Scanner::number(v);
        }
        if (scan.value(p, kUserName, v)) {
            paper.star = Scanner::number(v);
        }
        papers.push_back(std::move(paper));
        // An item whose every key was skipped still ends where it began.
        p = std::max(p, start + 1);
    }
    return papers;
}
