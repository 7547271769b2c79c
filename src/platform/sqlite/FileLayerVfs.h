#pragma once
// A SQLite VFS that puts the preference database's file operations through the game's file layer
// (core/base/FileLayer.h), so tests can fail any of them or cut the power there. It forwards every
// call to the platform's default VFS; with no faults installed it adds one pointer test per call.
namespace bg {

// Registers the VFS (once) and returns its name for sqlite3_open_v2.
const char* fileLayerVfsName();

}  // namespace bg
