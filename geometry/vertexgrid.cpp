/*
 * Sorts vertices into grid cells whose members lie one cell after another in a single array. build
 * fits the grid to the vertices left, counts each cell and then fills it; remove takes a vertex
 * out of its cell and builds again once the grid is sparse. The coordinate arrays are not copied
 * and are read at every build, so they must outlive the grid.
 */
#include "vertexgrid.h"

#include <algorithm>
#include <cmath>

VertexGrid::VertexGrid(const float *x, const float *y, int n)
    : m_x(x), m_y(y), m_remaining(n), m_inGrid(size_t(n), 1), m_position(size_t(n), -1),
      m_cell(size_t(n), 0)
{
    build();
}

void VertexGrid::remove(int vertex)
{
    if (!m_inGrid[size_t(vertex)])
        return;
    m_inGrid[size_t(vertex)] = 0;
    --m_remaining;
    const int cell = m_cell[size_t(vertex)];
    // The cell's last member fills the gap: in a cell of 3 starting at 5, removing the member at 5
    // moves the one at 7 there.
    const int last = m_cellStart[size_t(cell)] + --m_cellSize[size_t(cell)];
    const int moved = m_members[size_t(last)];
    m_members[size_t(m_position[size_t(vertex)])] = moved;
    m_position[size_t(moved)] = m_position[size_t(vertex)];
    // Large boxes late in a clipping would otherwise walk many empty cells.
    if (m_remaining > 0 && size_t(m_remaining) * 4 < m_cellSize.size())
        build();
}

void VertexGrid::build()
{
    const int n = int(m_inGrid.size());
    float maxX = 0, maxY = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        // NaN or infinity would spoil the bounds, so such vertices do not shape the box, though
        // they still get a cell below.
        if (!m_inGrid[size_t(i)] || !std::isfinite(m_x[i]) || !std::isfinite(m_y[i]))
            continue;
        if (!any) {
            m_minX = maxX = m_x[i];
            m_minY = maxY = m_y[i];
            any = true;
        }
        m_minX = std::min(m_minX, m_x[i]);
        maxX = std::max(maxX, m_x[i]);
        m_minY = std::min(m_minY, m_y[i]);
        maxY = std::max(maxY, m_y[i]);
    }
    const float width = maxX - m_minX, height = maxY - m_minY;
    const double side = std::sqrt(std::max(1, m_remaining));
    // About one vertex a cell, the cells as square as the box allows.
    m_columns = m_rows = 1;
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
        // 100 vertices in a 40 by 10 box have side 10 and aspect 4, which gives 20 columns and 5
        // rows.
        const double aspect = double(width) / double(height);
        m_columns = int(std::clamp(side * std::sqrt(aspect), 1.0, double(m_remaining)));
        m_rows = int(std::clamp(side / std::sqrt(aspect), 1.0, double(m_remaining)));
    } else if (std::isfinite(width) && width > 0) {
        m_columns = std::max(1, m_remaining);
    } else if (std::isfinite(height) && height > 0) {
        m_rows = std::max(1, m_remaining);
    }
    // A single column takes scale 0, which avoids dividing by a zero width.
    m_columnScale = m_columns > 1 ? float(m_columns) / width : 0.0f;
    m_rowScale = m_rows > 1 ? float(m_rows) / height : 0.0f;

    const size_t cells = size_t(m_columns) * size_t(m_rows);
    m_cellStart.assign(cells + 1, 0);
    m_cellSize.assign(cells, 0);
    for (int i = 0; i < n; ++i) {
        if (m_inGrid[size_t(i)]) {
            m_cell[size_t(i)] = cellOf(i);
            ++m_cellSize[size_t(m_cell[size_t(i)])];
        }
    }
    // Sizes 2, 0, 3 give starts 0, 2, 2, 5.
    for (size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] = m_cellStart[c] + m_cellSize[c];
    m_members.assign(size_t(m_remaining), -1);
    // The sizes restart at 0 to serve as fill positions and end as the counts again.
    std::fill(m_cellSize.begin(), m_cellSize.end(), 0);
    for (int i = 0; i < n; ++i) {
        if (!m_inGrid[size_t(i)])
            continue;
        const int cell = m_cell[size_t(i)];
        const int at = m_cellStart[size_t(cell)] + m_cellSize[size_t(cell)]++;
        m_members[size_t(at)] = i;
        m_position[size_t(i)] = at;
    }
}
