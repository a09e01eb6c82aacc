#pragma once

#include <string>

// One word of the book (or one listening item). A default record, five empty texts, is the
// "no word" answer of the getters.
struct SWord {
    std::string word;            // English word; for a listening item the decoded sentence
    std::string meaning;         // Chinese meaning (UTF-8); for a listening item its second text
    std::string phonetic;        // phonetic transcription; empty for listening items
    std::string example;         // example sentence; empty when none is known
    std::string exampleMeaning;  // the example's translation
};
