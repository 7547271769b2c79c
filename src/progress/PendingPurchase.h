#pragma once
// A customization purchase spans two stores: its coins live in the preference store, its
// ownership in the save file, and no single write covers both. So the purchase is recorded as
// pending, under "PendingPurchase", in the same preference transaction that takes the coins, and
// the record is cleared only once a save holding the item as owned has reached the file. Whenever
// the save record is loaded, `completePendingPurchases` finishes what a crash interrupted: each
// pending item is marked owned and saved, then the record goes. Coins paid therefore always end as
// the item owned, and a clean run leaves no trace of the record.
//
// The value lists the pending items as "<Category> <number>" joined by ", " ("Cloth 3, Hair 2"):
// a second purchase whose save also fails must not erase the first.
#include <string_view>

namespace bg::pending {

// Adds item `number` (1-based) of `category` ("Cloth", "Hair" or "Eye") to the record. Call it in
// the write group that takes the coins.
void notePurchase(std::string_view category, int number);
// Removes the record: every pending purchase is in the save file now.
void clearPurchases();
// Marks every pending item owned in SaveData::Instance and saves it; the record is removed once
// that save is written. Entries that name no item are dropped with a warning. Returns the number
// of items it completed.
int completePendingPurchases();

}  // namespace bg::pending
