#pragma once
// The persistent preference store: ints, floats and strings under text keys.
//
// Contract, for every backend:
//  - Reads never fail. An absent key, or a key stored with another type, yields the caller's
//    default (a wrong-type read is logged once per key as a warning: it is always a bug).
//  - Reads are served from memory.
//  - Every write is committed to the backend before the call returns; the call returns false and
//    logs an error if the backend could not commit it (the in-memory value is still updated, so
//    the running game stays consistent with what it was told).
//  - Keys are case-sensitive and stored exactly as given.
//  - Writes that belong together go in one `PrefsWriteGroup`: the backend commits them in one
//    transaction when the group closes, so a crash keeps all of them or none (see below).
//
// `Prefs` is the game-wide access point: the program (or a test) installs one store at start-up.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bg {

using PrefValue = std::variant<int, float, std::string>;

enum class PrefType { Int, Float, String };
PrefType typeOf(const PrefValue& value);
std::string_view toString(PrefType type);

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    bool hasKey(std::string_view key) const;
    // The stored value with its type, if any.
    const PrefValue* find(std::string_view key) const;
    // True if the backend holds a value under `key` that it could not decode (so it is not in
    // memory and reads yield the default), until the key is written or deleted.
    bool holdsUnreadable(std::string_view key) const;
    // Every key in key order (for `print prefs` and tests).
    std::vector<std::pair<std::string, PrefValue>> entries() const;

    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Groups (see PrefsWriteGroup): while one is open, writes change memory at once and return
    // true; the backend gets them together when the outermost group ends. `endGroup` returns
    // false (logged, and reported as a failed write) if that commit failed.
    void beginGroup();
    bool endGroup();
    bool inGroup() const { return groupDepth_ > 0; }

protected:
    // Backend hooks: commit one change durably before returning. The in-memory map is already
    // updated when they run. Return false when the change could not be committed.
    virtual bool commitSet(const std::string& key, const PrefValue& value) = 0;
    virtual bool commitDelete(const std::string& key) = 0;
    virtual bool commitDeleteAll() = 0;
    // Commits a group in one transaction: every key of `changes` is set to its value, or deleted
    // where the value is null, after deleting every key first when `clearFirst`. All of it
    // reaches storage or none does. The default commits the changes one at a time (not atomic):
    // a backend that can do better overrides it.
    struct Change {
        const std::string& key;
        const PrefValue* value;  // null: delete the key
    };
    virtual bool commitGroup(bool clearFirst, const std::vector<Change>& changes);

    // Why the last commit failed, for the report of the failed write: a backend says it before
    // returning false ("the backend refused" if it says nothing).
    void setCommitError(std::string reason) { commitError_ = std::move(reason); }

    // For backends that load existing data at start-up.
    void loadValue(std::string key, PrefValue value);
    void markUnreadable(std::string key);
    void clearMemory();

private:
    bool set(std::string_view key, PrefValue value);
    // Logs `message` and reports the failed write to the current run.
    bool failed(std::string what, const std::string& message);
    template <class T>
    T read(std::string_view key, T defaultValue, PrefType wanted) const;

    std::map<std::string, PrefValue, std::less<>> values_;
    mutable std::set<std::string, std::less<>> warnedKeys_;
    std::set<std::string, std::less<>> unreadableKeys_;
    std::string commitError_;
    // The open group: its depth, the keys it changed (first change first) and whether it
    // deleted every key.
    int groupDepth_ = 0;
    std::vector<std::string> groupKeys_;
    bool groupClears_ = false;
    // Records `key` as changed by the open group.
    void noteInGroup(std::string_view key);
};

// Writes that belong together, such as a price paid and the thing bought with it:
//
//     {
//         PrefsWriteGroup purchase;
//         Prefs::setInt("TotalCoinsEarned", balance - price);
//         Prefs::setInt("UnlockedPlayer3", 1);
//     }  // both reach the disk here, in one transaction, or neither does
//
// Reads inside the group see each write at once. Groups nest: only the outermost one commits.
// `commit` ends the group early and says whether the backend took it; the destructor commits a
// group still open (also when a fault unwinds through it, so memory and disk stay alike).
class PrefsWriteGroup {
public:
    PrefsWriteGroup();  // on the store the game uses (Prefs::store())
    explicit PrefsWriteGroup(PreferenceStore& store);
    ~PrefsWriteGroup();
    PrefsWriteGroup(const PrefsWriteGroup&) = delete;
    PrefsWriteGroup& operator=(const PrefsWriteGroup&) = delete;

    bool commit();

private:
    PreferenceStore* store_;
};

// Keeps everything in memory only: tests and the headless runner's default.
class MemoryPreferenceStore final : public PreferenceStore {
protected:
    bool commitSet(const std::string&, const PrefValue&) override { return true; }
    bool commitDelete(const std::string&) override { return true; }
    bool commitDeleteAll() override { return true; }
};

class Prefs {
public:
    // The store the game uses; a MemoryPreferenceStore until one is installed.
    static PreferenceStore& store();
    // Installs `store` (not owned; must outlive its use). nullptr restores the built-in memory store.
    static void install(PreferenceStore* store);

    static int getInt(std::string_view key, int defaultValue = 0) { return store().getInt(key, defaultValue); }
    static float getFloat(std::string_view key, float defaultValue = 0.0f) { return store().getFloat(key, defaultValue); }
    static std::string getString(std::string_view key, std::string_view defaultValue = "") {
        return store().getString(key, defaultValue);
    }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static bool setInt(std::string_view key, int value) { return store().setInt(key, value); }
    static bool setFloat(std::string_view key, float value) { return store().setFloat(key, value); }
    static bool setString(std::string_view key, std::string_view value) { return store().setString(key, value); }
    static bool deleteKey(std::string_view key) { return store().deleteKey(key); }
    static bool deleteAll() { return store().deleteAll(); }
};

}  // namespace bg
