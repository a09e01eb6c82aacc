#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scenes/parents/ChartDrawing.h"

// Writes a child's record as a CSV file and the pictures of the parents' area as PNG files
// into a folder the parent chose. Every file is written atomically (a reader finds the old
// file or the new one); a folder that is missing, is no folder, or takes no file is refused
// with a message that says so, and nothing is written there.
class ProgressExport {
  public:
    enum class Outcome { Written, NoFolder, NotWritable, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        std::vector<std::string> files;  // full paths of the files written
        std::string message;             // UTF-8, for the parent
    };
    // A named picture: the file's name part ("单词") and the drawing.
    using Picture = std::pair<std::string, ChartDrawing>;

    static Result Write(const std::string& folder, const std::string& childName,
                        const std::vector<std::vector<std::string>>& rows,
                        const std::vector<Picture>& pictures);

    // The CSV text of the rows: UTF-8 with a byte-order mark (so spreadsheets take it for
    // UTF-8), fields quoted where they hold a comma, a quote or a line break, lines ended
    // by CR LF.
    static std::string Csv(const std::vector<std::vector<std::string>>& rows);
    // A file-name part from a child's name: letters, digits and Chinese characters kept,
    // anything else (a "/", "..", a space) a "_"; "孩子" for a name left empty.
    static std::string SafeStem(const std::string& name);
};
