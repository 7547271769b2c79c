#pragma once
// The `babygame` program's jobs run in-process, as the program tests run them: the exit code and
// what was printed to each stream, and the repository's files those tests read.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"

namespace bg::test {

struct ProgramResult {
    int code = -1;
    std::string out, err;
};

inline ProgramResult runProgramCaptured(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ProgramResult r;
    r.code = runProgram(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A path in the source tree the tests were built from.
inline std::string sourcePath(const std::string& relative) { return std::string(BABYGAME_SOURCE_DIR) + "/" + relative; }

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the fenced block that follows `marker` in a document; empty if there is none.
inline std::string fencedBlock(const std::string& doc, const std::string& marker) {
    std::size_t begin = doc.find(marker + "\n```\n");
    if (begin == std::string::npos) return {};
    begin += marker.size() + 5;
    std::size_t end = doc.find("```", begin);
    return end == std::string::npos ? std::string() : doc.substr(begin, end - begin);
}

}  // namespace bg::test
