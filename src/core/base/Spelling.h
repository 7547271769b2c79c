#pragma once
// Near misses: which known names a mistyped one was probably meant to be, for error messages.
#include <string>
#include <string_view>
#include <vector>

namespace bg {

// Edit distance (insertions, deletions, substitutions; letters compared without case).
int editDistance(std::string_view a, std::string_view b);

// Up to `most` of `known` nearest to `word`, nearest first (ties by name), leaving out those so far
// from it that they would mislead: more than a third of the longer name's letters, and at least 2.
std::vector<std::string> closestNames(std::string_view word, const std::vector<std::string>& known, int most = 3);

// " (closest: A, B)", or nothing when no known name is near: for the end of a "no such name" message.
std::string closestNamesNote(std::string_view word, const std::vector<std::string>& known);

}  // namespace bg
