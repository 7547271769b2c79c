/*
 * Reads a play script line by line: each line is cut into words, the words are matched against
 * `namedCommands()`, and the entry found parses its own arguments into the Command. A bad line
 * becomes an error with its number and reading goes on, so one pass collects the errors of the
 * whole script. The number readers serve the entries' parsers. The formatting functions at the end
 * turn values back into text, with strings escaped the way the tokenizer reads them.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/base/StdCompat.h"

namespace bg::script {
namespace {

// After an error `words` may hold the words read before it and `source` is still empty, so `error`
// has to be tested first, as parseScript does.
struct Tokens {
    std::vector<Word> words;
    std::string source;  // the line without its comment, trimmed
    std::string error;
};

// The carriage return counts as a blank, so a script with CRLF line ends reads like one with LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One pass over the line, with `i` moving past blanks, a quoted word or a bare word in turn. The
// first error ends the pass, so a line reports at most one.
Tokens tokenize(std::string_view line) {
    Tokens out;
    std::size_t i = 0;
    std::size_t end = 0;  // end of the last word, for `source`
    std::size_t begin = std::string_view::npos;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a word would begin: `a#b` is one word, while `a #b` is the word `a`
        // and a comment.
        if (line[i] == '#') break;
        if (begin == std::string_view::npos) begin = i;
        Word word;
        // The `quoted` flag stays with the word because the quotes themselves are dropped: `"5"`
        // is text and no number to toInteger, and `""` is a real, empty word.
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash that ends the line has nothing to escape. It is kept as text, and
                // the line then fails for its missing closing quote.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                        case 'n': word.text += '\n'; break;
                        case 't': word.text += '\t'; break;
                        case '"':
                        case '\\': word.text += e; break;
                        default:
                            out.error = std::string("unknown escape \\") + e + " in a quoted word";
                            return out;
                    }
                    continue;
                }
                word.text += c;
            }
            if (!closed) {
                out.error = "a quoted word has no closing \"";
                return out;
            }
            // Refuses `"a"b`, which would otherwise read as two words with no space between them.
            // A comment may follow the quote directly.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                out.error = "a quoted word must be followed by a space";
                return out;
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"') {
                    out.error = "a quote inside a word (quote the whole word instead)";
                    return out;
                }
                word.text += line[i++];
            }
        }
        // Set only after a whole word, so trailing blanks and the comment stay out of `source`:
        // for `  frames 5  # x`, `begin` is 2 and `end` is 10, which gives `frames 5`.
        end = i;
        out.words.push_back(std::move(word));
    }
    if (begin != std::string_view::npos) out.source = std::string(line.substr(begin, end - begin));
    return out;
}

}  // namespace

std::optional<long long> toInteger(const Word& w) {
    if (w.quoted || w.text.empty()) return std::nullopt;
    long long v = 0;
    const char* first = w.text.data();
    const char* last = first + w.text.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The number must use up the whole word, so `5x` is refused, and so is a value too large for
    // long long. std::from_chars takes no leading plus sign either.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

std::optional<double> toNumber(const Word& w) {
    if (w.quoted || w.text.empty()) return std::nullopt;
    double v = 0;
    const char* first = w.text.data();
    const char* last = first + w.text.size();
    auto [ptr, ec] = fromChars(first, last, v);
    // Infinity and NaN are kept out here, so callers can compare the result with their limits
    // without a special case.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string usage(std::string_view form) { return "expected: " + std::string(form); }

// The pieces are views into `text`, which must outlive them. Empty pieces are kept and an empty
// `text` gives one empty piece, so the result has at least one element; namedCommands relies on
// that when it calls `back()`.
std::vector<std::string_view> splitWords(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(separator, at);
        out.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return out;
        at = next + 1;
    }
}

// Needs a line with at least one word, which parseScript ensures by skipping empty ones.
std::string Line::hint() const { return commandHint({words_[0].text}); }

namespace {

// The entry a line names: the one whose whole name its first words make (a quoted word counts by
// its text), the longest such name, and among entries of that name the one that takes as many
// words as follow it. Nothing names it: the hint for the longest start of a name the line has.
std::string parseLine(const std::vector<Word>& words, Command& out) {
    if (words[0].quoted) return "a command starts with a bare word, not a quoted one";
    const CommandEntry* best = nullptr;
    std::size_t bestLength = 0, bestVariant = 0;
    bool bestFits = false;
    std::size_t longestStart = 0;
    for (const NamedCommand& c : namedCommands()) {
        const std::vector<std::string_view>& name = c.words;
        // Counts the matching words before the name's last one, which is compared separately
        // because it may list alternatives.
        std::size_t same = 0;
        while (same + 1 < name.size() && same < words.size() && words[same].text == name[same]) ++same;
        // Either an earlier word differs or the line ends before the name does. For the line
        // `expect` and a name `expect text`, `same` is 1, so the error can hint at what follows
        // `expect`.
        if (same + 1 < name.size() || same >= words.size()) {
            longestStart = std::max(longestStart, same);
            continue;
        }
        const auto variant = std::find(c.last.begin(), c.last.end(), words[same].text);
        if (variant == c.last.end()) {
            longestStart = std::max(longestStart, same);
            continue;
        }
        // The subtraction cannot wrap: `words[same]` exists at this point, so the line has at
        // least as many words as the name. An entry with `arguments` -1 never counts as fitting.
        const bool fits = c.entry->arguments == static_cast<int>(words.size() - name.size());
        // Among names of equal length the earlier entry stays unless only the later one fits, so
        // table order decides the remaining ties.
        if (name.size() > bestLength || (name.size() == bestLength && fits && !bestFits)) {
            best = c.entry;
            bestLength = name.size();
            bestVariant = static_cast<std::size_t>(variant - c.last.begin());
            bestFits = fits;
        }
    }
    if (!best) {
        // No command begins with this word, so the error lists the verbs instead of a form.
        if (longestStart == 0) return unknownCommand(words[0].text);
        std::vector<std::string_view> start;
        for (std::size_t i = 0; i < longestStart; ++i) start.push_back(words[i].text);
        return usage(commandHint(start));
    }
    std::string name;
    // Built from the line's words, so it shows the alternative that was written, not the whole
    // `a|b` of the table.
    for (std::size_t i = 0; i < bestLength; ++i) name += (i ? " " : "") + words[i].text;
    out.name = std::move(name);
    out.entry = best;
    // The Line only refers to `words`, so an entry's parser must copy what it keeps into its
    // arguments.
    return best->parse(Line(words, bestVariant), out.args);
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors write
    int lineNo = 0;
    std::size_t pos = 0;
    // `pos` may equal the size: after a final newline one more, empty line is read and skipped.
    // The last line sets `pos` to size + 1, which ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++lineNo;
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;

        Tokens tokens = tokenize(line);
        if (!tokens.error.empty()) {
            out.errors.push_back({lineNo, tokens.error});
            continue;
        }
        if (tokens.words.empty()) continue;
        Command cmd;
        cmd.line = lineNo;
        cmd.source = std::move(tokens.source);
        std::string error = parseLine(tokens.words, cmd);
        if (!error.empty()) {
            out.errors.push_back({lineNo, std::move(error)});
            continue;
        }
        out.commands.push_back(std::move(cmd));
    }
    return out;
}

std::string where(std::string_view file, int line) { return std::string(file) + ":" + std::to_string(line); }

// Escapes the same four characters that tokenize unescapes, so the result can be pasted into a
// script as one word.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

namespace {
std::string formatFloat(float f) {
    char buf[32];
    auto [ptr, ec] = toChars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}
}  // namespace

std::string formatValue(const PrefValue& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return formatFloat(*f);
    // Whatever is neither int nor float has to be a string here; std::get throws on another type.
    return quote(std::get<std::string>(value));
}

std::string formatArg(const Arg& arg) {
    if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&arg)) return formatFloat(*f);
    if (auto* s = std::get_if<std::string>(&arg)) return quote(*s);
    if (std::holds_alternative<std::monostate>(arg)) return "(none)";
    return "(object)";
}

}  // namespace bg::script
