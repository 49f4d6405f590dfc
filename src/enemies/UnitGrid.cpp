#include "enemies/UnitGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace bc {

namespace {

constexpr float LargestFinite = FLT_MAX;  // 3.4028235e38, the starting best distance
// Keeps index arithmetic far from overflow for query points very far from the units.
constexpr double CellClamp = 1.0e12;
// Cell bounds are computed in doubles while distances are floats: every bound is widened by
// this relative and absolute slack so that rounding can only make the search look further.
constexpr double Slack = 1.0e-4;

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The list rule for one candidate: qualifies, and beats the best so far, with ties to the
// lower index (which the list walk gets by visiting lower indices first).
bool Better(float d, int index, float range, float best, int bestIndex) {
    if (!(d <= range) || !(d < LargestFinite)) return false;
    return d < best || (d == best && index < bestIndex);
}

}  // namespace

float UnitGrid::DistanceBetween(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }

int UnitGrid::NearestLinear(const std::vector<Vector3>& positions, Vector3 position, float range) {
    float best = LargestFinite;
    int found = -1;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float d = DistanceBetween(positions[i], position);
        if (d <= range && d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void UnitGrid::Build(const std::vector<Vector3>& positions) {
    _positions = positions;
    _cellStart.clear();
    _cellItems.clear();
    _cellsX = _cellsZ = 0;

    double minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    size_t finite = 0;
    for (const Vector3& p : _positions) {
        if (!IsFinite(p)) continue;
        ++finite;
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minZ = std::min(minZ, double(p.z));
        maxZ = std::max(maxZ, double(p.z));
    }
    if (finite == 0) return;

    // About half a unit per cell over the occupied box (askers stand among the units: the 3 x 3
    // cells around one hold its nearest unit mostly, with fewer others than cells a unit wide
    // would; a fight of 500 against 500 measured a fifth fewer instructions, while a quarter of
    // a unit per cell sends too many askers on to the wider search), never more than 1024 cells
    // a side, so a lone straggler far away makes the cells coarse instead of the grid huge.
    const double w = maxX - minX;
    const double h = maxZ - minZ;
    double cell = 0.7 * std::sqrt(std::max(w * h, 1.0) / double(finite));
    cell = std::max({cell, 0.5, w / 1024.0, h / 1024.0});
    _minX = float(minX);
    _minZ = float(minZ);
    _cellSize = float(cell);
    _inverseCellSize = 1.0f / _cellSize;
    const auto cellOf = [&](double v, double origin, int cells) {
        const double c = std::floor((v - origin) / double(_cellSize));
        return std::clamp(int(std::clamp(c, -1.0, double(cells))), 0, cells - 1);
    };
    _cellsX = int(std::floor(w / double(_cellSize))) + 1;
    _cellsZ = int(std::floor(h / double(_cellSize))) + 1;

    // Counting sort into cells; a stable pass keeps list order inside each cell.
    const size_t cellCount = size_t(_cellsX) * size_t(_cellsZ);
    std::vector<uint32_t>& cellOfItem = _cellOfItem;
    cellOfItem.assign(_positions.size(), UINT32_MAX);
    _cellStart.assign(cellCount + 1, 0);
    for (size_t i = 0; i < _positions.size(); ++i) {
        const Vector3& p = _positions[i];
        if (!IsFinite(p)) continue;
        const uint32_t c = uint32_t(cellOf(p.z, _minZ, _cellsZ)) * uint32_t(_cellsX) + uint32_t(cellOf(p.x, _minX, _cellsX));
        cellOfItem[i] = c;
        ++_cellStart[c + 1];
    }
    for (size_t c = 0; c < cellCount; ++c) _cellStart[c + 1] += _cellStart[c];
    _cellItems.resize(finite);
    _cellPositions.resize(finite);
    std::vector<uint32_t>& cursor = _cursor;
    cursor.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (size_t i = 0; i < _positions.size(); ++i) {
        if (cellOfItem[i] == UINT32_MAX) continue;
        const uint32_t slot = cursor[cellOfItem[i]]++;
        _cellItems[slot] = uint32_t(i);
        _cellPositions[slot] = _positions[i];
    }
}

int UnitGrid::Nearest(Vector3 position, float range) const {
    if (_cellsX == 0 || !IsFinite(position) || !(range >= 0.0f)) return -1;

    float best = LargestFinite;
    int found = -1;
    // Squared distances clearly beyond the range or the best so far cannot qualify, not even as
    // a tie; only the rest pay for the square root. The walk's distance is the square root of
    // that very sum of squares (`DistanceBetween(unit, position)`).
    const auto limitOf = [range](float bestSoFar) {
        const float limit = std::min(range, bestSoFar);
        return limit * limit * 1.00002f;
    };
    float limitSq = limitOf(best);
    const Vector3* const cellPositions = _cellPositions.data();
    const uint32_t* const cellItems = _cellItems.data();
    // Candidates `_cellItems[begin, end)`.
    const auto scan = [&](uint32_t begin, uint32_t end) __attribute__((always_inline)) {
        for (uint32_t k = begin; k < end; ++k) {
            const float sq = (cellPositions[k] - position).SqrMagnitude();
            if (sq > limitSq) continue;
            const int i = int(cellItems[k]);
            const float d = std::sqrt(sq);
            if (Better(d, i, range, best, found)) {
                best = d;
                found = i;
                limitSq = limitOf(best);
            }
        }
    };
    const auto visitCell = [&](int64_t x, int64_t z) {
        const size_t c = size_t(z) * size_t(_cellsX) + size_t(x);
        scan(_cellStart[c], _cellStart[c + 1]);
    };

    // Most askers stand among the units: the nearest one is in the 3 x 3 cells around the
    // asker's own cell, and nothing outside that block can beat (or tie) it. Try that first, in
    // plain float arithmetic.
    const float fx = (position.x - _minX) * _inverseCellSize;
    const float fz = (position.z - _minZ) * _inverseCellSize;
    if (fx >= 0.0f && fz >= 0.0f && fx < float(_cellsX) && fz < float(_cellsZ)) {
        const int ix = std::min(int(fx), _cellsX - 1);
        const int iz = std::min(int(fz), _cellsZ - 1);
        // The three cells of a row lie side by side in the cell order: one run of candidates.
        const size_t x0 = size_t(std::max(ix - 1, 0));
        const size_t x1 = size_t(std::min(ix + 1, _cellsX - 1));
        for (int z = std::max(iz - 1, 0); z <= std::min(iz + 1, _cellsZ - 1); ++z) {
            const size_t row = size_t(z) * size_t(_cellsX);
            scan(_cellStart[row + x0], _cellStart[row + x1 + 1]);
        }
        if (found >= 0) {
            const float left = position.x - (_minX + float(ix - 1) * _cellSize);
            const float right = _minX + float(ix + 2) * _cellSize - position.x;
            const float down = position.z - (_minZ + float(iz - 1) * _cellSize);
            const float up = _minZ + float(iz + 2) * _cellSize - position.z;
            const float outside = std::min({left, right, down, up}) * (1.0f - float(Slack)) - float(Slack);
            if (best < outside) return found;
        }
        best = LargestFinite;
        found = -1;
        limitSq = limitOf(best);
    }

    const double cs = _cellSize;
    const double r = std::min(double(range), 1.0e30) * (1.0 + Slack) + Slack;
    const auto cellIndex = [&](double v, double origin) {
        return int64_t(std::clamp(std::floor((v - origin) / cs), -CellClamp, CellClamp));
    };
    // Cells the range can reach, clipped to the grid.
    const int64_t xLo = std::max<int64_t>(cellIndex(double(position.x) - r, _minX), 0);
    const int64_t xHi = std::min<int64_t>(cellIndex(double(position.x) + r, _minX), _cellsX - 1);
    const int64_t zLo = std::max<int64_t>(cellIndex(double(position.z) - r, _minZ), 0);
    const int64_t zHi = std::min<int64_t>(cellIndex(double(position.z) + r, _minZ), _cellsZ - 1);
    if (xLo > xHi || zLo > zHi) return -1;

    // A range that covers more cells than there are units is cheaper as the plain walk.
    const double rectCells = double(xHi - xLo + 1) * double(zHi - zLo + 1);
    if (rectCells > double(_cellItems.size())) return NearestLinear(_positions, position, range);

    // Rings of cells around the query's own cell, nearest first; once the best is closer than
    // anything outside the rings seen so far, the rest cannot win (not even a tie).
    const int64_t cx = cellIndex(position.x, _minX);
    const int64_t cz = cellIndex(position.z, _minZ);
    const int64_t kFirst = std::max({xLo - cx, cx - xHi, zLo - cz, cz - zHi, int64_t(0)});
    const int64_t kLast = std::max({cx - xLo, xHi - cx, cz - zLo, zHi - cz});
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t rowLo = std::max(cz - k, zLo);
        const int64_t rowHi = std::min(cz + k, zHi);
        for (int64_t z = rowLo; z <= rowHi; ++z) {
            if (z == cz - k || z == cz + k) {
                for (int64_t x = std::max(cx - k, xLo); x <= std::min(cx + k, xHi); ++x) visitCell(x, z);
            } else {
                if (cx - k >= xLo && cx - k <= xHi) visitCell(cx - k, z);
                if (k > 0 && cx + k >= xLo && cx + k <= xHi) visitCell(cx + k, z);
            }
        }
        if (found >= 0) {
            const double left = double(position.x) - (double(_minX) + double(cx - k) * cs);
            const double right = double(_minX) + double(cx + k + 1) * cs - double(position.x);
            const double down = double(position.z) - (double(_minZ) + double(cz - k) * cs);
            const double up = double(_minZ) + double(cz + k + 1) * cs - double(position.z);
            const double outside = std::min({left, right, down, up}) * (1.0 - Slack) - Slack;
            if (double(best) < outside) break;
        }
    }
    return found;
}

}  // namespace bc
