#include "support/FileFaultsForTests.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bg::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_ino);
}

}  // namespace

PowerCut::PowerCut(std::string folder, std::int64_t cutAt, bool garble)
    : folder_(std::move(folder)), cutAt_(cutAt), garble_(garble) {
    durableNames_ = currentNames();
    for (const auto& [name, inode] : durableNames_)
        durableContent_[inode] = contentOf((fs::path(folder_) / name).string()).value_or("");
}

std::map<std::string, PowerCut::Inode> PowerCut::currentNames() const {
    std::map<std::string, Inode> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec)) names[entry.path().filename().string()] = inodeOf(entry.path().string());
    return names;
}

bool PowerCut::inFolder(std::string_view path) const {
    return fs::path(path).parent_path() == fs::path(folder_) || fs::path(path) == fs::path(folder_);
}

int PowerCut::before(FileOp, std::string_view) {
    if (cut_) return EIO;
    if (++count_ == cutAt_) {
        cut_ = true;
        return EIO;
    }
    return 0;
}

void PowerCut::after(FileOp op, std::string_view path) {
    if (cut_ || !inFolder(path)) return;
    const std::string file(path);
    if (op == FileOp::Flush) {
        if (Inode inode = inodeOf(file)) durableContent_[inode] = contentOf(file).value_or("");
    } else if (op == FileOp::FlushFolder) {
        durableNames_ = currentNames();
    }
}

void PowerCut::restore() {
    installFileFaults(nullptr);
    const std::map<std::string, Inode> now = currentNames();
    std::error_code ec;
    for (const auto& [name, inode] : now)
        if (!durableNames_.count(name)) fs::remove(fs::path(folder_) / name, ec);
    for (const auto& [name, inode] : durableNames_) {
        const std::string path = (fs::path(folder_) / name).string();
        auto kept = durableContent_.find(inode);
        std::string content = kept != durableContent_.end() ? kept->second : std::string();
        // Only writes to this very file since its flush get scrambled; another file renamed over
        // the name since then never reached it.
        auto current = now.find(name);
        if (garble_ && current != now.end() && current->second == inode) {
            // What was written since the last flush reached the platter only in part and scrambled.
            std::string written = contentOf(path).value_or("");
            for (std::size_t i = 0; i < written.size(); ++i) {
                if (i < content.size() && content[i] == written[i]) continue;
                if (i >= content.size()) content.resize(i + 1);
                content[i] = static_cast<char>(written[i] ^ 0x5a);
            }
        }
        fs::remove(path, ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
}

}  // namespace bg::test
