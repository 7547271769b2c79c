#include "core/base/FileLayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace bg {
namespace {

FileFaults*& faults() {
    static FileFaults* f = nullptr;
    return f;
}

// 0 to go ahead; otherwise errno is set and -1 returned by the caller.
bool refused(FileOp op, std::string_view path) {
    int error = fileio::check(op, path);
    if (error == 0) return false;
    errno = error;
    return true;
}

}  // namespace

std::string_view toString(FileOp op) {
    switch (op) {
        case FileOp::Open: return "open";
        case FileOp::Read: return "read";
        case FileOp::Write: return "write";
        case FileOp::Flush: return "flush";
        case FileOp::Close: return "close";
        case FileOp::Rename: return "rename";
        case FileOp::Remove: return "remove";
        case FileOp::Stat: return "stat";
        case FileOp::Truncate: return "truncate";
        case FileOp::FlushFolder: return "flush folder";
    }
    return "?";
}

void installFileFaults(FileFaults* f) { faults() = f; }
FileFaults* installedFileFaults() { return faults(); }

namespace fileio {

int check(FileOp op, std::string_view path) { return faults() ? faults()->before(op, path) : 0; }

void done(FileOp op, std::string_view path) {
    if (faults()) faults()->after(op, path);
}

int open(const std::string& path, int flags, mode_t mode) {
    if (refused(FileOp::Open, path)) return -1;
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) done(FileOp::Open, path);
    return fd;
}

ssize_t read(int fd, void* buffer, std::size_t size, const std::string& path) {
    if (refused(FileOp::Read, path)) return -1;
    ssize_t n;
    do n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n >= 0) done(FileOp::Read, path);
    return n;
}

bool writeAll(int fd, std::string_view data, const std::string& path) {
    if (refused(FileOp::Write, path)) return false;
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    done(FileOp::Write, path);
    return true;
}

int flush(int fd, const std::string& path) {
    if (refused(FileOp::Flush, path)) return -1;
    if (::fsync(fd) != 0) return -1;
    done(FileOp::Flush, path);
    return 0;
}

int truncate(int fd, off_t size, const std::string& path) {
    if (refused(FileOp::Truncate, path)) return -1;
    if (::ftruncate(fd, size) != 0) return -1;
    done(FileOp::Truncate, path);
    return 0;
}

int close(int fd, const std::string& path) {
    // A refused close still releases the descriptor, as a failing close(2) does.
    if (refused(FileOp::Close, path)) {
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (::close(fd) != 0) return -1;
    done(FileOp::Close, path);
    return 0;
}

int rename(const std::string& from, const std::string& to) {
    if (refused(FileOp::Rename, to)) return -1;
    if (::rename(from.c_str(), to.c_str()) != 0) return -1;
    done(FileOp::Rename, to);
    return 0;
}

int remove(const std::string& path) {
    if (refused(FileOp::Remove, path)) return -1;
    if (::unlink(path.c_str()) != 0) return -1;
    done(FileOp::Remove, path);
    return 0;
}

int stat(const std::string& path, struct stat& st) {
    if (refused(FileOp::Stat, path)) return -1;
    if (::stat(path.c_str(), &st) != 0) return -1;
    done(FileOp::Stat, path);
    return 0;
}

int flushFolder(const std::string& folder) {
    if (refused(FileOp::FlushFolder, folder)) return -1;
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    int rc = ::fsync(dir);
    int error = errno;
    ::close(dir);
    errno = error;
    if (rc == 0) done(FileOp::FlushFolder, folder);
    return rc;
}

}  // namespace fileio
}  // namespace bg
