#include "core/base/Spelling.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace bg {

int editDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::vector<int> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            int above = row[j];
            int substitute = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string> closestNames(std::string_view word, const std::vector<std::string>& known, int most) {
    std::vector<std::pair<int, std::string>> near;
    for (const std::string& name : known) {
        if (name == word) continue;
        int distance = editDistance(word, name);
        int limit = std::max<int>(2, static_cast<int>(std::max(word.size(), name.size())) / 3);
        if (distance <= limit) near.emplace_back(distance, name);
    }
    std::sort(near.begin(), near.end());
    std::vector<std::string> out;
    for (const auto& [distance, name] : near) {
        if (static_cast<int>(out.size()) == most) break;
        out.push_back(name);
    }
    return out;
}

std::string closestNamesNote(std::string_view word, const std::vector<std::string>& known) {
    std::vector<std::string> names = closestNames(word, known);
    if (names.empty()) return {};
    std::string note = " (closest: ";
    for (std::size_t i = 0; i < names.size(); ++i) note += (i ? ", " : "") + names[i];
    return note + ")";
}

}  // namespace bg
