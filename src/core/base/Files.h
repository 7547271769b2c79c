#pragma once
// Files in the data folder, written crash-safely.
//
// `replaceFile` writes a temporary file beside the target, flushes it to disk, renames it over the
// target and flushes the folder, so a crash at any moment leaves either the old or the new content,
// never a torn file. Any failed step is reported as a failed save and the old file is untouched.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bg {

struct FileResult {
    bool ok = true;
    std::string error;  // what failed, for the log, when !ok
    explicit operator bool() const { return ok; }
};

FileResult replaceFile(const std::string& path, std::string_view content);

// A whole-file read that tells "there is no file" apart from "the file could not be read": only
// content that was read can be judged, and a file that merely could not be read (permissions, no
// free descriptors, an I/O error) must be left alone. Only regular files are read: a FIFO, device
// or socket at the path is Failed ("is not a regular file") without waiting on it.
struct FileRead {
    enum class Status { Ok, Missing, TooLarge, Failed };
    Status status = Status::Ok;
    std::string content;  // when Ok
    std::string error;    // what failed, for the log, when Failed or TooLarge
    bool ok() const { return status == Status::Ok; }
};
FileRead readWholeFile(const std::string& path, std::size_t maxBytes);

// Reads the whole file; nullopt if it does not exist, cannot be read, or is larger than maxBytes
// (`tooLarge`, when given, is set for the last case).
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes, bool* tooLarge = nullptr);

bool fileExists(const std::string& path);  // a regular file (not a folder)
bool isFolder(const std::string& path);
// True if the file is gone afterwards (removed, or there was none).
bool removeFile(const std::string& path);
// Removes the file and flushes its folder, so the removal itself survives a power cut; fails if
// the file is still there or the folder could not be flushed.
FileResult removeFileDurably(const std::string& path);
// The platform's path-join rule: one separator between folder and name.
std::string joinPath(std::string_view folder, std::string_view name);
// Creates the folder and its parents; true if it exists afterwards. Otherwise `why`, when given,
// says why not ("it is a file", "/a/b is a file, not a folder", "Permission denied").
bool makeFolders(const std::string& path, std::string* why = nullptr);

}  // namespace bg
