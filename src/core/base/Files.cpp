#include "core/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace bg {
namespace {

std::string errnoText(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileResult replaceFile(const std::string& path, std::string_view content) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp = (folder / ("." + target.filename().string() + ".tmp")).string();

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {false, errnoText("cannot create", tmp)};
    bool ok = writeAll(fd, content);
    FileResult result;
    if (!ok) result = {false, errnoText("cannot write", tmp)};
    else if (::fsync(fd) != 0) result = {false, errnoText("cannot flush", tmp)};
    if (::close(fd) != 0 && result.ok) result = {false, errnoText("cannot close", tmp)};
    if (!result.ok) {
        ::unlink(tmp.c_str());
        return result;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        result = {false, errnoText("cannot rename over", path)};
        ::unlink(tmp.c_str());
        return result;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return {false, errnoText("cannot open folder", folder.string())};
    if (::fsync(dir) != 0) result = {false, errnoText("cannot flush folder", folder.string())};
    ::close(dir);
    return result;
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content;
    char buffer[16384];
    while (in) {
        in.read(buffer, sizeof buffer);
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > maxBytes) {
            if (tooLarge) *tooLarge = true;
            return std::nullopt;
        }
    }
    if (in.bad()) return std::nullopt;
    return content;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

bool makeFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace bg
