#pragma once
// `babygame describe [TYPE]`: the component reference, read from the type registry after every
// module has registered its types. Each component and record type with its fields (kind and the
// value a new one has) and its operations (argument kind). `docs/components.md` is this command's
// `--markdown` output; a test compares the two.
#include <ostream>
#include <string>

namespace bg {

// Every type, or only TYPE (a component or record type name). kPassed, or kBadInput for a name
// that is not registered (with the closest registered names).
int runDescribe(const std::string& typeName, bool markdown, std::ostream& out, std::ostream& err);

}  // namespace bg
