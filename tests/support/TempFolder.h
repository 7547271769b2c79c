#pragma once
// A folder of the test's own under the system's temporary folder, removed with all it holds at the
// end. CTest runs tests side by side, and two builds (or two checkouts) may run the same test at
// once: a fixed path in the shared temporary folder would be written by both, and each would read
// the other's files.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bg::test {

class TempFolder {
public:
    // Memory: in /dev/shm where there is one, for tests that write and flush a great deal (the
    // kill sweeps); the system's temporary folder elsewhere.
    enum class Place { Temporary, Memory };

    explicit TempFolder(std::string_view prefix = "babygame-test", Place place = Place::Temporary) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        if (place == Place::Memory && std::filesystem::is_directory("/dev/shm", ec)) base = "/dev/shm";
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Writes `text` to `name` inside the folder (making the folders on its way) and returns its path.
    std::string write(std::string_view name, std::string_view text) const {
        const std::string p = file(name);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream out(p, std::ios::binary);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + p);
        return p;
    }

private:
    std::string path_;
};

}  // namespace bg::test
