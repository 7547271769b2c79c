#include "analytics/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/base/FileLayer.h"
#include "core/base/Files.h"
#include "core/base/Json.h"

namespace bg::analytics_log {

std::vector<std::string> filesIn(const std::string& folder) {
    const std::string current = joinPath(folder, kFileName);
    const std::string older = current + std::string(kOlderSuffix);
    struct stat st {};
    std::vector<std::string> files;
    if (fileio::stat(older, st) == 0) files.push_back(older);
    files.push_back(current);
    return files;
}

std::optional<std::string> eventOfLine(std::string_view line) {
    JsonError error;
    std::optional<json> event = parseJson(line, JsonLimits{kMaxLineBytes, 8}, error);
    if (!event || !event->is_object()) return std::nullopt;
    auto name = event->find("event");
    if (name == event->end() || !name->is_string()) return std::nullopt;
    return name->get<std::string>();
}

void LineSplitter::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        if (!overlong_ && pending_.size() + piece.size() > kMaxLineBytes) {
            overlong_ = true;
            pending_.clear();
        }
        if (!overlong_) pending_.append(piece);
        if (newline == std::string_view::npos) return;
        ++number_;
        if (overlong_) line_(number_, std::nullopt);
        else line_(number_, std::string_view(pending_));
        pending_.clear();
        overlong_ = false;
        bytes.remove_prefix(newline + 1);
    }
}

void LineSplitter::finish() {
    if (pending_.empty() && !overlong_) return;
    ++number_;
    if (overlong_) line_(number_, std::nullopt);
    else line_(number_, std::string_view(pending_));
    pending_.clear();
    overlong_ = false;
}

ReadStatus readLines(const std::string& path, const LineSplitter::LineFn& line, std::string& error) {
    const int fd = fileio::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        error = path + " cannot be opened: " + std::strerror(errno);
        return ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        fileio::close(fd, path);
        return ReadStatus::Failed;
    }
    LineSplitter splitter(line);
    char buffer[1 << 16];
    ReadStatus status = ReadStatus::Ok;
    for (;;) {
        const ssize_t n = fileio::read(fd, buffer, sizeof buffer, path);
        if (n < 0) {
            error = path + " cannot be read: " + std::strerror(errno);
            status = ReadStatus::Failed;
            break;
        }
        if (n == 0) break;
        splitter.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    if (status == ReadStatus::Ok) splitter.finish();
    fileio::close(fd, path);
    return status;
}

}  // namespace bg::analytics_log
