#include "app/Program.h"

#include <cstdio>

namespace bg {
int runProgram(int, char**) {
    std::puts("babygame");
    return 0;
}
}  // namespace bg
