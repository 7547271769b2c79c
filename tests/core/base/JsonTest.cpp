#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/base/Json.h"
#include "core/base/Printable.h"
#include "support/SameJson.h"

namespace bg {
namespace {

using namespace std::string_literals;

TEST(Json, WhatTheBareParserWouldLetThroughIsAnError) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"NUL then junk", "{\"a\": 1}\0junk"s, "a NUL byte at offset 8"},
        {"NUL then a second document", "{\"a\": 1}\0{\"a\": \"x\"}"s, "a NUL byte at offset 8"},
        {"NUL inside a string", "{\"a\": \"x\0y\"}"s, "a NUL byte at offset 8"},
        {"second document", "{\"a\": 1} {\"a\": 2}", "expected end of input"},
        {"trailing junk", "[1, 2] x", "expected end of input"},
        {"duplicate key at the top", "{\"a\": 1, \"b\": 2, \"a\": 3}", "duplicate key \"a\" in the object at /"},
        {"duplicate key deeper", "{\"objects\": [{\"name\": \"x\"}, {\"name\": \"y\", \"name\": \"z\"}]}",
         "duplicate key \"name\" in the object at /objects/1"},
        {"duplicate key in nested objects", "{\"a\": {\"b\": {\"c\": 1, \"c\": 1}}}",
         "duplicate key \"c\" in the object at /a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonError error;
        EXPECT_FALSE(parseJson(c.text, {}, error));
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        JsonError orderedError;
        EXPECT_FALSE(parseOrderedJson(c.text, {}, orderedError));
        EXPECT_EQ(orderedError.message, error.message);
    }
}

TEST(Json, SameKeyInSiblingObjectsAndTrailingWhitespaceAreFine) {
    JsonError error;
    auto doc = parseOrderedJson("{\"a\": {\"k\": 1}, \"b\": [{\"k\": 2}, {\"k\": 3}], \"k\": \"\\u0000\"} \n\t ", {}, error);
    ASSERT_TRUE(doc) << error.message;
    EXPECT_EQ(doc->dump(), R"({"a":{"k":1},"b":[{"k":2},{"k":3}],"k":"\u0000"})");
}

// What the bare parser makes of a text, or why it refuses it, against what parseJson makes of it:
// every text the bare parser reads is read to the same document (unless it repeats a key), and
// every text it refuses is refused, with its own message unless a repeated key comes first.
template <class J>
void expectAsTheParser(const std::string& text, std::optional<J> (*parse)(std::string_view, const JsonLimits&, JsonError&)) {
    JsonError error;
    const std::optional<J> ours = parse(text, {}, error);
    std::string refusal;
    J theirs;
    try {
        theirs = J::parse(text);
    } catch (const std::exception& e) {
        refusal = e.what();
    }
    // A repeated key may be found before a fault further on.
    const bool repeatedKey = !ours && error.message.find("duplicate key") != std::string::npos;
    if (!refusal.empty()) {
        EXPECT_FALSE(ours) << "read what the parser refuses: " << refusal;
        if (!ours && !repeatedKey) {
            EXPECT_EQ(error.message, refusal);
        }
    } else if (!ours) {
        EXPECT_NE(error.message.find("duplicate key"), std::string::npos) << error.message;
    } else {
        EXPECT_TRUE(test::sameJson(*ours, theirs)) << ours->dump() << " against " << theirs.dump();
    }
}

TEST(Json, ReadsEveryTextAsTheParserDoes) {
    const std::string texts[] = {
        // Every form of value, the bounds of each kind of number, every escape and UTF-8 length.
        R"({"a": [true, false, null, 0, -0, 7, -7, 0.5, -0.0, 1e3, 1E+3, 2.5e-3, 123456789012345678]})",
        "18446744073709551615", "-9223372036854775808", "18446744073709551616", "-9223372036854775809",
        "1e308", "1e309", "-1e400", "1e-400", "4.9e-324", "0.1", "3.141592653589793238462643383279",
        R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC\ud83d\ude00\u0000", "é€😀 \u007f"])",
        "\xef\xbb\xbf{\"bom\": 1}", " \t\r\n[ ] ", "{}", "[[], {}, [[]]]", "\"\"",
        // Each a refusal.
        "", " ", "01", "-01", "1.", ".5", "-", "1e", "1e+", "+1", "0x10", "1.5.2", "NaN", "Infinity",
        "tru", "nul", "falsey", "[1,]", "[,1]", "[1 2]", "{\"a\":1,}", "{,}", "{\"a\" 1}", "{1: 2}",
        "{'a': 1}", "[", "{", "\"open", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud800\"",
        "\"\\ud800\\u0041\"", "\"\\udc00\"", "\"\\ud800x\"", "\"\x01\"", "\"\t\"", "\"\x80\"", "\"\xc0\xaf\"",
        "\"\xc2\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf0\x80\x80\xaf\"", "\"\xf4\x90\x80\x80\"",
        "\"\xf5\x80\x80\x80\"", "\"\xff\"", "\xef\xbb{}", "[1] [2]", "{\"a\": 1} x", "/* c */ 1",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        expectAsTheParser<json>(text, parseJson);
        expectAsTheParser<ordered_json>(text, parseOrderedJson);
    }
}

// Random small edits of a document with every form in it: a byte put in, taken out or changed.
TEST(Json, ReadsEveryEditedTextAsTheParserDoes) {
    const std::string seed =
        "{\"name\": \"Caf\xc3\xa9 \\u00e9\\ud83d\\ude00\\n\", \"list\": [0, -1.5e-3, 42, true, null, false, {}], "
        "\"deep\": {\"k\": [[\"\xe6\x97\xa5\"], {\"z\": -0}]}, \"big\": 18446744073709551615}";
    std::mt19937 random(12345);
    const std::string bytes = "{}[]\",:.-+eE0123456789 \\u\x80\xbf\xc3\xe6\xf0tfn\x01";
    for (int i = 0; i < 20000; ++i) {
        std::string text = seed;
        for (int edits = 1 + static_cast<int>(random() % 2); edits > 0; --edits) {
            const std::size_t at = random() % text.size();
            const char byte = bytes[random() % bytes.size()];
            switch (random() % 3) {
                case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
                case 1: text.erase(at, 1); break;
                default: text[at] = byte; break;
            }
        }
        SCOPED_TRACE(text);
        expectAsTheParser<json>(text, parseJson);
        if (HasFailure()) break;
    }
}

TEST(Printable, EscapesControlBytesAndInvalidUtf8AndKeepsPrintableText) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8d\xbc", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8d\xbc"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"nul\0here"s, "nul\\x00here"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b", "c1 \\u009b"},
        {"lone \xff byte", "lone \\xff byte"},
        {"cut \xe6\x97", "cut \\xe6\\x97"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace bg
