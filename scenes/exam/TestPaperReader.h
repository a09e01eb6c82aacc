#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scenes/exam/TestPaperJsonData.h"

// Reads the text of an exam paper file: a JSON array with one object per question. The
// scene hands in what to do with a picture the paper names (queue its download); the
// reader itself touches neither the network nor the files.
class TestPaperReader {
  public:
    // Called with the cleaned address and the local file name of every picture found.
    using PictureSink = std::function<void(const std::string& address, const std::string& file)>;

    enum class Result { Empty, Read, Unreadable };

    // Appends one record per object of the array to `questions`. Empty text reads nothing;
    // text that is no JSON array reads nothing and answers Unreadable.
    static Result ParsingJson(const std::string& text, std::vector<TestPaperJsonData>& questions,
                              const PictureSink& picture);

    // Splits a title at its first line break: the first line, break included, becomes the
    // instruction line; the rest the body. Without a break the whole title is the body.
    static void ParsingTitle(const std::string& title, std::string& body, std::string& instruction);
    // The body without its "#" marks (`marked` set when there was one); a picture is left as
    // it is.
    static std::string ParsingTitleLeft(const std::string& body, bool& marked);
    // Whether the text names a picture: it mentions ".jpg" or ".png" anywhere.
    static bool NamesPicture(const std::string& text);
    // The local file name of a picture address (spaces removed, the part after the last
    // "/"), reported to `picture` with the cleaned address; any other text unchanged.
    static std::string ParsingImageName(const std::string& text, const PictureSink& picture);
};
