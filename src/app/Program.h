#pragma once
// The `babygame` command line: parses the arguments and runs the chosen job.
//
//   babygame run --content DIR [--scene N] --script FILE [--data-dir DIR] [--frame-time S] [--seed N]
//       plays a script against a content folder, headless (app/Runner.h, docs/scripting.md);
//   babygame demo [--data-dir DIR] [--frame-time S] [--seed N]
//       plays content/demo/demo.script against content/demo the same way;
//   babygame play [--content DIR] [--scene N] [--data-dir DIR] [--window WxH] [--fullscreen] ...
//       the game in a window (app/Play.h), and what `babygame` with no arguments does, when the
//       desktop backend is built.
//
// Exit codes are the runner's: 0 passed, 1 a failed expectation, 2 bad input (options, script
// lines, content); `play` adds 3 for a missing display, GL context or audio device.
#include <iosfwd>
#include <string>
#include <vector>

namespace bg {

int runProgram(int argc, char** argv);
// The same, with the arguments after the program name and the streams given: tests run the
// program in-process through this.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The demonstration content folder: "content/demo" beside the executable if it is there (an
// installed copy), else in the source tree the program was built from.
std::string demoContentDir();
// The shipped game's content folder ("content/game"), found the same way.
std::string gameContentDir();

}  // namespace bg
