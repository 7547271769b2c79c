#pragma once
// Local date and time as the player's device shows it, to the second, with no time zone: the
// value the local clock service reports (core/Services.h) and the one fixed text form in which the
// game stores it.
//
// A local time is a count of seconds since 1970-01-01 00:00:00 of the local calendar (proleptic
// Gregorian), so the difference of two is the wall-clock time between them.
//
// Text form: "YYYY-MM-DD HH:MM:SS", always 19 characters, 24-hour clock, years 0001 to 9999,
// e.g. "2024-03-09 07:05:00". It does not depend on the device's language or region, so a value
// written under one setting reads back under any other.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bg {

using LocalSeconds = std::int64_t;

std::string formatLocalTime(LocalSeconds t);
// The time the text names, or nothing if it is not exactly in the text form above or names no
// real date (a 30th of February, hour 24, ...).
std::optional<LocalSeconds> parseLocalTime(std::string_view text);

}  // namespace bg
