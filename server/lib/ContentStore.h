#pragma once

#include <rapidjson/fwd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The service's sample content, read once at start from the content folder: the static
// lists under ovra/ (with "${BASE_URL}" replaced by the public address), the applications
// of each edition and the exam paper list entries.
class ContentStore {
  public:
    struct Paper {
        std::string edition;
        std::string grade;
        std::string book;
        long long id = 0;
        std::string name;
        long long questionCount = 0;
        long long time = 0;
    };

    // nullopt with `error` when a file is missing or malformed.
    static std::optional<ContentStore> load(const std::string& contentDir,
                                            const std::string& publicUrl, std::string& error);

    // The list text served at `path` ("/ovra/..."), or nullptr.
    const std::string* list(const std::string& path) const;
    // The JSON array of an edition's applications; "[]" for an unknown edition.
    std::string editionApps(const std::string& edition) const;
    const std::vector<Paper>& papers() const { return papers_; }
    const std::string& contentDir() const { return contentDir_; }
    // The bytes of the picture at `path` ("/ovra/....png"), or nullptr. Pictures are read
    // into memory at start, so no request path ever reaches the file system.
    const std::string* picture(const std::string& path) const;
    // The text of the paper file at `path` ("/ovra/testpaper/<id>.json"), or nullptr; read
    // at start like the pictures, with "${BASE_URL}" replaced.
    const std::string* paper(const std::string& path) const;
    // The archive of the imported book `id` ("/ovra/books/<id>.tar"), or nullptr. Books are
    // the folders of books/ in the content folder, each as veltaro-import wrote it
    // (book.json, book.tar, cover.png); they join their edition's applications, and their
    // edition joins the edition list when it is not there yet.
    const std::string* bookArchive(const std::string& id) const;
    std::size_t bookCount() const { return books_.size(); }

  private:
    bool loadBooks(rapidjson::Document& appsDoc, const std::string& publicUrl, std::string& error);

    std::string contentDir_;
    std::map<std::string, std::string> lists_;
    std::map<std::string, std::string> editionApps_;
    std::map<std::string, std::string> pictures_;
    std::map<std::string, std::string> paperFiles_;
    std::map<std::string, std::string> books_;
    std::vector<Paper> papers_;
};
