/*
 * Builds two small HTML pages from the query string of a shared link, one for a game and one for a
 * test result. Both escape and shorten the query texts first, assemble a body, and let page() wrap
 * it in the common frame. Unknown pictures and malformed scores are left out, and the page is
 * still answered with status 200.
 */
#include "server/lib/ShareLandingPage.h"

#include <algorithm>
#include <charconv>

namespace share_landing_page {

namespace {

// Inserts both arguments as they are, so callers must pass text that is already escaped.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           title +
           "</title>"
           "<style>body{font-family:sans-serif;text-align:center;background:#ebf4f5;"
           "color:#234;margin:2em}img{max-width:90%;border-radius:16px}"
           ".score{font-size:4em;color:#e8752a}</style></head><body>" +
           body + "</body></html>\n";
}

bool isPictureName(const std::string& s) {
    return !s.empty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

const char* kHtml = "text/html; charset=utf-8";

}  // namespace

// Escapes both kinds of quotes too, so the result also fits inside a quoted attribute. Each input
// character is looked at once, so an added "&" is not escaped again: "a<&" becomes "a&lt;&amp;".
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

Answer game(const QueryString& q, const std::string& publicUrl) {
    // The cut to 100 bytes comes before escaping; the other way round it could split an entity
    // such as "&amp;".
    const std::string app = escapeHtml(q.get("app").substr(0, 100));
    const std::string& img = q.get("img");
    std::string picture;
    // The balloon game shares backgrounds 1-3 of "dqq", the mole game "dds".
    if (img == "dds") {
        picture = publicUrl + "/ovra/game/dds/dds.png";
    } else if (img == "1" || img == "2" || img == "3") {
        picture = publicUrl + "/ovra/game/dqq/" + img + ".png";
    }
    std::string body = "<h1>" + app +
                       "</h1><p>\xE6\x88\x91\xE5\x9C\xA8\xE7\x8E\xA9\xE5\x8D\x95"
                       "\xE8\xAF\x8D\xE6\xB8\xB8\xE6\x88\x8F\xEF\xBC\x81</p>";  // 我在玩单词游戏！
    if (!picture.empty() && isPictureName(img)) {
        body += "<img src=\"" + escapeHtml(picture) + "\" alt=\"\">";
    }
    body += "<p><a href=\"" + escapeHtml(publicUrl + "/app") + "\">Veltaro</a></p>";
    return Answer{200, page(app, body), kHtml, ""};
}

Answer unitTest(const QueryString& q, const std::string& publicUrl) {
    const std::string app = escapeHtml(q.get("app").substr(0, 100));
    const std::string unit = escapeHtml(q.get("unit").substr(0, 200));
    int score = -1;
    const std::string& results = q.get("results");
    const auto [end, ec] = std::from_chars(results.data(), results.data() + results.size(), score);
    // The whole value must be a number from 0 to 100. "85x" has already put 85 into score when
    // parsing stops at "x", hence the reset to -1, which means no score is shown.
    if (ec != std::errc() || end != results.data() + results.size() || score < 0 || score > 100) {
        score = -1;
    }
    std::string body = "<h1>" + app + "</h1><h2>" + unit + "</h2>";
    if (score >= 0) {
        // The picture name is built from the parsed number, not the query text, so "085" leads to
        // 85.png.
        body += "<p class=\"score\">" + std::to_string(score) + "</p><img src=\"" +
                escapeHtml(publicUrl + "/ovra/cj/" + std::to_string(score) + ".png") +
                "\" alt=\"\">";
    }
    body += "<p><a href=\"" + escapeHtml(publicUrl + "/app") + "\">Veltaro</a></p>";
    return Answer{200, page(app + " " + unit, body), kHtml, ""};
}

}  // namespace share_landing_page
