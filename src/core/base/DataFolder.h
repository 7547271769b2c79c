#pragma once
// The application's persistent data folder (save file, preference database, analytics log).
// The program sets it once at start-up from the platform (or `--data-dir`); tests set a temp folder.
#include <string>

namespace bg {

class DataFolder {
public:
    static const std::string& path();
    static void set(std::string folder);
};

}  // namespace bg
