#pragma once
// `babygame check-layout [DIR] [--size WxH]... [--text-scale 0|1|2|all]`: lays out every canvas and
// every panel of every scene of a content folder's build list at each screen size of a table, with
// and without a banner, at the player's text sizes asked for, and names each place where a screen
// would break (docs/check-layout.md).
#include <ostream>
#include <string>
#include <vector>

namespace bg {

struct LayoutScreen {
    int width = 0, height = 0;
    float notch = 0;  // pixels cut from the left edge of the safe area (a phone held sideways)
};

// 1280x720, 1920x1080, 2340x1080, 2400x1080 and 2048x1536, each also with an 80 px notch.
std::vector<LayoutScreen> defaultLayoutScreens();

// One line per problem: "FILE: OBJECT PATH: what (at WxH[ notch][ banner][ text N %], ...)", the
// screens where it happens listed in the table's order (the text size is named unless it is
// 100 %). `textSteps` are "TextScale" steps (progress/PlayerSettings.h); empty means {0}. Sorted by
// file, path and what.
std::vector<std::string> checkLayout(const std::string& dir, const std::vector<LayoutScreen>& screens,
                                     std::vector<std::string>& errors, const std::vector<int>& textSteps = {});

// Prints the problems (or why the folder cannot be read) to `out`; kBadInput on any, else kPassed
// and silent.
int runCheckLayout(const std::string& dir, const std::vector<LayoutScreen>& screens, std::ostream& out,
                   const std::vector<int>& textSteps = {});

}  // namespace bg
