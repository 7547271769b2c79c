#pragma once
// File-layer faults for tests: fail chosen operations, count them, and model what a disk keeps
// across a power cut.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileLayer.h"

namespace bg::test {

// Installs itself for its lifetime and removes itself at the end.
class ScopedFileFaults : public FileFaults {
public:
    ScopedFileFaults() { installFileFaults(this); }
    ~ScopedFileFaults() override { installFileFaults(nullptr); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

// Fails every `op` on a path containing `pathPart` with `error`.
class FailMatching final : public ScopedFileFaults {
public:
    FailMatching(FileOp op, std::string pathPart, int error) : op_(op), pathPart_(std::move(pathPart)), error_(error) {}
    int before(FileOp op, std::string_view path) override {
        return op == op_ && path.find(pathPart_) != std::string_view::npos ? error_ : 0;
    }

private:
    FileOp op_;
    std::string pathPart_;
    int error_;
};

// Counts operations; fails the `failAt`-th (1-based; 0 never) with `error`, and, if `sticky`,
// every one after it as well.
class FailAtCount final : public ScopedFileFaults {
public:
    FailAtCount(std::int64_t failAt, int error, bool sticky = false) : failAt_(failAt), error_(error), sticky_(sticky) {}
    int before(FileOp op, std::string_view path) override {
        ++count_;
        if (count_ == failAt_ || (sticky_ && failAt_ > 0 && count_ > failAt_)) {
            if (count_ == failAt_) {
                failedOp_ = op;
                failedPath_ = std::string(path);
            }
            return error_;
        }
        return 0;
    }
    std::int64_t count() const { return count_; }
    bool fired() const { return failAt_ > 0 && count_ >= failAt_; }
    FileOp failedOp() const { return failedOp_; }
    const std::string& failedPath() const { return failedPath_; }

private:
    std::int64_t failAt_;
    int error_;
    bool sticky_;
    std::int64_t count_ = 0;
    FileOp failedOp_ = FileOp::Open;
    std::string failedPath_;
};

// A disk model for one folder: what survives a power cut. It starts from the folder as it is
// (everything counts as on disk), records each file's content when it is flushed and the folder's
// names when the folder is flushed, and at the `cutAt`-th operation (1-based; 0 never) stops the
// "process": that operation and every later one fail with EIO, so nothing more reaches the disk.
// `restore` then rewrites the folder to what a disk would hold: the names of the last folder flush,
// each with its content of the last flush; content written since is dropped, or with `garble`
// kept with its bytes scrambled (a torn write).
class PowerCut final : public ScopedFileFaults {
public:
    PowerCut(std::string folder, std::int64_t cutAt, bool garble);
    int before(FileOp op, std::string_view path) override;
    void after(FileOp op, std::string_view path) override;
    bool cut() const { return cut_; }
    std::int64_t count() const { return count_; }
    // Call after the stopped session is torn down; removes the faults first.
    void restore();

private:
    using Inode = std::uint64_t;
    std::map<std::string, Inode> currentNames() const;
    bool inFolder(std::string_view path) const;

    std::string folder_;
    std::int64_t cutAt_;
    bool garble_;
    std::int64_t count_ = 0;
    bool cut_ = false;
    std::map<std::string, Inode> durableNames_;
    std::map<Inode, std::string> durableContent_;
};

}  // namespace bg::test
