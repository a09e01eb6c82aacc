#include "server/lib/ContentStore.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json/JsonReader.h"

namespace {

constexpr const char* kListPaths[] = {
    "/ovra/getEditions.html",       "/ovra/advertising/getinformation.html",
    "/ovra/wx/getinformation.html", "/ovra/game/getinformation.html",
    "/ovra/cj/getinformation.html",
};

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
    for (std::size_t at = text.find(kMarker); at != std::string::npos;
         at = text.find(kMarker, at + publicUrl.size())) {
        text.replace(at, kMarker.size(), publicUrl);
    }
    return text;
}

std::string stringMember(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

long long intMember(const rapidjson::Value& v, const char* name) {
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

}  // namespace

std::optional<ContentStore> ContentStore::load(const std::string& contentDir,
                                               const std::string& publicUrl, std::string& error) {
    ContentStore store;
    store.contentDir_ = contentDir;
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
    for (auto it = appsDoc.MemberBegin(); it != appsDoc.MemberEnd(); ++it) {
        if (!it->value.IsArray()) {
            error = "editionApps.json: not an array";
            return std::nullopt;
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        it->value.Accept(writer);
        store.editionApps_[it->name.GetString()] = buffer.GetString();
    }

    std::string papers;
    rapidjson::Document papersDoc;
    if (!readFile(contentDir + "/testPapers.json", papers) ||
        !engine::JsonReader::parse(papersDoc, papers) || !papersDoc.IsArray()) {
        error = "testPapers.json missing or not a JSON array";
        return std::nullopt;
    }
    for (const auto& v : papersDoc.GetArray()) {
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
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        const std::string extension = it->path().extension().string();
        const std::string path = "/ovra/" + it->path().lexically_relative(root).generic_string();
        std::string bytes;
        if ((extension == ".png" || extension == ".jpg") && readFile(it->path().string(), bytes)) {
            store.pictures_[path] = std::move(bytes);
        } else if (extension == ".json" && path.rfind("/ovra/testpaper/", 0) == 0 &&
                   readFile(it->path().string(), bytes)) {
            // Served as they stand: the program reads a bad paper as no paper.
            store.paperFiles_[path] = substitute(std::move(bytes), publicUrl);
        }
    }
    return store;
}

const std::string* ContentStore::picture(const std::string& path) const {
    const auto it = pictures_.find(path);
    return it == pictures_.end() ? nullptr : &it->second;
}

const std::string* ContentStore::paper(const std::string& path) const {
    const auto it = paperFiles_.find(path);
    return it == paperFiles_.end() ? nullptr : &it->second;
}

const std::string* ContentStore::list(const std::string& path) const {
    const auto it = lists_.find(path);
    return it == lists_.end() ? nullptr : &it->second;
}

std::string ContentStore::editionApps(const std::string& edition) const {
    const auto it = editionApps_.find(edition);
    return it == editionApps_.end() ? "[]" : it->second;
}
