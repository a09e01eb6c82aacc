#pragma once

#include <string>
#include <vector>

#include "engine/io/FileUtils.h"

// Papers and list texts the exam tests build.

// One list item in the service's form.
inline std::string ListItem(int id, const std::string& name, const std::string& star = "0") {
    return "{\"examCount\":\"10\",\"id\":\"" + std::to_string(id) + "\",\"name\":\"" + name +
           "\",\"needLeisTime\":\"0\",\"testTime\":\"45\",\"username\":\"" + star + "\"}";
}

inline std::string ListOf(int count, int firstId = 1) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + ListItem(firstId + i, "Paper " + std::to_string(firstId + i));
    }
    return text + "]";
}

// A choice question with text options; `answer` names the right one.
inline std::string Choice(int answer, const std::string& body = "Which one?") {
    return "{\"type\":1,\"title\":\"选一选。\\n" + body +
           "\",\"1\":\"red\",\"2\":\"blue\",\"3\":\"green\",\"4\":\"pink\",\"option\":" +
           std::to_string(answer) + "}";
}

inline std::string Ordering(const std::vector<std::string>& words) {
    std::string q = "{\"type\":6,\"title\":\"连词成句。\"";
    for (std::size_t k = 0; k < words.size(); ++k) {
        q += ",\"" + std::to_string(k + 1) + "\":\"" + std::to_string(k + 1) + "\",\"option" +
             std::to_string(k + 1) + "\":\"" + words[k] + "\"";
    }
    return q + "}";
}

inline std::string PaperOf(const std::vector<std::string>& questions) {
    std::string text = "[";
    for (std::size_t i = 0; i < questions.size(); ++i) {
        text += (i ? "," : "") + questions[i];
    }
    return text + "]";
}

// Puts a paper file where the downloader would have left it.
inline void WritePaper(int id, const std::string& text) {
    auto& files = engine::FileUtils::instance();
    const std::string name = std::to_string(id) + ".json";
    files.writeFileAtomic(files.writablePath() + name, text);
    files.addFullPath(name, files.writablePath() + name);
}
