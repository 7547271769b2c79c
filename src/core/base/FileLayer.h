#pragma once
// The one door to the disk. Every file operation of the game (save file, analytics log, data
// folder, and the preference database through its SQLite file shim) goes through these calls, so a
// test can watch each operation and make any one of them fail, or cut the power there.
//
// The calls behave like their POSIX namesakes: -1 (or false) with errno set on failure. With no
// `FileFaults` installed they are the plain system calls; installing one is for tests only.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace bg {

enum class FileOp { Open, Read, Write, Flush, Close, Rename, Remove, Stat, Truncate, FlushFolder };
std::string_view toString(FileOp op);

// A test's hand on the file layer. `before` sees each operation before it runs and returns 0 to let
// it run or an errno value (EIO, ENOSPC, EACCES, EMFILE, ...) to fail it with; `after` hears that a
// successful operation finished (a power-cut model records what a flush made durable there).
class FileFaults {
public:
    virtual ~FileFaults() = default;
    virtual int before(FileOp op, std::string_view path) = 0;
    virtual void after(FileOp op, std::string_view path) { (void)op, (void)path; }
};

// Installs `faults` (not owned) for every later operation; nullptr removes it.
void installFileFaults(FileFaults* faults);
FileFaults* installedFileFaults();

namespace fileio {

int open(const std::string& path, int flags, mode_t mode = 0644);
// Reads up to `size` bytes, retrying on EINTR.
ssize_t read(int fd, void* buffer, std::size_t size, const std::string& path);
// Writes all of `data`, retrying on EINTR and short writes.
bool writeAll(int fd, std::string_view data, const std::string& path);
int flush(int fd, const std::string& path);
int truncate(int fd, off_t size, const std::string& path);
int close(int fd, const std::string& path);
int rename(const std::string& from, const std::string& to);
int remove(const std::string& path);
int stat(const std::string& path, struct stat& st);
// Flushes the folder's entries (creations, renames, removals) to disk.
int flushFolder(const std::string& folder);

// For the SQLite shim, whose operations the real VFS performs: asks the installed faults about
// one operation and reports it done. `check` returns 0 or the errno to fail with.
int check(FileOp op, std::string_view path);
void done(FileOp op, std::string_view path);

}  // namespace fileio

}  // namespace bg
