#include "core/Prefs.h"

#include "core/Run.h"
#include "core/base/Log.h"

#include <utility>

namespace bg {

PrefType typeOf(const PrefValue& value) { return static_cast<PrefType>(value.index()); }

std::string_view toString(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "?";
}

template <class T>
T PreferenceStore::read(std::string_view key, T defaultValue, PrefType wanted) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if (warnedKeys_.insert(std::string(key)).second) {
        Log::warning("Preference \"" + std::string(key) + "\" is stored as " +
                     std::string(toString(typeOf(it->second))) + " but was read as " +
                     std::string(toString(wanted)) + "; the default is used");
    }
    return defaultValue;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    return read<int>(key, defaultValue, PrefType::Int);
}
float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    return read<float>(key, defaultValue, PrefType::Float);
}
std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    return read<std::string>(key, std::string(defaultValue), PrefType::String);
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PreferenceStore::holdsUnreadable(std::string_view key) const {
    return unreadableKeys_.find(key) != unreadableKeys_.end();
}

const PrefValue* PreferenceStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::string, PrefValue>> PreferenceStore::entries() const {
    return {values_.begin(), values_.end()};
}

bool PreferenceStore::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    else it->second = value;
    warnedKeys_.erase(it->first);
    if (auto bad = unreadableKeys_.find(key); bad != unreadableKeys_.end()) unreadableKeys_.erase(bad);
    if (inGroup()) {
        noteInGroup(it->first);
        return true;
    }
    commitError_.clear();
    if (commitSet(it->first, it->second)) return true;
    return failed("preference \"" + it->first + "\"", "Preference \"" + it->first + "\" could not be saved");
}

bool PreferenceStore::failed(std::string what, const std::string& message) {
    Log::error(message);
    Run::reportFailedWrite(std::move(what), commitError_.empty() ? "the backend refused it" : commitError_);
    return false;
}

bool PreferenceStore::setInt(std::string_view key, int value) { return set(key, value); }
bool PreferenceStore::setFloat(std::string_view key, float value) { return set(key, value); }
bool PreferenceStore::setString(std::string_view key, std::string_view value) { return set(key, std::string(value)); }

bool PreferenceStore::deleteKey(std::string_view key) {
    if (inGroup()) {
        // The group's commit deletes every changed key that is not in memory, unreadable ones too.
        if (auto bad = unreadableKeys_.find(key); bad != unreadableKeys_.end()) {
            noteInGroup(key);
            unreadableKeys_.erase(bad);
        }
        if (auto it = values_.find(key); it != values_.end()) {
            noteInGroup(key);
            values_.erase(it);
        }
        return true;
    }
    if (auto bad = unreadableKeys_.find(key); bad != unreadableKeys_.end()) {
        std::string name = *bad;
        unreadableKeys_.erase(bad);
        if (values_.find(key) == values_.end()) {
            commitError_.clear();
            if (commitDelete(name)) return true;
            return failed("preference \"" + name + "\"", "Preference \"" + name + "\" could not be deleted");
        }
    }
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    std::string name = it->first;
    values_.erase(it);
    commitError_.clear();
    if (commitDelete(name)) return true;
    return failed("preference \"" + name + "\"", "Preference \"" + name + "\" could not be deleted");
}

bool PreferenceStore::deleteAll() {
    values_.clear();
    warnedKeys_.clear();
    unreadableKeys_.clear();
    if (inGroup()) {
        groupClears_ = true;
        groupKeys_.clear();
        return true;
    }
    commitError_.clear();
    if (commitDeleteAll()) return true;
    return failed("deleting every preference", "Preferences could not be deleted");
}

void PreferenceStore::noteInGroup(std::string_view key) {
    // Groups hold a few keys: a linear search beats a set here.
    for (const std::string& k : groupKeys_)
        if (k == key) return;
    groupKeys_.emplace_back(key);
}

void PreferenceStore::beginGroup() { ++groupDepth_; }

bool PreferenceStore::endGroup() {
    if (groupDepth_ == 0) return true;
    if (--groupDepth_ > 0) return true;
    const bool clears = std::exchange(groupClears_, false);
    const std::vector<std::string> keys = std::exchange(groupKeys_, {});
    if (!clears && keys.empty()) return true;
    std::vector<Change> changes;
    changes.reserve(keys.size());
    for (const std::string& key : keys) changes.push_back({key, find(key)});
    commitError_.clear();
    if (commitGroup(clears, changes)) return true;
    std::string names;
    for (const std::string& key : keys) names += (names.empty() ? "\"" : ", \"") + key + "\"";
    if (clears) names = names.empty() ? "deleting every preference" : "deleting every preference, then " + names;
    return failed("preferences " + names, "Preferences " + names + " could not be saved");
}

bool PreferenceStore::commitGroup(bool clearFirst, const std::vector<Change>& changes) {
    if (clearFirst && !commitDeleteAll()) return false;
    for (const Change& change : changes)
        if (!(change.value ? commitSet(change.key, *change.value) : commitDelete(change.key))) return false;
    return true;
}

void PreferenceStore::loadValue(std::string key, PrefValue value) { values_[std::move(key)] = std::move(value); }
void PreferenceStore::markUnreadable(std::string key) { unreadableKeys_.insert(std::move(key)); }
void PreferenceStore::clearMemory() {
    values_.clear();
    warnedKeys_.clear();
    unreadableKeys_.clear();
}

namespace {
MemoryPreferenceStore& builtInStore() {
    static MemoryPreferenceStore store;
    return store;
}
PreferenceStore* installed = nullptr;
}  // namespace

PrefsWriteGroup::PrefsWriteGroup() : PrefsWriteGroup(Prefs::store()) {}
PrefsWriteGroup::PrefsWriteGroup(PreferenceStore& store) : store_(&store) { store_->beginGroup(); }
PrefsWriteGroup::~PrefsWriteGroup() { commit(); }

bool PrefsWriteGroup::commit() {
    if (!store_) return true;
    PreferenceStore* store = std::exchange(store_, nullptr);
    return store->endGroup();
}

PreferenceStore& Prefs::store() { return installed ? *installed : builtInStore(); }
void Prefs::install(PreferenceStore* store) { installed = store; }

}  // namespace bg
