/*
 * Turns a child's record and charts into files in one folder. Write drives it: it tries the folder
 * with a throwaway probe file, builds the file names with SafeStem and the contents with Csv and
 * ChartPicture::Png, all in memory, then writes them one after another. The first failure ends the
 * run. Nothing is kept between calls: outcome, paths and the parent's message travel in the
 * Result.
 */
#include "scenes/parents/ProgressExport.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "scenes/parents/ChartPicture.h"

namespace {

constexpr const char* kNoFolder = "请先选择一个文件夹";
constexpr const char* kNotWritable = "这个文件夹不能写入，请换一个文件夹";
constexpr const char* kFailed = "导出没有完成，请换一个文件夹再试";
constexpr const char* kWritten = "已导出到：";
constexpr const char* kProbe = ".veltaro-export-probe";

}  // namespace

std::string ProgressExport::SafeStem(const std::string& name) {
    std::string stem;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            stem += std::isalnum(byte) ? static_cast<char>(byte) : '_';
            ++i;
            continue;
        }
        // A Chinese character is three bytes from U+4E00 to U+9FFF; anything else goes.
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        // The lead byte's length must fit in the rest of the name and be followed by continuation
        // bytes (top bits 10). This also guards the reads of name[i + 1] and name[i + 2] below.
        bool whole = i + length <= name.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            // A broken sequence gives up one byte only, so an intact character right after it is
            // still found.
            length = 1;
        }
        // E5 8D 95 gives 0x5000 | 0x340 | 0x15 = 0x5355, which is kept. Other lengths yield 0 and
        // so fall outside the range.
        const unsigned code = length == 3
                                  ? ((byte & 0x0Fu) << 12) |
                                        ((static_cast<unsigned char>(name[i + 1]) & 0x3Fu) << 6) |
                                        (static_cast<unsigned char>(name[i + 2]) & 0x3Fu)
                                  : 0;
        stem += code >= 0x4E00 && code <= 0x9FFF ? name.substr(i, 3) : "_";
        i += length;
    }
    // An empty stem gives npos too, so "" and "../" (which became "___") both end up with the
    // default name.
    if (stem.find_first_not_of('_') == std::string::npos) {
        return "孩子";
    }
    return stem;
}

std::string ProgressExport::Csv(const std::vector<std::vector<std::string>>& rows) {
    std::string text = "\xEF\xBB\xBF";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            const std::string& field = row[i];
            // The field a"b,c is written as "a""b,c": wrapped in quotes, with the inner quote
            // doubled.
            if (field.find_first_of(",\"\r\n") == std::string::npos) {
                text += field;
                continue;
            }
            text += '"';
            for (char c : field) {
                text += c;
                if (c == '"') {
                    text += '"';
                }
            }
            text += '"';
        }
        // The last row gets its line end too. Without rows the text is still the three mark bytes,
        // so Write never takes a CSV for empty.
        text += "\r\n";
    }
    return text;
}

ProgressExport::Result ProgressExport::Write(const std::string& folder,
                                             const std::string& childName,
                                             const std::vector<std::vector<std::string>>& rows,
                                             const std::vector<Picture>& pictures) {
    Result result;
    if (folder.empty()) {
        result.outcome = Outcome::NoFolder;
        result.message = kNoFolder;
        return result;
    }
    std::error_code error;
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string base = folder;
    if (base.back() != '/') {
        base += '/';
    }
    // The folder must be there and take a file before anything of the record goes into it.
    const bool isFolder = std::filesystem::is_directory(folder, error);
    // The probe is tried only in an existing directory. With the error code passed in,
    // is_directory reports trouble as false instead of throwing.
    if (!isFolder || !files.writeFileAtomic(base + kProbe, "")) {
        engine::log("export: folder %s cannot be written", folder.c_str());
        result.outcome = Outcome::NotWritable;
        result.message = kNotWritable;
        return result;
    }
    std::filesystem::remove(base + kProbe, error);

    const std::string stem = SafeStem(childName);
    std::vector<std::pair<std::string, std::string>> outputs;
    outputs.emplace_back(base + stem + "-学习记录.csv", Csv(rows));
    for (const auto& [name, drawing] : pictures) {
        outputs.emplace_back(base + stem + "-" + SafeStem(name) + ".png",
                             ChartPicture::Png(drawing));
    }
    for (const auto& [path, bytes] : outputs) {
        // Empty bytes count as a failure, so no empty picture is left behind. Files written before
        // it stay on disk and are listed in result.files.
        if (bytes.empty() || !files.writeFileAtomic(path, bytes)) {
            engine::log("export: %s could not be written", path.c_str());
            result.outcome = Outcome::Failed;
            result.message = kFailed;
            return result;
        }
        result.files.push_back(path);
    }
    result.outcome = Outcome::Written;
    result.message = std::string(kWritten) + folder;
    return result;
}
