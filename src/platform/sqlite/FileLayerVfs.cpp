#include "platform/sqlite/FileLayerVfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "core/base/FileLayer.h"

namespace bg {
namespace {

constexpr const char* kName = "bg-file-layer";

sqlite3_vfs* baseVfs = nullptr;

// Our file object: the io methods first, then what we need, then the real VFS's file.
struct ShimFile {
    sqlite3_file base;
    std::string* path;      // null for SQLite's nameless temporary files
    bool syncsFolder;       // the real VFS flushes the folder after the first flush of this file
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

// The SQLite result for a refused operation, by errno, as the unix VFS maps them.
int ioError(int error, int fallback) {
    if (error == ENOSPC) return SQLITE_FULL;
    if (error == ENOMEM) return SQLITE_NOMEM;
    return fallback;
}

// Asks the file layer about `op` on the file; 0 to run it, else the errno.
int ask(ShimFile* f, FileOp op) { return f->path ? fileio::check(op, *f->path) : 0; }
void tell(ShimFile* f, FileOp op) {
    if (f->path) fileio::done(op, *f->path);
}

int shimClose(sqlite3_file* file) {
    ShimFile* f = shim(file);
    const int refused = ask(f, FileOp::Close);
    int rc = f->real()->pMethods ? f->real()->pMethods->xClose(f->real()) : SQLITE_OK;
    if (!refused && rc == SQLITE_OK) tell(f, FileOp::Close);
    delete f->path;
    f->path = nullptr;
    return refused ? SQLITE_IOERR_CLOSE : rc;
}

int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    ShimFile* f = shim(file);
    if (int e = ask(f, FileOp::Read)) return ioError(e, SQLITE_IOERR_READ);
    int rc = f->real()->pMethods->xRead(f->real(), buffer, amount, offset);
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) tell(f, FileOp::Read);
    return rc;
}

int shimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    ShimFile* f = shim(file);
    if (int e = ask(f, FileOp::Write)) return ioError(e, SQLITE_IOERR_WRITE);
    int rc = f->real()->pMethods->xWrite(f->real(), buffer, amount, offset);
    if (rc == SQLITE_OK) tell(f, FileOp::Write);
    return rc;
}

int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    ShimFile* f = shim(file);
    if (int e = ask(f, FileOp::Truncate)) return ioError(e, SQLITE_IOERR_TRUNCATE);
    int rc = f->real()->pMethods->xTruncate(f->real(), size);
    if (rc == SQLITE_OK) tell(f, FileOp::Truncate);
    return rc;
}

int shimSync(sqlite3_file* file, int flags) {
    ShimFile* f = shim(file);
    if (int e = ask(f, FileOp::Flush)) return ioError(e, SQLITE_IOERR_FSYNC);
    int rc = f->real()->pMethods->xSync(f->real(), flags);
    if (rc != SQLITE_OK) return rc;
    tell(f, FileOp::Flush);
    if (f->syncsFolder && f->path) {
        f->syncsFolder = false;
        fileio::done(FileOp::FlushFolder, std::filesystem::path(*f->path).parent_path().string());
    }
    return rc;
}

int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    ShimFile* f = shim(file);
    if (int e = ask(f, FileOp::Stat)) return ioError(e, SQLITE_IOERR_FSTAT);
    return f->real()->pMethods->xFileSize(f->real(), size);
}

// Locks, controls and shared memory are not disk content: passed through unwatched.
int shimLock(sqlite3_file* f, int level) { return shim(f)->real()->pMethods->xLock(shim(f)->real(), level); }
int shimUnlock(sqlite3_file* f, int level) { return shim(f)->real()->pMethods->xUnlock(shim(f)->real(), level); }
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return shim(f)->real()->pMethods->xCheckReservedLock(shim(f)->real(), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return shim(f)->real()->pMethods->xFileControl(shim(f)->real(), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return shim(f)->real()->pMethods->xSectorSize(shim(f)->real()); }
int shimDeviceCharacteristics(sqlite3_file* f) {
    return shim(f)->real()->pMethods->xDeviceCharacteristics(shim(f)->real());
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return shim(f)->real()->pMethods->xShmMap(shim(f)->real(), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return shim(f)->real()->pMethods->xShmLock(shim(f)->real(), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { shim(f)->real()->pMethods->xShmBarrier(shim(f)->real()); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return shim(f)->real()->pMethods->xShmUnmap(shim(f)->real(), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return shim(f)->real()->pMethods->xFetch(shim(f)->real(), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return shim(f)->real()->pMethods->xUnfetch(shim(f)->real(), offset, p);
}

const sqlite3_io_methods kMethods = {
    3,           shimClose,       shimRead,    shimWrite,  shimTruncate,   shimSync,         shimFileSize,
    shimLock,    shimUnlock,      shimCheckReservedLock,   shimFileControl, shimSectorSize,
    shimDeviceCharacteristics,    shimShmMap,  shimShmLock, shimShmBarrier, shimShmUnmap,     shimFetch,
    shimUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    ShimFile* f = shim(file);
    f->base.pMethods = nullptr;
    f->path = name ? new (std::nothrow) std::string(name) : nullptr;
    if (name && !f->path) return SQLITE_NOMEM;
    f->real()->pMethods = nullptr;
    if (int e = ask(f, FileOp::Open)) {
        delete f->path;
        f->path = nullptr;
        return ioError(e, SQLITE_CANTOPEN);
    }
    const int type = flags & 0x0FFF00;
    f->syncsFolder = (flags & SQLITE_OPEN_CREATE) &&
                     (type == SQLITE_OPEN_MAIN_JOURNAL || type == SQLITE_OPEN_WAL || type == SQLITE_OPEN_SUPER_JOURNAL);
    int rc = baseVfs->xOpen(baseVfs, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // The real file may have been set up partly; SQLite closes it only through our methods.
        if (f->real()->pMethods) f->real()->pMethods->xClose(f->real());
        delete f->path;
        f->path = nullptr;
        return rc;
    }
    tell(f, FileOp::Open);
    f->base.pMethods = &kMethods;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (int e = fileio::check(FileOp::Remove, name)) return ioError(e, SQLITE_IOERR_DELETE);
    int rc = baseVfs->xDelete(baseVfs, name, syncDir);
    if (rc == SQLITE_OK) fileio::done(FileOp::Remove, name);
    return rc;
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    if (int e = fileio::check(FileOp::Stat, name)) return ioError(e, SQLITE_IOERR_ACCESS);
    return baseVfs->xAccess(baseVfs, name, flags, result);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return baseVfs->xFullPathname(baseVfs, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return baseVfs->xDlOpen(baseVfs, name); }
void vfsDlError(sqlite3_vfs*, int size, char* out) { baseVfs->xDlError(baseVfs, size, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return baseVfs->xDlSym(baseVfs, handle, symbol); }
void vfsDlClose(sqlite3_vfs*, void* handle) { baseVfs->xDlClose(baseVfs, handle); }
int vfsRandomness(sqlite3_vfs*, int size, char* out) { return baseVfs->xRandomness(baseVfs, size, out); }
int vfsSleep(sqlite3_vfs*, int micros) { return baseVfs->xSleep(baseVfs, micros); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return baseVfs->xCurrentTime(baseVfs, out); }
int vfsGetLastError(sqlite3_vfs*, int size, char* out) { return baseVfs->xGetLastError(baseVfs, size, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return baseVfs->xCurrentTimeInt64(baseVfs, out); }

sqlite3_vfs* makeVfs() {
    sqlite3_initialize();
    baseVfs = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + baseVfs->szOsFile;
    vfs.mxPathname = baseVfs->mxPathname;
    vfs.zName = kName;
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    vfs.xAccess = vfsAccess;
    vfs.xFullPathname = vfsFullPathname;
    vfs.xDlOpen = vfsDlOpen;
    vfs.xDlError = vfsDlError;
    vfs.xDlSym = vfsDlSym;
    vfs.xDlClose = vfsDlClose;
    vfs.xRandomness = vfsRandomness;
    vfs.xSleep = vfsSleep;
    vfs.xCurrentTime = vfsCurrentTime;
    vfs.xGetLastError = vfsGetLastError;
    vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, /*makeDflt=*/0);
    return &vfs;
}

}  // namespace

const char* fileLayerVfsName() {
    static sqlite3_vfs* vfs = makeVfs();
    return vfs->zName;
}

}  // namespace bg
