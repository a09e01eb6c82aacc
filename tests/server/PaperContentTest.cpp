/*
 * Drives one running service through a child's use of the papers: list a volume, save a paper as
 * done, list it again, then fetch a paper file and its pictures. The same list request is sent
 * before and after saving, so the star is the change looked for.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ServiceTestSupport.h"

namespace {

// The book's papers as the service serves them: the list of a volume with the child's
// stars, the paper files with their picture addresses, and the pictures.
TEST(PaperContent, ListsPapersWithStarsAndServesTheirFiles) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    const int port = service.port();
    const std::string token = RegisterAccount(port, "lily_3");
    // The edition, grade and book are Chinese text and must be percent-encoded to travel in a URL.
    const std::string list =
        UserUrl("username=lily_3&" + SignedNow() +
                "&action=getTestList&edition=" + UrlEncode("Veltaro快乐英语") +
                "&grade=" + UrlEncode("三年级") + "&book=" + UrlEncode("上册") +
                "&rowsPerPage=100&curPage=1&totalRows=&token=" + token);
    const std::string before = Get(port, list).body;
    EXPECT_NE(before.find("\"id\":\"301\""), std::string::npos) << before;
    EXPECT_EQ(before.find("\"id\":\"311\""), std::string::npos) << "a paper of the other volume";
    EXPECT_EQ(before.find("\"username\":\"1\""), std::string::npos);

    EXPECT_EQ(Get(port, UserUrl("action=saveTested&" + SignedNow() +
                                "&username=lily_3&testId=302&token=" + token))
                  .body,
              "{\"code\":1}");
    const std::string after = Get(port, list).body;
    EXPECT_NE(after.find("\"id\":\"302\",\"name\":\""), std::string::npos);
    // The marker is absent before saving, so its first position now belongs to the new star.
    const std::size_t star = after.find("\"username\":\"1\"");
    ASSERT_NE(star, std::string::npos);
    // Searching backwards from the star finds the nearest 302 before it. A missing one gives npos,
    // which is larger than star and fails the check.
    EXPECT_LT(after.rfind("\"id\":\"302\"", star), star);
    // The 302 must be nearer to the star than the 301, which places the star in the entry of paper
    // 302.
    EXPECT_GT(after.rfind("\"id\":\"302\"", star), after.rfind("\"id\":\"301\"", star));

    const auto paper = Get(port, "/ovra/testpaper/301.json");
    ASSERT_EQ(paper.status, 200);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(paper.body.c_str()).HasParseError());
    ASSERT_TRUE(doc.IsArray());
    EXPECT_GE(doc.Size(), 10u);
    // The placeholder for the address must have been replaced before the file is served.
    EXPECT_EQ(paper.body.find("${BASE_URL}"), std::string::npos);
    EXPECT_NE(paper.body.find("/ovra/testpaper/img/cat.png"), std::string::npos);

    EXPECT_EQ(Get(port, "/ovra/testpaper/999.json").status, 404);
    // The path climbs out of the paper folder and must be answered like a missing file.
    EXPECT_EQ(Get(port, "/ovra/testpaper/../testPapers.json").status, 404);
    const auto jpeg = Get(port, "/ovra/testpaper/img/cat.jpg");
    ASSERT_EQ(jpeg.status, 200);
    EXPECT_EQ(jpeg.body.substr(0, 3), "\xFF\xD8\xFF");
    // A PNG file begins with one non-text byte, so the letters start at index 1.
    EXPECT_EQ(Get(port, "/ovra/testpaper/img/cat.png").body.substr(1, 3), "PNG");
}

}  // namespace
