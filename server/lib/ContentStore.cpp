/*
 * Reads the content folder into maps in memory, from which the accessors then answer by lookup
 * alone. load() fills a local store in a fixed order: the static lists, the edition applications
 * with the imported books merged in, the exam papers, and last the pictures and paper files.
 * loadBooks() edits the stored edition list and the still parsed applications document, so it has
 * to run after the lists are in and before the applications become text. When a required part is
 * missing or malformed, load() gives nullopt and the half-filled store is dropped.
 */
#include "server/lib/ContentStore.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Sha256.h"
#include "engine/json/JsonReader.h"

namespace {

// Each entry is both the file's path below the content folder and its key in lists_; load() fails
// when one of them is missing.
constexpr const char* kListPaths[] = {
    "/ovra/getEditions.html",       "/ovra/advertising/getinformation.html",
    "/ovra/wx/getinformation.html", "/ovra/game/getinformation.html",
    "/ovra/cj/getinformation.html",
};

// An empty file still counts as read and leaves `out` empty, so callers that need content test for
// that themselves.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string substitute(std::string text, const std::string& publicUrl) {
    static const std::string kMarker = "${BASE_URL}";
    // The search resumes behind the inserted address, so a publicUrl that itself held the marker
    // could not make the loop run forever.
    for (std::size_t at = text.find(kMarker); at != std::string::npos;
         at = text.find(kMarker, at + publicUrl.size())) {
        text.replace(at, kMarker.size(), publicUrl);
    }
    return text;
}

// A missing member and one of another type both give "", so callers cannot tell them apart. `v`
// must be an object, as FindMember requires.
std::string stringMember(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

// Gives 0 unless the member is a JSON integer that fits 64 bits: 7 gives 7, while "7" and 7.5 give
// 0.
long long intMember(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

std::string serialise(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Names of books travel in addresses and become folder names on devices.
bool isBookId(const std::string& id) {
    // Slashes, dots and capitals are all refused, so an id cannot step out of its path: "math-3a"
    // passes, "../x" and "Math" do not.
    return !id.empty() && id.size() <= 40 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

struct BookEntry {
    std::string id;
    std::string edition;
    std::string key;
    std::string title;
    long long grade = 0;
};

// One folder of books/; nullopt with `error` when it is not a whole book.
std::optional<BookEntry> readBook(const std::filesystem::path& folder, std::string& archive,
                                  std::string& cover, std::string& editionPicture,
                                  std::string& error) {
    std::string manifest;
    rapidjson::Document doc;
    if (!readFile((folder / "book.json").string(), manifest) ||
        !engine::JsonReader::parse(doc, manifest) || !doc.IsObject()) {
        error = "book.json missing or not a JSON object";
        return std::nullopt;
    }
    // The initialisers follow the field order of BookEntry. A missing title or grade is accepted
    // as "" or 0; the three members tested next are required.
    BookEntry book{stringMember(doc, "id"), stringMember(doc, "edition"), stringMember(doc, "key"),
                   stringMember(doc, "title"), intMember(doc, "grade")};
    if (!isBookId(book.id) || book.edition.empty() || book.key.empty()) {
        error = "book.json lacks a plain id, an edition or a key";
        return std::nullopt;
    }
    if (!readFile((folder / "book.tar").string(), archive) || archive.empty() ||
        !readFile((folder / "cover.png").string(), cover) || cover.empty()) {
        error = "book.tar or cover.png missing";
        return std::nullopt;
    }
    // Optional: an edition the list does not name shows the cover without it.
    if (!readFile((folder / "edition.png").string(), editionPicture) || editionPicture.empty()) {
        // This must be a copy: loadBooks() stores the cover under an address of its own as well.
        editionPicture = cover;
    }
    return book;
}

}  // namespace

// The imported books of books/, added to the edition list and the edition applications.
bool ContentStore::loadBooks(rapidjson::Document& appsDoc, const std::string& publicUrl,
                             std::string& error) {
    const std::filesystem::path root = contentDir_ + "/books";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        // A content folder without books/ is valid and leaves the lists and applications as they
        // were.
        return true;
    }
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        // Plain files and folders whose name starts with a dot are passed over, so they cannot
        // fail the load.
        if (entry.is_directory() && entry.path().filename().string().front() != '.') {
            folders.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting fixes the order of the applications, and also which
    // book supplies the picture of a new edition: the first by folder name.
    std::sort(folders.begin(), folders.end());
    rapidjson::Document editions;
    // The result needs no check here, because load() stored this text only after parsing it as an
    // array.
    engine::JsonReader::parse(editions, lists_["/ovra/getEditions.html"]);
    auto& alloc = appsDoc.GetAllocator();
    for (const auto& folder : folders) {
        std::string archive;
        std::string cover;
        std::string editionPicture;
        const auto book = readBook(folder, archive, cover, editionPicture, error);
        if (!book) {
            error = "books/" + folder.filename().string() + ": " + error;
            return false;
        }
        // Two folders may carry the same id in their book.json; the second would replace the first
        // one's archive and pictures, so the load stops instead.
        if (books_.count(book->id) != 0) {
            error = "books/" + folder.filename().string() + ": book " + book->id + " twice";
            return false;
        }
        const std::string base = publicUrl + "/ovra/books/" + book->id;
        rapidjson::Value app(rapidjson::kObjectType);
        // Copies the characters into appsDoc's allocator, since the book's strings end with this
        // pass of the loop while the document lives on.
        auto text = [&alloc](const std::string& value) {
            return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()),
                                    alloc);
        };
        app.AddMember("db", text(book->key), alloc);
        app.AddMember("img", text(base + ".png"), alloc);
        app.AddMember("name", text("book:" + book->id), alloc);
        app.AddMember("uri", text(base + ".tar"), alloc);
        // Hash and size are taken from the bytes that will be served, and before the archive is
        // moved into books_ below.
        app.AddMember("sha256", text(Sha256::ofText(archive)), alloc);
        app.AddMember("size", static_cast<int64_t>(archive.size()), alloc);
        app.AddMember("title", text(book->title), alloc);
        app.AddMember("grade", static_cast<int64_t>(book->grade), alloc);
        // The first book of an unknown edition opens a new array; later ones are appended to it.
        // PushBack needs an array, which load() has checked for the existing members.
        const auto edition = appsDoc.FindMember(book->edition.c_str());
        if (edition == appsDoc.MemberEnd()) {
            rapidjson::Value apps(rapidjson::kArrayType);
            apps.PushBack(app, alloc);
            appsDoc.AddMember(text(book->edition), apps, alloc);
        } else {
            edition->value.PushBack(app, alloc);
        }
        // Entries added by earlier passes are searched too, so two books of one new edition give a
        // single list entry.
        const bool listed =
            std::any_of(editions.Begin(), editions.End(), [&book](const rapidjson::Value& v) {
                return stringMember(v, "name") == book->edition;
            });
        if (!listed) {
            // These values belong to the editions document and so use its allocator, not the
            // `alloc` of appsDoc.
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember(
                "img", rapidjson::Value((base + "-edition.png").c_str(), editions.GetAllocator()),
                editions.GetAllocator());
            pictures_["/ovra/books/" + book->id + "-edition.png"] = editionPicture;
            entry.AddMember("name",
                            rapidjson::Value(book->edition.c_str(), editions.GetAllocator()),
                            editions.GetAllocator());
            editions.PushBack(entry, editions.GetAllocator());
        }
        pictures_["/ovra/books/" + book->id + ".png"] = std::move(cover);
        books_[book->id] = std::move(archive);
    }
    // The list is written back once, after all books were accepted.
    lists_["/ovra/getEditions.html"] = serialise(editions);
    return true;
}

std::optional<ContentStore> ContentStore::load(const std::string& contentDir,
                                               const std::string& publicUrl, std::string& error) {
    ContentStore store;
    store.contentDir_ = contentDir;
    // The address is put in before parsing, so the text that is checked is the very text that is
    // stored.
    for (const char* path : kListPaths) {
        std::string text;
        if (!readFile(contentDir + path, text)) {
            error = std::string("missing ") + path;
            return std::nullopt;
        }
        text = substitute(text, publicUrl);
        rapidjson::Document doc;
        if (!engine::JsonReader::parse(doc, text) || !doc.IsArray()) {
            error = std::string("not a JSON array: ") + path;
            return std::nullopt;
        }
        store.lists_[path] = text;
    }

    std::string apps;
    rapidjson::Document appsDoc;
    if (!readFile(contentDir + "/editionApps.json", apps) ||
        !engine::JsonReader::parse(appsDoc, substitute(apps, publicUrl)) || !appsDoc.IsObject()) {
        error = "editionApps.json missing or not a JSON object";
        return std::nullopt;
    }
    // Checked before the books are merged, because loadBooks() appends to these arrays.
    for (auto it = appsDoc.MemberBegin(); it != appsDoc.MemberEnd(); ++it) {
        if (!it->value.IsArray()) {
            error = "editionApps.json: not an array";
            return std::nullopt;
        }
    }
    if (!store.loadBooks(appsDoc, publicUrl, error)) {
        return std::nullopt;
    }
    // Turned into text only now, so that the imported books are included.
    for (auto it = appsDoc.MemberBegin(); it != appsDoc.MemberEnd(); ++it) {
        store.editionApps_[it->name.GetString()] = serialise(it->value);
    }

    std::string papers;
    rapidjson::Document papersDoc;
    if (!readFile(contentDir + "/testPapers.json", papers) ||
        !engine::JsonReader::parse(papersDoc, papers) || !papersDoc.IsArray()) {
        error = "testPapers.json missing or not a JSON array";
        return std::nullopt;
    }
    for (const auto& v : papersDoc.GetArray()) {
        // Entries that are not objects are skipped rather than failing the load, and must not
        // reach the member lookups below.
        if (!v.IsObject()) {
            continue;
        }
        Paper p;
        p.edition = stringMember(v, "edition");
        p.grade = stringMember(v, "grade");
        p.book = stringMember(v, "book");
        p.id = intMember(v, "id");
        p.name = stringMember(v, "name");
        p.questionCount = intMember(v, "questionCount");
        p.time = intMember(v, "time");
        // The list text carries names raw up to the next quote; such names cannot travel.
        if (p.id > 0 && p.name.find('"') == std::string::npos) {
            store.papers_.push_back(p);
        }
    }
    std::error_code ec;
    const std::filesystem::path root = contentDir + "/ovra";
    // An error while walking ends the loop without failing the load; what was read until then is
    // kept.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        const std::string extension = it->path().extension().string();
        // The key is the path relative to ovra/ with forward slashes: <contentDir>/ovra/wx/a.png
        // becomes "/ovra/wx/a.png".
        const std::string path = "/ovra/" + it->path().lexically_relative(root).generic_string();
        std::string bytes;
        if ((extension == ".png" || extension == ".jpg") && readFile(it->path().string(), bytes)) {
            // This runs after loadBooks(), so a file at the same path under ovra/ replaces a
            // book's picture.
            store.pictures_[path] = std::move(bytes);
        } else if (extension == ".json" && path.rfind("/ovra/testpaper/", 0) == 0 &&
                   readFile(it->path().string(), bytes)) {
            // Served as they stand: the program reads a bad paper as no paper.
            store.paperFiles_[path] = substitute(std::move(bytes), publicUrl);
        }
    }
    return store;
}

// The pointer refers into the map and holds as long as this store does; the same goes for the
// lookups below.
const std::string* ContentStore::picture(const std::string& path) const {
    const auto it = pictures_.find(path);
    return it == pictures_.end() ? nullptr : &it->second;
}

const std::string* ContentStore::paper(const std::string& path) const {
    const auto it = paperFiles_.find(path);
    return it == paperFiles_.end() ? nullptr : &it->second;
}

const std::string* ContentStore::bookArchive(const std::string& id) const {
    const auto it = books_.find(id);
    return it == books_.end() ? nullptr : &it->second;
}

const std::string* ContentStore::list(const std::string& path) const {
    const auto it = lists_.find(path);
    return it == lists_.end() ? nullptr : &it->second;
}

// Returns a copy, unlike the lookups above, so that an unknown edition can still yield a valid
// empty array.
std::string ContentStore::editionApps(const std::string& edition) const {
    const auto it = editionApps_.find(edition);
    return it == editionApps_.end() ? "[]" : it->second;
}
