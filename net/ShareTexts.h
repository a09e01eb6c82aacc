#pragma once

#include <string>

// The texts, picture and link of the three kinds of share. The sharing object holds them;
// the loading screen replaces the defaults with those of the share lists.
struct ShareTexts {
    std::string plainText;     // "content" and "description" of the plain share
    std::string plainPicture;  // "image" of the plain share
    std::string plainLink;     // "url" and "siteUrl" of the plain share
    std::string plainTitle;
    std::string gameText;
    std::string gameTitle;
    std::string examText;
    std::string examTitle;
};
