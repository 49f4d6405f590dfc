#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace bc {

/// A uniform grid over a snapshot of unit positions (x/z cells) that answers "nearest unit within
/// range" exactly like the list walk: in list order, a unit qualifies when its 3D distance is
/// <= range and strictly less than the best so far (starting at the largest finite float), so
/// equal distances go to the earlier entry. Rebuild it whenever the positions or the list change.
class UnitGrid {
public:
    /// The list walk itself; -1 when no unit qualifies. The reference the grid must agree with.
    static int NearestLinear(const std::vector<Vector3>& positions, Vector3 position, float range);
    /// The one distance both walks use, so that they compare the very same floats.
    static float DistanceBetween(Vector3 a, Vector3 b);

    /// Takes a copy of `positions` (index = list index) and files them into cells. Units with a
    /// non-finite coordinate can never qualify and are left out.
    void Build(const std::vector<Vector3>& positions);
    /// Index of the nearest unit as `NearestLinear` would find it on the built positions; -1 if none.
    int Nearest(Vector3 position, float range) const;

    int Count() const { return static_cast<int>(_positions.size()); }
    float CellSize() const { return _cellSize; }

private:
    std::vector<Vector3> _positions;
    // Cells in row-major order (z rows of x cells); `_cellStart[c]` .. `_cellStart[c + 1]` index
    // `_cellItems`, which holds list indices in ascending order inside each cell.
    std::vector<uint32_t> _cellStart;
    std::vector<uint32_t> _cellItems;
    /// The positions in `_cellItems` order, so that a cell's candidates lie side by side.
    std::vector<Vector3> _cellPositions;
    // Scratch space of `Build`, kept to spare the allocations of a rebuild every frame.
    std::vector<uint32_t> _cellOfItem;
    std::vector<uint32_t> _cursor;
    float _minX = 0.0f;
    float _minZ = 0.0f;
    float _cellSize = 1.0f;
    float _inverseCellSize = 1.0f;
    int _cellsX = 0;
    int _cellsZ = 0;
};

}  // namespace bc
