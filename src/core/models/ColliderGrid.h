#pragma once
// A broad phase for colliders: a hierarchy of uniform grids, hashed, over axis-aligned boxes.
//
// Each item lives on the finest level whose cells are at least as wide as its box, so it touches
// at most two cells per axis (at most eight in all) and moving it touches only those. Cells are
// kept in one open-addressed hash table keyed by (level, cell), made when first entered and freed
// when emptied, so a world of any extent costs only the cells in use. A cell's items are a doubly
// linked list threaded through the items' own eight links, so entering and leaving a cell never
// allocates: the tables grow only with the number of items and of cells in use at once. Placing,
// moving and removing an item take constant time; a query visits the cells its box covers on each
// level in use and reports every item whose box overlaps it (boundaries included), once. Boxes too
// large for the coarsest level, or not finite, are kept in a short list that every query walks.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace bg {

struct GridBox {
    glm::vec3 lo{0.0f}, hi{0.0f};
};

class ColliderGrid {
public:
    // Places item `id` (ids are small dense integers), or moves it if it was placed.
    void place(std::int32_t id, const GridBox& box);
    void remove(std::int32_t id);
    // Item `from` is known as `to` from now on (`to` must be free): keeps ids dense.
    void renumber(std::int32_t from, std::int32_t to);
    bool placed(std::int32_t id) const;

    // Calls visit(id) once for every placed item whose box overlaps `box`, in no fixed order.
    template <class Visit>
    void query(const GridBox& box, Visit&& visit);

private:
    static constexpr int kLevels = 21;  // cells 1 unit wide up to about a million
    static constexpr int kNone = -1;
    static constexpr int kLoose = -2;
    static constexpr int kCellsPerItem = 8;
    struct Item {
        GridBox box;
        std::int32_t level = kNone;  // kNone: not placed; kLoose: in the loose list
        std::int32_t lo[3]{}, hi[3]{};
        std::uint8_t cellCount = 0;
        std::array<std::int32_t, kCellsPerItem> cell{};  // the cells it is in; [0]: its place in loose_
        std::uint32_t stamp = 0;
    };
    // Item id's place in its k-th cell's list is link id * kCellsPerItem + k.
    struct Link {
        std::int32_t next = -1, prev = -1;
    };
    struct Cell {
        std::uint64_t key = 0;
        std::int32_t head = -1;  // first link, -1 when empty
        std::int32_t count = 0;
    };

    static std::uint64_t keyOf(int level, std::int32_t x, std::int32_t y, std::int32_t z);
    static bool cellRange(const GridBox& box, int level, std::int32_t lo[3], std::int32_t hi[3]);
    std::size_t slotOf(std::uint64_t key) const;
    std::int32_t findCell(std::uint64_t key) const;
    std::int32_t cellFor(std::uint64_t key);  // made if missing
    void freeCell(std::int32_t cell);
    void grow();
    void grant(std::int32_t id);  // room for item id in the tables
    void unlink(std::int32_t id);
    void link(std::int32_t id);
    template <class Visit>
    void visitCell(std::int32_t cell, const GridBox& box, Visit& visit);

    std::vector<Item> items_;
    std::vector<Link> links_;  // kCellsPerItem per item
    std::vector<Cell> cells_;
    std::vector<std::int32_t> freeCells_;
    std::vector<std::int32_t> table_;  // cell index per slot, -1 when empty; size a power of two
    std::size_t used_ = 0;             // occupied slots
    int tableBits_ = 0;
    std::array<std::int32_t, kLevels> itemsAt_{};  // items per level, so empty levels are skipped
    std::array<std::int32_t, kLevels> cellsAt_{};
    std::vector<std::int32_t> loose_;
    std::uint32_t stamp_ = 0;
};

inline bool boxesTouch(const GridBox& a, const GridBox& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

template <class Visit>
void ColliderGrid::visitCell(std::int32_t cell, const GridBox& box, Visit& visit) {
    for (std::int32_t l = cells_[static_cast<std::size_t>(cell)].head; l >= 0;
         l = links_[static_cast<std::size_t>(l)].next) {
        const std::int32_t id = l / kCellsPerItem;
        Item& item = items_[static_cast<std::size_t>(id)];
        if (item.stamp == stamp_) continue;
        item.stamp = stamp_;
        if (boxesTouch(item.box, box)) visit(id);
    }
}

template <class Visit>
void ColliderGrid::query(const GridBox& box, Visit&& visit) {
    if (++stamp_ == 0) {  // wrapped: no item may keep a stamp that reads as visited
        for (Item& item : items_) item.stamp = 0;
        stamp_ = 1;
    }
    for (int level = 0; level < kLevels; ++level) {
        if (itemsAt_[static_cast<std::size_t>(level)] == 0) continue;
        std::int32_t lo[3], hi[3];
        if (!cellRange(box, level, lo, hi)) return;  // NaN: it touches nothing
        const std::int64_t span = std::int64_t{hi[0] - lo[0] + 1} * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
        if (span > cellsAt_[static_cast<std::size_t>(level)]) {
            // A box far larger than this level's cells: walking the level's cells is cheaper.
            for (std::size_t c = 0; c < cells_.size(); ++c) {
                const Cell& cell = cells_[c];
                if (cell.count == 0 || static_cast<int>(cell.key >> 57) != level) continue;
                visitCell(static_cast<std::int32_t>(c), box, visit);
            }
            continue;
        }
        for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int32_t z = lo[2]; z <= hi[2]; ++z) {
                    const std::int32_t cell = findCell(keyOf(level, x, y, z));
                    if (cell >= 0) visitCell(cell, box, visit);
                }
    }
    for (std::int32_t id : loose_) {
        Item& item = items_[static_cast<std::size_t>(id)];
        if (item.stamp == stamp_) continue;
        item.stamp = stamp_;
        if (boxesTouch(item.box, box)) visit(id);
    }
}

}  // namespace bg
