#include "core/Handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace bg {
namespace {

struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Handle HandleTable::add(void* target) {
    Table& t = table();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].target = target;
    ++t.live;
    return {index, t.slots[index].generation};
}

void HandleTable::remove(Handle handle) {
    Table& t = table();
    if (handle.index == 0 || handle.index >= t.slots.size()) return;
    Slot& slot = t.slots[handle.index];
    if (slot.generation != handle.generation) return;
    slot.target = nullptr;
    ++slot.generation;
    --t.live;
    t.freeSlots.push_back(handle.index);
}

void* HandleTable::find(Handle handle) {
    Table& t = table();
    if (handle.index == 0 || handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
}

std::size_t HandleTable::liveCount() { return table().live; }


}  // namespace bg
