/*
 * Parses JSON text into a rapidjson document under a nesting limit. JsonReader::parse gives a
 * Generator to Populate, which calls it to run the reader. The reader's events go through
 * DepthLimitedHandler to the document, and a start event that nests too deep returns false, which
 * stops the parse. The generator keeps the result and the too-deep flag, from which parse words
 * the error.
 */
#include "engine/json/JsonReader.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>

namespace engine {

namespace {

// Passes the reader's events on to the document, counting how deep they nest.
class DepthLimitedHandler {
  public:
    DepthLimitedHandler(rapidjson::Document& doc, unsigned maxDepth)
        : doc_(doc), maxDepth_(maxDepth) {}

    bool tooDeep() const { return tooDeep_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return doc_.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return doc_.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return doc_.Key(text, length, copy);
    }
    // enter runs first, so the document never sees the start of a refused level.
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        // Leaving a level gives it back, so siblings do not add up: "[[],[]]" reaches depth 2.
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

  private:
    bool enter() {
        // With maxDepth 2, "[[1]]" passes, and the third bracket of "[[[1]]]" raises depth_ to 3
        // and is refused. A limit of 0 allows only plain values.
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    rapidjson::Document& doc_;
    unsigned maxDepth_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
};

// The document takes the parsed root only when the generator reports success.
struct Generator {
    std::string_view text;
    unsigned maxDepth;
    rapidjson::ParseResult result;
    bool tooDeep = false;

    bool operator()(rapidjson::Document& doc) {
        DepthLimitedHandler handler(doc, maxDepth);
        // The length bounds the reading, so the view needs no terminating zero.
        rapidjson::MemoryStream memory(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        rapidjson::Reader reader;
        // The iterative flag keeps the parser's state off the call stack.
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    }
};

}  // namespace

bool JsonReader::parse(rapidjson::Document& doc, std::string_view text, std::string* error,
                       unsigned maxDepth) {
    doc.SetNull();
    Generator generator{text, maxDepth, {}, false};
    doc.Populate(generator);
    if (!generator.result.IsError()) {
        return true;
    }
    doc.SetNull();
    // A stop by the handler is only a general termination error to the reader, so tooDeep picks
    // the clearer message.
    if (error) {
        *error = "at byte " + std::to_string(generator.result.Offset()) + ": " +
                 (generator.tooDeep
                      ? std::string("nested more than ") + std::to_string(maxDepth) + " levels deep"
                      : rapidjson::GetParseError_En(generator.result.Code()));
    }
    return false;
}

}  // namespace engine
