/*
 * Keeps a text list of paid purchases under one preference key until the save file holds them.
 * notePurchase appends an entry, clearPurchases drops the list, and completePendingPurchases
 * replays what is left by setting each listed item's price to 0, which means owned. The replay
 * edits SaveData::Instance directly, so that record must exist and be loaded first.
 */
#include "progress/PendingPurchase.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "core/base/Log.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/PrefKeys.h"
#include "progress/SaveData.h"

namespace bg::pending {
namespace {

constexpr std::string_view kSeparator = ", ";

SharedInts* pricesOf(SaveData& record, std::string_view category) {
    if (category == "Cloth") return &record.Cloth;
    if (category == "Hair") return &record.Hair;
    if (category == "Eye") return &record.Eye;
    return nullptr;
}

// The owed price of one "<Category> <number>" entry, or null if it names no item of the record.
int* priceOf(SaveData& record, std::string_view entry) {
    const std::size_t space = entry.find(' ');
    if (space == std::string_view::npos) return nullptr;
    SharedInts* prices = pricesOf(record, entry.substr(0, space));
    const std::string_view digits = entry.substr(space + 1);
    int number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must fill the rest of the entry: "Hair 3x", empty digits and a value too big for
    // int are all refused.
    if (!prices || !*prices || error != std::errc() || end != digits.data() + digits.size()) return nullptr;
    // Numbers count from 1, so "Hair 3" needs at least three prices and yields index 2.
    if (number < 1 || static_cast<std::size_t>(number) > (*prices)->size()) return nullptr;
    return &(**prices)[static_cast<std::size_t>(number) - 1];
}

}  // namespace

void notePurchase(std::string_view category, int number) {
    std::string entry = std::string(category) + " " + std::to_string(number);
    std::string list = Prefs::getString(keys::PendingPurchase, "");
    if (!list.empty()) list += kSeparator;
    Prefs::setString(keys::PendingPurchase, list + entry);
}

void clearPurchases() { Prefs::deleteKey(keys::PendingPurchase); }

int completePendingPurchases() {
    if (!Prefs::hasKey(keys::PendingPurchase)) return 0;
    const std::string list = Prefs::getString(keys::PendingPurchase, "");
    SaveData& record = *SaveData::Instance;
    int completed = 0;
    // For "Hair 3, Eye 2" (13 characters) the first pass takes 0 to 6 and resumes at 8; the second
    // ends at 13 and moves to 15, which stops the loop.
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(kSeparator, at);
        if (end == std::string::npos) end = list.size();
        const std::string_view entry(list.data() + at, end - at);
        at = end + kSeparator.size();
        if (entry.empty()) continue;
        // A repeated entry, or one whose price is already 0, counts as completed again.
        if (int* price = priceOf(record, entry)) {
            *price = 0;
            ++completed;
            Log::warning("A purchase was interrupted before it was saved: " + std::string(entry) +
                         " is paid for and now owned");
        } else {
            Log::warning("Pending purchase \"" + std::string(entry) + "\" names no item; it is dropped");
        }
    }
    // Only a written save may end the record: otherwise the next load tries again.
    if (completed == 0 || GSF_SaveLoad::SaveProgress()) clearPurchases();
    return completed;
}

}  // namespace bg::pending
