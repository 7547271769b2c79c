#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/base/Json.h"
#include "core/base/Printable.h"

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
