/*
 * Installs downloaded textbooks into folders of their own and switches the program between them.
 * install() checks the digest, unpacks into a staging folder, tests the manifest and databases
 * there, and only then renames the folder into place. switchTo() and applyCurrent() both use
 * setSearchFolder, which points the file search and SQLData at the same book; only switchTo() also
 * reloads the word data. Manifests are read from disk at each query, so the folders themselves are
 * the record of what is installed.
 */
#include "data/BookShelf.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/Sha256.h"
#include "data/SQLData.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/json/JsonReader.h"

namespace fs = std::filesystem;

namespace {

// A missing member and one that is not a string both read as empty text. The value must be a JSON
// object, which readManifest checks first.
std::string textMember(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

// The manifest an installed (or unpacked) book carries; an empty id when it has none.
BookShelf::Book readManifest(const std::string& folder) {
    BookShelf::Book book;
    // The file name is simply appended, so folder has to end in "/".
    auto text = engine::FileUtils::instance().readFile(folder + "book.json");
    rapidjson::Document doc;
    if (!text || !engine::JsonReader::parse(doc, *text) || !doc.IsObject()) {
        return book;
    }
    book.id = textMember(doc, "id");
    book.title = textMember(doc, "title");
    book.key = textMember(doc, "key");
    const auto grade = doc.FindMember("grade");
    book.grade = grade != doc.MemberEnd() && grade->value.IsInt() ? grade->value.GetInt() : 0;
    // A malformed id counts as no manifest: callers compare the id with the one they expect, and
    // an empty id matches no valid one.
    if (!BookShelf::IsBookId(book.id)) {
        book.id.clear();
    }
    return book;
}

// A path inside the book: relative, without "." or ".." parts, without backslashes or
// control characters.
bool isPlainPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.size() > 255) {
        return false;
    }
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative and passing for
    // control characters where char is signed.
    if (std::any_of(path.begin(), path.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; })) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        // min() turns npos into the path's length, so the last part needs no special case; after
        // it, start is one past the length and the loop ends.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        // "a/../b" fails at its second part and "a//b" at the empty one between the slashes.
        // "./book.json" fails too, so an archive has to name its files without a leading "./".
        if (part == ".." || part == "." || (part.empty() && end != path.size())) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool writeEntry(archive* in, const std::string& path) {
    // O_EXCL makes an existing path fail, so an archive that names the same file twice is refused
    // instead of overwriting the first copy.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_data_block(in, &block, &size, &offset)) == ARCHIVE_OK) {
        // Each block carries its own offset, and a sparse entry may skip ranges, so the position
        // is set for each block and not assumed to follow on.
        if (::lseek(fd, offset, SEEK_SET) != offset) {
            ok = false;
            break;
        }
        const char* bytes = static_cast<const char*>(block);
        // write() may take fewer bytes than it was given; the rest is offered again.
        while (size > 0) {
            const ssize_t wrote = ::write(fd, bytes, size);
            if (wrote <= 0) {
                ok = false;
                break;
            }
            bytes += wrote;
            size -= static_cast<size_t>(wrote);
        }
        if (!ok) {
            break;
        }
    }
    // Only ARCHIVE_EOF means the data was read to its end; a warning or an error also ends the
    // loop. fsync puts the contents on disk before install() renames the folder.
    ok = ok && rc == ARCHIVE_EOF && ::fsync(fd) == 0;
    // close() comes first in the expression so that the descriptor is released even when ok is
    // already false.
    return ::close(fd) == 0 && ok;
}

// Unpacks the tar archive into `target` (which exists and is empty).
bool unpack(const std::string& archivePath, const std::string& target) {
    // The deleter frees the reader on every return below.
    std::unique_ptr<archive, int (*)(archive*)> in(archive_read_new(), &archive_read_free);
    archive_read_support_format_tar(in.get());
    if (archive_read_open_filename(in.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        engine::log("book archive %s: %s", archivePath.c_str(), archive_error_string(in.get()));
        return false;
    }
    archive_entry* entry = nullptr;
    int entries = 0;
    long long total = 0;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(in.get(), &entry)) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname(entry);
        std::string path = name ? name : "";
        // "audio/" becomes "audio"; a lone "/" is left as it is and then refused by isPlainPath.
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        const auto type = archive_entry_filetype(entry);
        // The sum uses the sizes declared in the headers, so the limit stops an entry before any
        // of its data is written.
        total += archive_entry_size(entry);
        if (++entries > BookShelf::kMaxArchiveEntries || total > BookShelf::kMaxArchiveBytes ||
            !isPlainPath(path) || (type != AE_IFREG && type != AE_IFDIR) ||
            archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr) {
            // Links, devices and paths that would leave the book's folder are never written.
            engine::log("book archive %s: entry \"%s\" refused", archivePath.c_str(),
                        path.substr(0, 80).c_str());
            return false;
        }
        std::error_code ec;
        const fs::path full = fs::path(target) / path;
        if (type == AE_IFDIR) {
            fs::create_directories(full, ec);
            if (ec) {
                return false;
            }
            continue;
        }
        // An archive need not list a folder before the files in it, so missing parents are created
        // here.
        fs::create_directories(full.parent_path(), ec);
        if (ec || !writeEntry(in.get(), full.string())) {
            engine::log("book archive %s: entry \"%s\" not written", archivePath.c_str(),
                        path.c_str());
            return false;
        }
    }
    // A read error ends the loop with another code than ARCHIVE_EOF, and an archive without
    // entries is a failure too.
    return rc == ARCHIVE_EOF && entries > 0;
}

void removeTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

void setSearchFolder(const std::string& bookFolder) {
    auto& files = engine::FileUtils::instance();
    const std::string shelf = BookShelf::folder();
    std::vector<std::string> paths;
    for (const std::string& path : files.searchPaths()) {
        // Drops the folders of books on the shelf and keeps all other paths in their order; rfind
        // at position 0 tests the prefix only. An empty shelf needs its own test, since every path
        // begins with the empty text.
        if (shelf.empty() || path.rfind(shelf, 0) != 0) {
            paths.push_back(path);
        }
    }
    if (!bookFolder.empty()) {
        paths.insert(paths.begin(), bookFolder);
    }
    // New search folders also forget every name resolved under the old ones.
    files.setSearchPaths(paths);
    SQLData::SetBookFolder(bookFolder);
}

}  // namespace

bool BookShelf::IsBookId(const std::string& id) {
    return !id.empty() && id.size() <= 40 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::string BookShelf::folder() {
    const std::string writable = engine::FileUtils::instance().writablePath();
    return writable.empty() ? std::string() : writable + "books/";
}

std::string BookShelf::bookFolder(const std::string& id) {
    return folder() + id + "/";
}

std::vector<BookShelf::Book> BookShelf::installed() {
    std::vector<Book> books;
    std::error_code ec;
    const std::string shelf = folder();
    if (shelf.empty()) {
        return books;
    }
    // With ec given, a shelf folder that does not exist yet yields an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(shelf, ec)) {
        const std::string id = entry.path().filename().string();
        // Working folders such as ".maths-1.new" contain dots, which IsBookId refuses, so an
        // interrupted install is never listed.
        if (!IsBookId(id) || !entry.is_directory()) {
            continue;
        }
        Book book = readManifest(bookFolder(id));
        if (book.id == id) {
            books.push_back(book);
        }
    }
    std::sort(books.begin(), books.end(), [](const Book& a, const Book& b) { return a.id < b.id; });
    return books;
}

BookShelf::Book BookShelf::installedWithKey(const std::string& key) {
    for (const Book& book : installed()) {
        // A manifest without a key reads as an empty one, so an empty argument must match nothing.
        if (!key.empty() && book.key == key) {
            return book;
        }
    }
    return {};
}

std::string BookShelf::currentBook() {
    return engine::Settings::instance().getString(kCurrentBookKey, "");
}

std::string BookShelf::builtInKey() {
    // While the built-in book is open, the loaded word data already holds its key; otherwise
    // CheckBook is asked for it and the open book stays open.
    if (SQLData::BookFolder().empty()) {
        return GetSQLData()->bookKey;
    }
    std::string key;
    SQLData::CheckBook("", key);
    return key;
}

BookShelf::Outcome BookShelf::install(const std::string& archivePath, const std::string& sha256,
                                      const std::string& id) {
    const std::string shelf = folder();
    if (shelf.empty() || !IsBookId(id)) {
        return Outcome::BadBook;
    }
    // The digests are compared as exact text, so sha256 must be written as Sha256::ofFile writes
    // it, letter case included.
    const auto digest = Sha256::ofFile(archivePath);
    if (!digest || *digest != sha256) {
        engine::log("book %s: checksum does not match", id.c_str());
        return Outcome::BadChecksum;
    }
    // Staging lies inside the shelf, so the later rename stays within one folder and copies
    // nothing. For "maths-1" it is ".maths-1.new", and whatever an interrupted run left there is
    // removed first.
    const std::string staging = shelf + "." + id + ".new";
    const std::string final = shelf + id;
    removeTree(staging);
    std::error_code ec;
    fs::create_directories(staging, ec);
    if (ec) {
        return Outcome::BadBook;
    }
    if (!unpack(archivePath, staging)) {
        removeTree(staging);
        return Outcome::BadArchive;
    }
    const Book manifest = readManifest(staging + "/");
    std::string key;
    // CheckBook fills key, so it must run before the comparison with the manifest's key.
    if (manifest.id != id || !SQLData::CheckBook(staging + "/", key) || key != manifest.key) {
        engine::log("book %s: the unpacked book does not load", id.c_str());
        removeTree(staging);
        return Outcome::BadBook;
    }
    // The old copy (if any) steps aside, the new one takes its name, and only then does the
    // old one go: there is always one whole book under the name.
    const std::string old = shelf + "." + id + ".old";
    removeTree(old);
    fs::rename(final, old, ec);
    // A first install has no folder to move aside, so the rename above fails and its error is
    // dropped. If an old copy could not be moved, the next rename fails on that non-empty folder
    // and reports it.
    ec.clear();
    fs::rename(staging, final, ec);
    if (ec) {
        // Gives the old copy its name back when the new one could not take it.
        fs::rename(old, final, ec);
        removeTree(staging);
        return Outcome::BadBook;
    }
    removeTree(old);
    return Outcome::Installed;
}

bool BookShelf::switchTo(const std::string& id) {
    // Tested before anything changes; the empty id skips the test because the built-in book has no
    // folder on the shelf.
    if (!id.empty() && readManifest(bookFolder(id)).id != id) {
        return false;
    }
    engine::Settings::instance().setString(kCurrentBookKey, id);
    setSearchFolder(id.empty() ? std::string() : bookFolder(id));
    // Comes last, once setSearchFolder has told SQLData which folder to use.
    GetSQLData()->ReloadBook();
    return true;
}

void BookShelf::applyCurrent() {
    const std::string id = currentBook();
    // When the stored book has gone, the built-in one is used but the setting keeps its id, so
    // currentBook() can still name the absent book.
    const bool present = !id.empty() && readManifest(bookFolder(id)).id == id;
    setSearchFolder(present ? bookFolder(id) : std::string());
}
