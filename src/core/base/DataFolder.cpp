#include "core/base/DataFolder.h"

namespace bg {
namespace {
std::string& folder() {
    static std::string f = ".";
    return f;
}
}  // namespace

const std::string& DataFolder::path() { return folder(); }
void DataFolder::set(std::string f) { folder() = std::move(f); }

}  // namespace bg
