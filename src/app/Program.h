#pragma once
namespace bg {
// The `babygame` command line: parses the arguments and runs the chosen job.
int runProgram(int argc, char** argv);
}  // namespace bg
