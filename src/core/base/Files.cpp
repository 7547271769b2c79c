#include "core/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/base/FileLayer.h"

namespace bg {
namespace {

std::string errnoText(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

FileResult replaceFile(const std::string& path, std::string_view content) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp = (folder / ("." + target.filename().string() + ".tmp")).string();

    // Non-blocking: a FIFO left at the temporary name must fail the save, not hold it forever.
    int fd = fileio::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return {false, errnoText("cannot create", tmp)};
    FileResult result;
    if (!fileio::writeAll(fd, content, tmp)) result = {false, errnoText("cannot write", tmp)};
    else if (fileio::flush(fd, tmp) != 0) result = {false, errnoText("cannot flush", tmp)};
    if (fileio::close(fd, tmp) != 0 && result.ok) result = {false, errnoText("cannot close", tmp)};
    if (!result.ok) {
        fileio::remove(tmp);
        return result;
    }
    if (fileio::rename(tmp, path) != 0) {
        result = {false, errnoText("cannot rename over", path)};
        fileio::remove(tmp);
        return result;
    }
    if (fileio::flushFolder(folder.string()) != 0) return {false, errnoText("cannot flush folder", folder.string())};
    return result;
}

FileRead readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileRead out;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = fileio::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            out.status = FileRead::Status::Missing;
        } else {
            out.status = FileRead::Status::Failed;
            out.error = errnoText("cannot open", path);
        }
        return out;
    }
    // Only a regular file holds content: a FIFO, a device or a socket could block or never end.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = FileRead::Status::Failed;
        out.error = S_ISDIR(st.st_mode) ? path + " is a folder, not a file" : path + " is not a regular file";
        fileio::close(fd, path);
        return out;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = fileio::read(fd, buffer, sizeof buffer, path);
        if (n < 0) {
            out.status = FileRead::Status::Failed;
            out.error = errnoText("cannot read", path);
            break;
        }
        if (n == 0) break;
        out.content.append(buffer, static_cast<std::size_t>(n));
        if (out.content.size() > maxBytes) {
            out.status = FileRead::Status::TooLarge;
            out.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
    }
    // Read-only: a failing close loses nothing that was read.
    fileio::close(fd, path);
    if (!out.ok()) out.content.clear();
    return out;
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes, bool* tooLarge) {
    FileRead read = readWholeFile(path, maxBytes);
    if (tooLarge) *tooLarge = read.status == FileRead::Status::TooLarge;
    if (!read.ok()) return std::nullopt;
    return std::move(read.content);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return fileio::stat(path, st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return fileio::stat(path, st) == 0 && S_ISDIR(st.st_mode);
}

bool removeFile(const std::string& path) { return fileio::remove(path) == 0 || errno == ENOENT; }

FileResult removeFileDurably(const std::string& path) {
    if (fileio::remove(path) != 0) {
        if (errno != ENOENT) return {false, errnoText("cannot remove", path)};
        return {};
    }
    namespace fs = std::filesystem;
    fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    if (fileio::flushFolder(folder) != 0) return {false, errnoText("cannot flush folder", folder)};
    return {};
}

std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

bool makeFolders(const std::string& path, std::string* why) {
    std::error_code ec, made;
    std::filesystem::create_directories(path, made);
    if (std::filesystem::is_directory(path, ec)) return true;
    if (!why) return false;
    // The nearest part of the path that exists: a file there is the usual reason.
    std::filesystem::path at = path;
    while (!at.empty() && !std::filesystem::exists(at, ec) && at != at.parent_path()) at = at.parent_path();
    if (!at.empty() && std::filesystem::exists(at, ec) && !std::filesystem::is_directory(at, ec))
        *why = at == std::filesystem::path(path) ? "it is a file, not a folder" : at.string() + " is a file, not a folder";
    else
        *why = made ? made.message() : "it cannot be made";
    return false;
}

}  // namespace bg
