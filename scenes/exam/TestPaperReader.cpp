/*
 * Turns the JSON text of an exam paper into one record per question. ParsingJson walks the array
 * and fills each record through small helpers that leave a field at its default when the key is
 * missing or has another type. Text that names a picture is replaced by a bare file name, while
 * the address goes to the caller's sink. No state is kept between calls, and records are appended,
 * so a caller that reads again must clear its vector first.
 */
#include "scenes/exam/TestPaperReader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <rapidjson/document.h>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"

namespace {

constexpr const char* kItemKeys[TestPaperJsonData::kItems] = {"1", "2", "3", "4", "5"};
constexpr const char* kAnswerKeys[TestPaperJsonData::kItems] = {"option1", "option2", "option3",
                                                                "option4", "option5"};
// The number's integer value; a fraction is cut off, a value out of range clamped.
int integerOf(const rapidjson::Value& v) {
    if (v.IsInt()) {
        return v.GetInt();
    }
    // GetDouble accepts every JSON number, but the value must be a number: readNumber checks that
    // first.
    const double d = v.GetDouble();
    // std::clamp would hand a NaN back unchanged, and casting it to int is undefined.
    if (std::isnan(d)) {
        return 0;
    }
    // Clamping comes before the cast, which is undefined out of range: 3000000000 becomes
    // 2147483647, and 2.9 becomes 2.
    return static_cast<int>(
        std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The pointer leads into the document, so it must not outlive it.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readText(const rapidjson::Value& object, const char* key, std::string& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsString()) {
        return false;
    }
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

// A number written in quotes, such as "3", is a string here and leaves the field as it was.
void readNumber(const rapidjson::Value& object, const char* key, int& out) {
    const rapidjson::Value* v = member(object, key);
    if (v && v->IsNumber()) {
        out = integerOf(*v);
    }
}

}  // namespace

TestPaperReader::Result TestPaperReader::ParsingJson(const std::string& text,
                                                     std::vector<TestPaperJsonData>& questions,
                                                     const PictureSink& picture) {
    if (text.empty()) {
        return Result::Empty;
    }
    rapidjson::Document doc;
    if (!engine::JsonReader::parse(doc, text) || !doc.IsArray()) {
        return Result::Unreadable;
    }
    int number = 0;
    for (const rapidjson::Value& element : doc.GetArray()) {
        // Counted before the check below, so a left-out element leaves a gap: with a bad second
        // element the records are numbered 1 and 3.
        ++number;
        if (!element.IsObject()) {
            engine::log("exam paper: question %d is no object, left out", number);
            continue;
        }
        TestPaperJsonData q;
        q.number = number;
        readNumber(element, "type", q.kind);
        std::string title;
        if (readText(element, "title", title)) {
            ParsingTitle(title, q.body, q.instruction);
            // Pictures come first so that the sink gets the address with any "#" still in it.
            q.body = ParsingTitleLeft(ParsingImageName(q.body, picture), q.marked);
        }
        if (readText(element, "reading", q.passage)) {
            q.passage = ParsingImageName(q.passage, picture);
        }
        for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
            if (readText(element, kItemKeys[k], q.items[k])) {
                q.items[k] = ParsingImageName(q.items[k], picture);
            }
        }
        readNumber(element, "option", q.answer);
        for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
            if (readText(element, kAnswerKeys[k], q.answers[k])) {
                q.answers[k] = ParsingImageName(q.answers[k], picture);
            }
        }
        // Records of an unknown kind are kept too; isScored() tells them apart.
        questions.push_back(std::move(q));
    }
    return Result::Read;
}

// "Choose.\nA cat" gives the instruction "Choose.\n" and the body "A cat". Both outputs are
// cleared first, so neither may be the same string as the title.
void TestPaperReader::ParsingTitle(const std::string& title, std::string& body,
                                   std::string& instruction) {
    body.clear();
    instruction.clear();
    const std::size_t lineBreak = title.find('\n');
    if (lineBreak == std::string::npos) {
        body = title;
        return;
    }
    instruction = title.substr(0, lineBreak + 1);
    body = title.substr(lineBreak + 1);
}

// Only ever sets the flag, so the caller starts it at false.
std::string TestPaperReader::ParsingTitleLeft(const std::string& body, bool& marked) {
    if (NamesPicture(body)) {
        return body;
    }
    std::string out;
    out.reserve(body.size());
    for (char c : body) {
        if (c == '#') {
            marked = true;
        } else {
            out += c;
        }
    }
    return out;
}

bool TestPaperReader::NamesPicture(const std::string& text) {
    return text.find(".jpg") != std::string::npos || text.find(".png") != std::string::npos;
}

// The whole text counts as the address: "pics/big cat.png" is reported as "pics/bigcat.png" with
// the file "bigcat.png".
std::string TestPaperReader::ParsingImageName(const std::string& text, const PictureSink& picture) {
    if (!NamesPicture(text)) {
        return text;
    }
    std::string address;
    address.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(address),
                 [](char c) { return c != ' '; });
    const std::size_t slash = address.rfind('/');
    std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
    // Calling an empty std::function throws, so a caller may pass none.
    if (picture) {
        picture(address, file);
    }
    return file;
}
