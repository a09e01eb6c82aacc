/*
 * Follows a book from its folder to the download. The first test runs the service and compares the
 * edition's application entry, the edition list and the served bytes with the archive on disk,
 * whole and by range. The second loads a ContentStore directly from a changed copy of the content,
 * first with a valid extra book and then with one broken folder after another, and checks the
 * error text.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ServiceProcess.h"
#include "common/Sha256.h"
#include "common/TextUtil.h"
#include "server/lib/ContentStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kSampleBook =
    std::string(VELTARO_RESOURCES_DIR) + "/service/books/veltaro-grade4";

// Binary mode keeps the bytes as stored, so that size, hash and ranges can be compared. A file
// that can't be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

// The sample book joins its edition's applications with what a download must add up to, and
// comes whole or in one range at a time.
TEST(BookContent, TheImportedBookIsListedAndServedInRanges) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    const auto apps =
        Get(service.port(), "/interface/user?action=getEditionApps&" + SignedNow() +
                                "&edition=" + UrlEncode("Veltaro课堂英语") + "&platform=android");
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(apps.body.c_str()).HasParseError());
    ASSERT_TRUE(doc.IsArray());
    // Points into doc, so doc must stay alive and unparsed while book is in use; it stays null
    // when no entry has the name.
    const rapidjson::Value* book = nullptr;
    for (const auto& app : doc.GetArray()) {
        if (std::string(app["name"].GetString()) == "book:book12-4") {
            book = &app;
        }
    }
    ASSERT_NE(book, nullptr) << apps.body;
    const std::string archive = readFile(kSampleBook + "/book.tar");
    const std::string base = "http://127.0.0.1:" + std::to_string(service.port());
    EXPECT_STREQ((*book)["db"].GetString(), "12-4");
    EXPECT_EQ((*book)["uri"].GetString(), base + "/ovra/books/book12-4.tar");
    EXPECT_EQ((*book)["img"].GetString(), base + "/ovra/books/book12-4.png");
    // Hash and size are worked out from the file on disk, so a replaced sample archive needs no
    // new constants here.
    EXPECT_EQ((*book)["sha256"].GetString(), Sha256::ofText(archive));
    EXPECT_EQ((*book)["size"].GetInt64(), static_cast<int64_t>(archive.size()));
    // Its edition is new: it joins the edition list with the book's cover.
    const auto editions = Get(service.port(), "/ovra/getEditions.html");
    // Searches for the serialized text, so the order of members, img before name, is part of what
    // is checked.
    EXPECT_NE(
        editions.body.find("{\"img\":\"" + base +
                           "/ovra/books/book12-4-edition.png\",\"name\":\"Veltaro课堂英语\"}"),
        std::string::npos)
        << editions.body;

    httplib::Client client("127.0.0.1", service.port());
    const auto whole = client.Get("/ovra/books/book12-4.tar");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print the whole archive.
    EXPECT_TRUE(whole->body == archive);
    const auto range = client.Get("/ovra/books/book12-4.tar", {{"Range", "bytes=1000-1999"}});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->status, 206);
    // Both ends of an HTTP range are inclusive: 1000-1999 is 1000 bytes, which is substr(1000,
    // 1000). The archive must be longer than that for the comparison to hold.
    EXPECT_TRUE(range->body == archive.substr(1000, 1000));
    // Offsets start at 0, so the archive's size is the first offset past its last byte and nothing
    // is left to send: 416, not an empty 206.
    const auto beyond = client.Get("/ovra/books/book12-4.tar",
                                   {{"Range", "bytes=" + std::to_string(archive.size()) + "-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    // A range that runs past the end ends at the end.
    const auto tail = client.Get("/ovra/books/book12-4.tar",
                                 {{"Range", "bytes=" + std::to_string(archive.size() - 10) + "-" +
                                                std::to_string(archive.size() + 100)}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_TRUE(tail->body == archive.substr(archive.size() - 10));
    const auto pictureBeyond =
        client.Get("/ovra/editions/edition_veltaro.png", {{"Range", "bytes=99999999-"}});
    ASSERT_TRUE(pictureBeyond);
    EXPECT_EQ(pictureBeyond->status, 416);
    const auto cover = client.Get("/ovra/books/book12-4.png");
    ASSERT_TRUE(cover);
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(cover->body.substr(1, 3), "PNG");
    // An unknown id, an encoded "../" and the book's real folder path: a download goes by the
    // book's id, not by where its files lie.
    for (const char* missing : {"/ovra/books/book99-9.tar", "/ovra/books/..%2Fbook.tar",
                                "/ovra/books/veltaro-grade4/book.tar"}) {
        EXPECT_EQ(Get(service.port(), missing).status, 404) << missing;
    }
}

// A book of an edition the list does not name adds the edition; a folder that is no whole
// book stops the service at start with its name.
TEST(BookContent, BooksFolderRules) {
    // Works on a copy because the test adds and removes book folders.
    TempFolder content("content");
    fs::copy(std::string(VELTARO_RESOURCES_DIR) + "/service", content.path(),
             fs::copy_options::recursive);
    const std::string books = content.path().string() + "/books/";
    fs::create_directories(books + "other");
    fs::copy(kSampleBook + "/book.tar", books + "other/book.tar");
    fs::copy(kSampleBook + "/cover.png", books + "other/cover.png");
    // The stream is a temporary, closed at the end of this statement, so the manifest is on disk
    // before load reads it. The id "other-3" differs from the folder name "other" to show that
    // addresses are built from the id.
    std::ofstream(books + "other/book.json")
        << R"({"id":"other-3","edition":"新课本英语","key":"40-3","title":"新课本英语","grade":3})";
    std::string error;
    auto store = ContentStore::load(content.path().string(), "http://svc", error);
    ASSERT_TRUE(store) << error;
    // The sample book that came with the copy, and the one added above.
    EXPECT_EQ(store->bookCount(), 2u);
    EXPECT_NE(
        store->list("/ovra/getEditions.html")
            ->find(R"({"img":"http://svc/ovra/books/other-3-edition.png","name":"新课本英语"})"),
        std::string::npos);
    EXPECT_NE(store->editionApps("新课本英语").find("\"book:other-3\""), std::string::npos);
    EXPECT_NE(store->picture("/ovra/books/other-3.png"), nullptr);

    struct Case {
        const char* what;
        std::string manifest;
        bool archive;
        const char* expected;
    };
    // The sample book stays in the copy throughout, which is why the id "book12-4" counts as a
    // second one. The expected text tells which rule stopped the load, so a case can't pass by
    // failing for another reason.
    const Case cases[] = {
        {"an id that is no plain name", R"({"id":"../x","edition":"E","key":"40-3"})", true,
         "plain id"},
        {"no edition", R"({"id":"x","key":"40-3"})", true, "plain id"},
        {"no archive", R"({"id":"x","edition":"E","key":"40-3"})", false, "book.tar"},
        {"the same id twice", R"({"id":"book12-4","edition":"E","key":"40-3"})", true, "twice"},
        {"no JSON", "{", true, "book.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty folder: a book.tar left by the case before would complete the "no
        // archive" book, and fs::copy fails on a file that is already there.
        fs::remove_all(books + "other");
        fs::create_directories(books + "other");
        std::ofstream(books + "other/book.json") << c.manifest;
        fs::copy(kSampleBook + "/cover.png", books + "other/cover.png");
        if (c.archive) {
            fs::copy(kSampleBook + "/book.tar", books + "other/book.tar");
        }
        // Otherwise the message of the previous case could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(ContentStore::load(content.path().string(), "http://svc", error));
        EXPECT_NE(error.find("books/"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
