/*
 * Finds widget look-ups in C++ source by regular expressions and bracket counting, without a real
 * parser. The source is first turned into two masked copies of equal length, so a position found
 * in one can be used in the other and turned into a line number. From them the scanner gathers
 * file constants, loaded roots and function definitions, in that order, since each root is
 * resolved through the constants. The scan then reports direct look-ups, noting functions that
 * pass a parameter on as the name, follows the calls of those functions, adds handler tables and
 * sorts the result by line.
 */
#include "WidgetLookupScan.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace {

// The cast matters for bytes of non-ASCII text: std::isalnum is undefined for a negative char.
bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The source twice, position for position: `code` without comments, and `shape` without
// comments and with the inside of every literal blanked, so brackets and commas can be
// counted without looking into texts.
struct Texts {
    std::string code;
    std::string shape;
};

// Masks by overwriting and never removes a character, which keeps both copies aligned with the
// source. For f("a,b") // x the code copy loses only the comment, while the shape copy also has
// three blanks between the quotes, so the comma there cannot split an argument. The quotes
// themselves stay in both.
Texts prepare(const std::string& source) {
    Texts t{source, source};
    enum class State { Code, Line, Block, String, Char };
    State state = State::Code;
    for (std::size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        char next = i + 1 < source.size() ? source[i + 1] : '\0';
        // Works on the current i, captured by reference, so it can be called again after i has
        // moved on. Line breaks are kept because line numbers are counted from the masked text.
        auto blank = [&](std::string& s) {
            if (s[i] != '\n') {
                s[i] = ' ';
            }
        };
        switch (state) {
            case State::Code:
                if (c == '/' && next == '/') {
                    state = State::Line;
                    blank(t.code);
                    blank(t.shape);
                } else if (c == '/' && next == '*') {
                    state = State::Block;
                    blank(t.code);
                    blank(t.shape);
                } else if (c == '"') {
                    state = State::String;
                } else if (c == '\'' && !(i > 0 && isIdentChar(source[i - 1]))) {
                    // Not a digit separator (1'000).
                    state = State::Char;
                }
                break;
            case State::Line:
                if (c == '\n') {
                    state = State::Code;
                } else {
                    blank(t.code);
                    blank(t.shape);
                }
                break;
            case State::Block:
                blank(t.code);
                blank(t.shape);
                if (c == '*' && next == '/') {
                    // Steps over the slash, which could otherwise be taken for the start of
                    // another comment.
                    ++i;
                    blank(t.code);
                    blank(t.shape);
                    state = State::Code;
                }
                break;
            case State::String:
            case State::Char: {
                char quote = state == State::String ? '"' : '\'';
                // An escape is consumed as a pair, so the quote in \" does not end the literal.
                // Only the shape copy is blanked; the code copy keeps the text as written.
                if (c == '\\' && i + 1 < source.size()) {
                    blank(t.shape);
                    ++i;
                    blank(t.shape);
                } else if (c == quote) {
                    state = State::Code;
                } else {
                    blank(t.shape);
                }
                break;
            }
        }
    }
    return t;
}

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return "";
    }
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

struct Call {
    std::vector<std::string> args;  // trimmed, from `code`
    std::size_t close = 0;          // position of the closing parenthesis
};

// The arguments of the bracket opened at `open` (one of "([{"), split at top-level commas.
std::optional<Call> parseArgs(const Texts& t, std::size_t open) {
    // Brackets of all three kinds share one depth counter, and commas count only at depth 1: (a,
    // f(b, c)) gives "a" and "f(b, c)". Structure is read from the shape copy and the argument
    // text is cut from the code copy at the same positions.
    const char opening = t.shape[open];
    const char closing = opening == '(' ? ')' : opening == '[' ? ']' : '}';
    Call call;
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open; i < t.shape.size(); ++i) {
        char c = t.shape[i];
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
            if (depth == 0) {
                // Only the outermost pair is compared by kind; a list opened with ( and closed by
                // } is given up.
                if (c != closing) {
                    return std::nullopt;
                }
                std::string last = trim(t.code.substr(start, i - start));
                // An empty bracket gives no arguments at all, while (a,) gives two, the second one
                // empty.
                if (!last.empty() || !call.args.empty()) {
                    call.args.push_back(last);
                }
                call.close = i;
                return call;
            }
        } else if (c == ',' && depth == 1) {
            call.args.push_back(trim(t.code.substr(start, i - start)));
            start = i + 1;
        }
    }
    return std::nullopt;
}

// The matching close of the bracket at `open`, or npos.
std::size_t matching(const Texts& t, std::size_t open) {
    auto call = parseArgs(t, open);
    return call ? call->close : std::string::npos;
}

std::size_t skipSpace(const std::string& s, std::size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    return i;
}

// Past a template argument list starting at `i` (if there is one).
std::size_t skipTemplateArgs(const std::string& shape, std::size_t i) {
    // Returns the position of the next character that is not a space, after the list if there was
    // one. Nested lists are counted, so both closing signs of <A<B>> are needed. A semicolon or
    // opening brace before the end means the sign was no argument list, and the result is npos.
    i = skipSpace(shape, i);
    if (i >= shape.size() || shape[i] != '<') {
        return i;
    }
    int depth = 0;
    for (; i < shape.size(); ++i) {
        if (shape[i] == '<') {
            ++depth;
        } else if (shape[i] == '>' && --depth == 0) {
            return skipSpace(shape, i + 1);
        } else if (shape[i] == ';' || shape[i] == '{') {
            break;
        }
    }
    return std::string::npos;
}

// The text of an argument that is exactly one plain string literal.
std::optional<std::string> literal(const std::string& arg) {
    // Starting and ending with a quote is not enough: "select" + n + "_label" does too, and is
    // turned down for the quotes inside. A backslash is turned down as well, since escapes are not
    // decoded here and the name would come out wrong.
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') {
        return std::nullopt;
    }
    std::string inner = arg.substr(1, arg.size() - 2);
    if (inner.find('"') != std::string::npos || inner.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return inner;
}

// The identifier an argument is, with qualifiers and common wrappings taken off.
std::optional<std::string> identifier(std::string arg) {
    // Each suffix is taken off once, in this order, and only when something is left before it;
    // root.get() becomes root.
    for (const char* suffix : {".c_str()", ".get()"}) {
        std::string s = suffix;
        if (arg.size() > s.size() && arg.compare(arg.size() - s.size(), s.size(), s) == 0) {
            arg = trim(arg.substr(0, arg.size() - s.size()));
        }
    }
    while (!arg.empty() && (arg.front() == '*' || arg.front() == '&')) {
        arg = trim(arg.substr(1));
    }
    if (arg.rfind("this->", 0) == 0) {
        arg = arg.substr(6);
    }
    // Keeps what follows the last qualifier, so constants and variables are matched by bare name
    // whatever scope they were written with.
    std::size_t colons = arg.rfind("::");
    if (colons != std::string::npos) {
        arg = arg.substr(colons + 2);
    }
    // What is left must be a single name. Numbers, sums, calls and member chains such as a.b end
    // here.
    if (arg.empty() || std::isdigit(static_cast<unsigned char>(arg[0])) ||
        !std::all_of(arg.begin(), arg.end(), isIdentChar)) {
        return std::nullopt;
    }
    return arg;
}

// The parameter names of a parameter list.
std::vector<std::string> parameterNames(const std::vector<std::string>& params) {
    // Gives one entry for each parameter, in order, even if it is empty, because callers use the
    // index to pick the matching argument of a call. The name is read backwards from the end:
    // "const char* name" gives "name", and an unnamed "Widget*" gives "".
    std::vector<std::string> names;
    for (std::string p : params) {
        // A default value would otherwise be taken for the name, as it stands last.
        std::size_t eq = p.find('=');
        if (eq != std::string::npos) {
            p = trim(p.substr(0, eq));
        }
        std::size_t end = p.size();
        std::size_t begin = end;
        while (begin > 0 && isIdentChar(p[begin - 1])) {
            --begin;
        }
        names.push_back(p.substr(begin, end - begin));
    }
    return names;
}

// A function or lambda with a body. All positions are offsets that hold for both masked copies.
struct Definition {
    std::string name;
    std::vector<std::string> params;
    std::size_t bodyOpen = 0;
    std::size_t bodyClose = 0;
    // Where calls of it are looked for: a lambda lives to the end of its block.
    std::size_t scopeBegin = 0;
    std::size_t scopeEnd = 0;
    std::size_t namePos = 0;
};

// Where the block holding `pos` ends.
std::size_t blockEnd(const std::string& shape, std::size_t pos) {
    // Blocks opened after pos raise the depth and close again, so the first brace that takes it
    // below zero belongs to the block around pos. At file level there is none, and the end of the
    // text is returned.
    int depth = 0;
    for (std::size_t i = pos; i < shape.size(); ++i) {
        if (shape[i] == '{') {
            ++depth;
        } else if (shape[i] == '}' && --depth < 0) {
            return i;
        }
    }
    return shape.size();
}

// Words that can stand before a parenthesis without naming a function; "if (x) {" would otherwise
// look just like a definition.
const std::set<std::string> kNotFunctions = {"if",    "for",    "while",  "switch",
                                             "catch", "return", "sizeof", "decltype"};

std::vector<Definition> findDefinitions(const Texts& t) {
    std::vector<Definition> defs;
    static const std::regex lambdaRe(R"re(\bauto\s+([A-Za-z_]\w*)\s*=\s*\[)re");
    for (auto it = std::sregex_iterator(t.shape.begin(), t.shape.end(), lambdaRe);
         it != std::sregex_iterator(); ++it) {
        // The pattern ends with the opening bracket of the capture list, so this is the last
        // character matched.
        std::size_t captureOpen = it->position(0) + it->length(0) - 1;
        std::size_t captureClose = matching(t, captureOpen);
        if (captureClose == std::string::npos) {
            continue;
        }
        std::size_t open = skipSpace(t.shape, captureClose + 1);
        // A lambda without a parameter list has no parameter to pass on as a name, so it is of no
        // use as a wrapper.
        if (open >= t.shape.size() || t.shape[open] != '(') {
            continue;
        }
        auto params = parseArgs(t, open);
        if (!params) {
            continue;
        }
        // Searching for the brace passes over anything between the parameters and the body, such
        // as mutable or a return type.
        std::size_t body = t.shape.find('{', params->close);
        if (body == std::string::npos) {
            continue;
        }
        Definition d;
        d.name = (*it)[1];
        d.params = parameterNames(params->args);
        d.bodyOpen = body;
        d.bodyClose = matching(t, body);
        d.scopeBegin = it->position(0);
        d.scopeEnd = blockEnd(t.shape, it->position(0));
        d.namePos = it->position(1);
        defs.push_back(d);
    }
    // Matches calls as well as definitions; what follows the closing parenthesis tells them apart
    // below.
    static const std::regex functionRe(R"re(\b([A-Za-z_]\w*)\s*\()re");
    for (auto it = std::sregex_iterator(t.shape.begin(), t.shape.end(), functionRe);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        if (kNotFunctions.count(name)) {
            continue;
        }
        std::size_t open = it->position(0) + it->length(0) - 1;
        auto params = parseArgs(t, open);
        if (!params) {
            continue;
        }
        // A definition: the parameter list is followed by qualifiers and the body.
        std::size_t i = skipSpace(t.shape, params->close + 1);
        static const std::regex qualifiers(R"re(^(\s*(const|noexcept|override|final)\b)*\s*\{)re");
        std::smatch q;
        // The pattern is anchored at the start, so a short piece is enough and the rest of the
        // source is not copied for each match. The piece needs a variable of its own because the
        // match result refers into it.
        std::string after = t.shape.substr(i, 80);
        if (!std::regex_search(after, q, qualifiers)) {
            continue;
        }
        Definition d;
        d.name = name;
        d.params = parameterNames(params->args);
        d.bodyOpen = i + q.length(0) - 1;
        d.bodyClose = matching(t, d.bodyOpen);
        // Unlike a lambda, a function may be called from anywhere in the source, also above its
        // definition.
        d.scopeBegin = 0;
        d.scopeEnd = t.shape.size();
        d.namePos = it->position(1);
        defs.push_back(d);
    }
    return defs;
}

const Definition* enclosing(const std::vector<Definition>& defs, std::size_t pos) {
    const Definition* best = nullptr;
    for (const Definition& d : defs) {
        // Of the bodies around pos, the one that opens last is the innermost. With a function body
        // from 100 to 400 and a lambda body from 150 to 200, position 170 belongs to the lambda
        // and 300 to the function.
        if (d.bodyOpen < pos && pos < d.bodyClose && (!best || d.bodyOpen > best->bodyOpen)) {
            best = &d;
        }
    }
    return best;
}

int indexOf(const std::vector<std::string>& names, const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// A function whose parameter is the looked-up name.
struct Wrapper {
    // Points into the scanner's defs_, which must not be changed or refilled once wrappers have
    // been noted.
    const Definition* def;
    // Index into the definition's parameters and, equally, into the arguments of a call.
    int nameIndex;
    int fileIndex;          // -1: the file is fixed
    std::string fixedFile;  // "" with neither: the file is not known
};

// Tells key.find(...) from a plain find(...), as a method of another object may share the name of
// a wrapper. Spaces and line breaks before the name are skipped first.
bool isMemberAccess(const std::string& shape, std::size_t pos) {
    std::size_t i = pos;
    while (i > 0 && std::isspace(static_cast<unsigned char>(shape[i - 1]))) {
        --i;
    }
    return (i >= 1 && shape[i - 1] == '.') || (i >= 2 && shape.compare(i - 2, 2, "->") == 0);
}

// Holds everything learned about one source. Results pile up in the members, so an object is meant
// for one source and one call of scan().
class Scanner {
  public:
    explicit Scanner(const std::string& source) : t_(prepare(source)) {
        // Offsets at which lines begin, in rising order, as the binary search in lineOf needs
        // them.
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < t_.code.size(); ++i) {
            if (t_.code[i] == '\n') {
                lineStarts_.push_back(i + 1);
            }
        }
        findConstants();
        findRoots();
        defs_ = findDefinitions(t_);
    }

    std::vector<WidgetLookup> scan() {
        scanLookupCalls();
        // Must follow scanLookupCalls, which fills the list. Following the calls adds no wrappers,
        // so a wrapper around a wrapper is not traced.
        for (const Wrapper& w : wrappers_) {
            scanWrapperCalls(w);
        }
        scanHandlerTables();
        // Three passes have filled the list one after another, so it is not yet in source order.
        // Look-ups on the same line compare equal, and std::sort leaves their order open.
        std::sort(found_.begin(), found_.end(),
                  [](const WidgetLookup& a, const WidgetLookup& b) { return a.line < b.line; });
        return found_;
    }

  private:
    int lineOf(std::size_t pos) const {
        // Counts the line starts at or before pos, which is the line number from 1. With starts 0,
        // 10 and 25, position 12 gives 2.
        return static_cast<int>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos) -
                                lineStarts_.begin());
    }

    void findConstants() {
        // Runs over the code copy because the file name is inside a literal and blank in the other
        // one. Accepts kLayout = "X.json", kLayout[] = "X.json" and kLayout{"X.json"; for a name
        // assigned twice the later file stays.
        static const std::regex re(
            R"re(\b([A-Za-z_]\w*)\s*(?:\[\s*\d*\s*\])?\s*(?:=\s*|\{\s*)"([^"\n]+\.json)")re");
        for (auto it = std::sregex_iterator(t_.code.begin(), t_.code.end(), re);
             it != std::sregex_iterator(); ++it) {
            constants_[(*it)[1]] = (*it)[2];
            layouts_.insert((*it)[2]);
        }
    }

    std::optional<std::string> resolveFile(const std::string& arg) const {
        if (auto text = literal(arg)) {
            // The length test asks for at least one character before the ending. A literal of
            // another kind is refused at once and not looked up as a constant.
            if (text->size() > 5 && text->compare(text->size() - 5, 5, ".json") == 0) {
                return text;
            }
            return std::nullopt;
        }
        if (auto id = identifier(arg)) {
            auto it = constants_.find(*id);
            if (it != constants_.end()) {
                return it->second;
            }
        }
        return std::nullopt;
    }

    // Variables holding a tree loaded from a known layout (and copies of them).
    void findRoots() {
        static const std::regex loadRe(
            R"re(\b([A-Za-z_]\w*)\s*=\s*(?:engine::)?LayoutReader::load\s*\()re");
        static const std::regex copyRe(
            R"re(\b([A-Za-z_]\w*)\s*=\s*([A-Za-z_]\w*)(\.get\(\))?\s*;)re");
        // The shape copy keeps a load mentioned inside a text from matching; the argument still
        // comes from the code copy.
        for (auto it = std::sregex_iterator(t_.shape.begin(), t_.shape.end(), loadRe);
             it != std::sregex_iterator(); ++it) {
            auto call = parseArgs(t_, it->position(0) + it->length(0) - 1);
            if (call && call->args.size() == 1) {
                if (auto file = resolveFile(call->args[0])) {
                    roots_[(*it)[1]] = *file;
                    layouts_.insert(*file);
                }
            }
        }
        for (auto it = std::sregex_iterator(t_.shape.begin(), t_.shape.end(), copyRe);
             it != std::sregex_iterator(); ++it) {
            auto from = roots_.find((*it)[2]);
            if (from != roots_.end()) {
                // Roots grow while the copies are read in source order, so a copy of a copy is
                // followed if it comes later. emplace does not replace a variable that already has
                // a file from a load. For panel_ = root.get(); panel_ takes the file of root.
                roots_.emplace((*it)[1], from->second);
            }
        }
    }

    std::optional<std::string> rootFile(const std::string& arg) const {
        if (auto id = identifier(arg)) {
            auto it = roots_.find(*id);
            if (it != roots_.end()) {
                return it->second;
            }
        }
        return std::nullopt;
    }

    void add(const std::string& name, const std::optional<std::string>& file, std::size_t pos) {
        // An unknown file becomes "" here, which is how it is reported to the caller.
        found_.push_back({name, file.value_or(""), lineOf(pos)});
    }

    void scanLookupCalls() {
        static const std::regex re(
            R"re(\b(requireWidgetAs|requireWidget|findWidgetAs|findWidget)\b)re");
        for (auto it = std::sregex_iterator(t_.shape.begin(), t_.shape.end(), re);
             it != std::sregex_iterator(); ++it) {
            std::size_t pos = it->position(0);
            // Steps over <engine::Button> in the As forms, so that all four functions are read the
            // same way from the parenthesis on.
            std::size_t open = skipTemplateArgs(t_.shape, pos + it->length(0));
            if (open == std::string::npos || open >= t_.shape.size() || t_.shape[open] != '(') {
                continue;
            }
            auto call = parseArgs(t_, open);
            if (!call || call->args.size() < 2) {
                continue;
            }
            if (auto name = literal(call->args[1])) {
                // A third argument decides alone: if it cannot be resolved the file stays unknown,
                // and the root is not asked.
                std::optional<std::string> file =
                    call->args.size() >= 3 ? resolveFile(call->args[2]) : rootFile(call->args[0]);
                add(*name, file, pos);
                continue;
            }
            // The name is no literal. It may be a parameter, and then the literals are found at
            // the calls of the surrounding function.
            noteWrapper(pos, *call);
        }
    }

    // A look-up whose name is a parameter of the function around it makes that function a
    // wrapper.
    void noteWrapper(std::size_t pos, const Call& call) {
        auto nameParam = identifier(call.args[1]);
        const Definition* def = enclosing(defs_, pos);
        if (!nameParam || !def) {
            return;
        }
        // Only parameters of the innermost function count. A local variable or a name put together
        // at run time ends here without a report.
        int nameIndex = indexOf(def->params, *nameParam);
        if (nameIndex < 0) {
            return;
        }
        Wrapper w{def, nameIndex, -1, ""};
        if (call.args.size() >= 3) {
            // A constant fixes the file for all calls; otherwise a parameter makes each call bring
            // its own. If it is neither, fileIndex stays -1 and the file is reported as unknown.
            if (auto file = resolveFile(call.args[2])) {
                w.fixedFile = *file;
            } else if (auto fileParam = identifier(call.args[2])) {
                w.fileIndex = indexOf(def->params, *fileParam);
            }
        } else if (auto file = rootFile(call.args[0])) {
            w.fixedFile = *file;
        }
        // Nothing is merged: a function with two look-ups through its parameters gives two
        // wrappers, and each of its calls is reported for both.
        wrappers_.push_back(w);
    }

    void scanWrapperCalls(const Wrapper& w) {
        // The name holds only word characters, so it needs no escaping in the pattern.
        const std::regex re("\\b" + w.def->name + "\\s*\\(");
        auto begin = t_.shape.begin() + static_cast<std::ptrdiff_t>(w.def->scopeBegin);
        auto end = t_.shape.begin() + static_cast<std::ptrdiff_t>(w.def->scopeEnd);
        for (auto it = std::sregex_iterator(begin, end, re); it != std::sregex_iterator(); ++it) {
            // Match positions count from the start of the searched range and have to be moved back
            // to offsets in the whole source.
            std::size_t pos = w.def->scopeBegin + it->position(0);
            // The first test drops the definition itself, whose name is also followed by a
            // parenthesis.
            if (pos == w.def->namePos || isMemberAccess(t_.shape, pos)) {
                continue;
            }
            auto call = parseArgs(t_, pos + it->length(0) - 1);
            // Keeps the index below within the arguments, for instance when an unrelated function
            // of that name takes fewer.
            if (!call || static_cast<int>(call->args.size()) <= w.nameIndex) {
                continue;
            }
            auto name = literal(call->args[w.nameIndex]);
            if (!name) {
                continue;
            }
            std::optional<std::string> file;
            if (!w.fixedFile.empty()) {
                file = w.fixedFile;
            } else if (w.fileIndex >= 0 && static_cast<int>(call->args.size()) > w.fileIndex) {
                file = resolveFile(call->args[w.fileIndex]);
            }
            add(*name, file, pos);
        }
    }

    void scanHandlerTables() {
        // Needs the code copy for the names. Only handlers whose name ends in Event are taken,
        // which leaves out other pairs of a text and a method pointer.
        static const std::regex re(
            R"re(\{\s*"([^"\n]+)"\s*,\s*&\s*[A-Za-z_][\w:]*::[A-Za-z_]\w*Event\s*\})re");
        for (auto it = std::sregex_iterator(t_.code.begin(), t_.code.end(), re);
             it != std::sregex_iterator(); ++it) {
            std::optional<std::string> file;
            // An entry does not say which layout it belongs to, so the file is given only when the
            // constants and loads found earlier leave a single candidate.
            if (layouts_.size() == 1) {
                file = *layouts_.begin();
            }
            add((*it)[1], file, it->position(0));
        }
    }

    Texts t_;
    std::vector<std::size_t> lineStarts_;
    // Name of a constant to its layout file; filled before roots_, which is resolved through it.
    std::map<std::string, std::string> constants_;
    // Name of a variable to the layout its tree was loaded from, for the whole source and not for
    // each function.
    std::map<std::string, std::string> roots_;
    std::set<std::string> layouts_;
    std::vector<Definition> defs_;
    std::vector<Wrapper> wrappers_;
    std::vector<WidgetLookup> found_;
};

}  // namespace

std::vector<WidgetLookup> scanWidgetLookups(const std::string& source) {
    return Scanner(source).scan();
}
