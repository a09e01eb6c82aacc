#pragma once

#include <string>
#include <vector>

// The textbooks this device has besides the one it ships with: each an imported book,
// downloaded as an archive and installed into a folder of its own under the writable
// folder's "books/" (books are content, the same for every child; which book is open is
// the settings store's "CurrentBook", an empty text for the built-in book). The open book's
// folder comes first in the search folders, so its recordings and pictures are found
// before the built-in ones; its databases are opened where they lie, never copied.
class BookShelf {
  public:
    static constexpr const char* kCurrentBookKey = "CurrentBook";
    // Refusals of an archive far beyond any book.
    static constexpr long long kMaxArchiveBytes = 256LL * 1024 * 1024;
    static constexpr int kMaxArchiveEntries = 20000;

    struct Book {
        std::string id;
        std::string title;
        std::string key;
        int grade = 0;
    };

    enum class Outcome { Installed, BadChecksum, BadArchive, BadBook };

    // Lower-case letters, digits and '-', at most 40: a folder name and a part of an address.
    static bool IsBookId(const std::string& id);
    // "<writable>/books/", and one book's folder in it (ending in "/").
    static std::string folder();
    static std::string bookFolder(const std::string& id);

    // The books installed here, by id.
    static std::vector<Book> installed();
    // The installed book with this book key; an empty id when there is none.
    static Book installedWithKey(const std::string& key);
    static std::string currentBook();
    // The book key of the book the program ships with (read from its databases when another
    // book is open).
    static std::string builtInKey();

    // Checks the archive against its checksum, unpacks it beside the books (refusing any
    // entry that is not a plain file or folder, or whose path is absolute or climbs out
    // with ".."), reads the unpacked databases with the word data's own loader, and only
    // then puts the book in place of any older copy of it, in one rename. Nothing of a
    // refused archive stays behind.
    static Outcome install(const std::string& archivePath, const std::string& sha256,
                           const std::string& id);

    // Opens the book `id` ("" the built-in one): stored as the current book, the search
    // folders and the word data follow at once. False, and nothing changed, for a book that
    // is not installed.
    static bool switchTo(const std::string& id);
    // At start: the search folders for the stored current book (the built-in book when
    // that one has gone). The word data then loads from it.
    static void applyCurrent();
};
