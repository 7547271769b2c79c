#include "core/models/ColliderGrid.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

constexpr std::int32_t kCoordLimit = (1 << 18) - 1;  // 19 bits a coordinate, signed

float cellWidth(int level) { return std::ldexp(1.0f, level); }

std::int32_t cellCoord(float v, float width) {
    const double c = std::floor(static_cast<double>(v) / static_cast<double>(width));
    return static_cast<std::int32_t>(std::clamp(c, -double{kCoordLimit}, double{kCoordLimit}));
}

bool finite(const GridBox& b) {
    return std::isfinite(b.lo.x) && std::isfinite(b.lo.y) && std::isfinite(b.lo.z) && std::isfinite(b.hi.x) &&
           std::isfinite(b.hi.y) && std::isfinite(b.hi.z);
}

}  // namespace

std::uint64_t ColliderGrid::keyOf(int level, std::int32_t x, std::int32_t y, std::int32_t z) {
    constexpr std::uint64_t mask = (1u << 19) - 1;
    return (static_cast<std::uint64_t>(level) << 57) | ((static_cast<std::uint64_t>(x) & mask) << 38) |
           ((static_cast<std::uint64_t>(y) & mask) << 19) | (static_cast<std::uint64_t>(z) & mask);
}

bool ColliderGrid::cellRange(const GridBox& box, int level, std::int32_t lo[3], std::int32_t hi[3]) {
    // An infinite side clamps to the grid's edge; a NaN box touches nothing.
    for (int a = 0; a < 3; ++a)
        if (std::isnan(box.lo[a]) || std::isnan(box.hi[a])) return false;
    const float w = cellWidth(level);
    for (int a = 0; a < 3; ++a) {
        lo[a] = cellCoord(box.lo[a], w);
        hi[a] = cellCoord(box.hi[a], w);
    }
    return true;
}

std::size_t ColliderGrid::slotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - tableBits_));
}

std::int32_t ColliderGrid::findCell(std::uint64_t key) const {
    if (table_.empty()) return -1;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t s = slotOf(key);; s = (s + 1) & mask) {
        const std::int32_t c = table_[s];
        if (c < 0) return -1;
        if (cells_[static_cast<std::size_t>(c)].key == key) return c;
    }
}

void ColliderGrid::grow() {
    std::vector<std::int32_t> old;
    old.swap(table_);
    tableBits_ = std::max(tableBits_ + 1, 6);
    table_.assign(std::size_t{1} << tableBits_, -1);
    const std::size_t mask = table_.size() - 1;
    for (std::int32_t c : old) {
        if (c < 0) continue;
        std::size_t s = slotOf(cells_[static_cast<std::size_t>(c)].key);
        while (table_[s] >= 0) s = (s + 1) & mask;
        table_[s] = c;
    }
}

std::int32_t ColliderGrid::cellFor(std::uint64_t key) {
    if (const std::int32_t c = findCell(key); c >= 0) return c;
    if ((used_ + 1) * 2 > table_.size()) grow();
    std::int32_t c;
    if (!freeCells_.empty()) {
        c = freeCells_.back();
        freeCells_.pop_back();
    } else {
        c = static_cast<std::int32_t>(cells_.size());
        cells_.emplace_back();
    }
    cells_[static_cast<std::size_t>(c)].key = key;
    const std::size_t mask = table_.size() - 1;
    std::size_t s = slotOf(key);
    while (table_[s] >= 0) s = (s + 1) & mask;
    table_[s] = c;
    ++used_;
    ++cellsAt_[static_cast<std::size_t>(key >> 57)];
    return c;
}

void ColliderGrid::freeCell(std::int32_t cell) {
    const std::uint64_t key = cells_[static_cast<std::size_t>(cell)].key;
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = slotOf(key);
    while (table_[hole] != cell) hole = (hole + 1) & mask;
    // Backward-shift deletion: later entries of the probe run move up, so no tombstones pile up.
    table_[hole] = -1;
    for (std::size_t s = (hole + 1) & mask; table_[s] >= 0; s = (s + 1) & mask) {
        const std::size_t home = slotOf(cells_[static_cast<std::size_t>(table_[s])].key);
        const bool between = hole <= s ? (hole < home && home <= s) : (hole < home || home <= s);
        if (between) continue;  // its home lies after the hole: it stays
        table_[hole] = table_[s];
        table_[s] = -1;
        hole = s;
    }
    --used_;
    --cellsAt_[static_cast<std::size_t>(key >> 57)];
    freeCells_.push_back(cell);
}

void ColliderGrid::link(std::int32_t id) {
    Item& item = items_[static_cast<std::size_t>(id)];
    item.cellCount = 0;
    for (std::int32_t x = item.lo[0]; x <= item.hi[0]; ++x)
        for (std::int32_t y = item.lo[1]; y <= item.hi[1]; ++y)
            for (std::int32_t z = item.lo[2]; z <= item.hi[2]; ++z) {
                const std::int32_t c = cellFor(keyOf(item.level, x, y, z));
                Cell& cell = cells_[static_cast<std::size_t>(c)];
                const std::int32_t l = id * kCellsPerItem + item.cellCount;
                links_[static_cast<std::size_t>(l)] = {cell.head, -1};
                if (cell.head >= 0) links_[static_cast<std::size_t>(cell.head)].prev = l;
                cell.head = l;
                ++cell.count;
                item.cell[item.cellCount++] = c;
            }
    ++itemsAt_[static_cast<std::size_t>(item.level)];
}

void ColliderGrid::unlink(std::int32_t id) {
    Item& item = items_[static_cast<std::size_t>(id)];
    if (item.level == kLoose) {
        // The last loose item takes the freed place.
        const std::int32_t at = item.cell[0];
        const std::int32_t last = loose_.back();
        loose_[static_cast<std::size_t>(at)] = last;
        items_[static_cast<std::size_t>(last)].cell[0] = at;
        loose_.pop_back();
    } else if (item.level >= 0) {
        for (int k = 0; k < item.cellCount; ++k) {
            const std::int32_t c = item.cell[static_cast<std::size_t>(k)];
            Cell& cell = cells_[static_cast<std::size_t>(c)];
            const Link link = links_[static_cast<std::size_t>(id * kCellsPerItem + k)];
            if (link.prev >= 0) links_[static_cast<std::size_t>(link.prev)].next = link.next;
            else cell.head = link.next;
            if (link.next >= 0) links_[static_cast<std::size_t>(link.next)].prev = link.prev;
            if (--cell.count == 0) freeCell(c);
        }
        --itemsAt_[static_cast<std::size_t>(item.level)];
    }
    item.level = kNone;
    item.cellCount = 0;
}

void ColliderGrid::grant(std::int32_t id) {
    if (static_cast<std::size_t>(id) < items_.size()) return;
    items_.resize(static_cast<std::size_t>(id) + 1);
    links_.resize(items_.size() * kCellsPerItem);
}

void ColliderGrid::place(std::int32_t id, const GridBox& box) {
    grant(id);
    Item& item = items_[static_cast<std::size_t>(id)];
    item.box = box;
    int level = kLoose;
    std::int32_t lo[3] = {}, hi[3] = {};
    if (finite(box)) {
        const float extent = std::max({box.hi.x - box.lo.x, box.hi.y - box.lo.y, box.hi.z - box.lo.z});
        for (int l = 0; l < kLevels; ++l)
            if (extent <= cellWidth(l)) {
                level = l;
                break;
            }
        if (level >= 0) cellRange(box, level, lo, hi);
    }
    if (item.level == level && level >= 0 && std::equal(lo, lo + 3, item.lo) && std::equal(hi, hi + 3, item.hi))
        return;  // same cells: only the box changed
    if (item.level == kLoose && level == kLoose) return;
    unlink(id);
    item.level = level;
    if (level == kLoose) {
        item.cell[0] = static_cast<std::int32_t>(loose_.size());
        loose_.push_back(id);
        return;
    }
    std::copy(lo, lo + 3, item.lo);
    std::copy(hi, hi + 3, item.hi);
    link(id);
}

void ColliderGrid::remove(std::int32_t id) {
    if (static_cast<std::size_t>(id) < items_.size()) unlink(id);
}

bool ColliderGrid::placed(std::int32_t id) const {
    return static_cast<std::size_t>(id) < items_.size() && items_[static_cast<std::size_t>(id)].level != kNone;
}

void ColliderGrid::renumber(std::int32_t from, std::int32_t to) {
    if (from == to || static_cast<std::size_t>(from) >= items_.size()) return;
    grant(to);
    Item& item = items_[static_cast<std::size_t>(from)];
    if (item.level == kLoose) {
        loose_[static_cast<std::size_t>(item.cell[0])] = to;
    } else if (item.level >= 0) {
        // Each of its links moves to the new id's place; its neighbours (or the cell) point there.
        for (int k = 0; k < item.cellCount; ++k) {
            const std::int32_t l = to * kCellsPerItem + k;
            const Link link = links_[static_cast<std::size_t>(from * kCellsPerItem + k)];
            links_[static_cast<std::size_t>(l)] = link;
            if (link.prev >= 0) links_[static_cast<std::size_t>(link.prev)].next = l;
            else cells_[static_cast<std::size_t>(item.cell[static_cast<std::size_t>(k)])].head = l;
            if (link.next >= 0) links_[static_cast<std::size_t>(link.next)].prev = l;
        }
    }
    items_[static_cast<std::size_t>(to)] = item;
    items_[static_cast<std::size_t>(from)] = Item{};
}

}  // namespace bg
