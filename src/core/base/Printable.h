#pragma once
// Text from files and scripts quoted in messages: kept readable and harmless on a terminal.
#include <string>
#include <string_view>

namespace bg {

// `text` with every byte that is not printable UTF-8 escaped: control characters as \n, \r, \t or
// \xNN (C1 controls as \u0080..\u009f), bytes that are not part of a valid UTF-8 sequence as
// \xNN. Printable UTF-8 (any script) is kept as it is, so a message never carries an escape
// sequence or a broken character to the terminal.
std::string printable(std::string_view text);

}  // namespace bg
