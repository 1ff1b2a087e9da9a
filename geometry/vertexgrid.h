#pragma once

#include <cstddef>
#include <vector>

// A uniform grid over the vertices of a ring, about one vertex a cell, from
// which vertices can be removed. A box query visits every vertex still in the
// grid whose coordinates lie in the box, and possibly others near it; the
// caller makes its own exact test. Vertices with NaN or infinite coordinates
// are kept in the border cells, so no box that holds them misses them.
class VertexGrid
{
public:
    VertexGrid(const float *x, const float *y, int n);

    void remove(int vertex);

    // Calls visit(vertex) for the vertices in the cells the box touches until
    // visit returns false.
    template<typename Visit>
    void visitBox(float minX, float maxX, float minY, float maxY, Visit visit) const
    {
        const int lastColumn = column(maxX), lastRow = row(maxY);
        for (int r = row(minY); r <= lastRow; ++r) {
            for (int c = column(minX); c <= lastColumn; ++c) {
                const int cell = r * m_columns + c;
                const int begin = m_cellStart[std::size_t(cell)];
                const int end = begin + m_cellSize[std::size_t(cell)];
                for (int k = begin; k < end; ++k) {
                    if (!visit(m_members[std::size_t(k)]))
                        return;
                }
            }
        }
    }

private:
    void build();
    int cellOf(int vertex) const { return row(m_y[vertex]) * m_columns + column(m_x[vertex]); }
    int column(float x) const { return slot((x - m_minX) * m_columnScale, m_columns); }
    int row(float y) const { return slot((y - m_minY) * m_rowScale, m_rows); }
    // Rounding is monotonic, so a coordinate inside a box falls in a cell
    // between those of the box's bounds. NaN goes to the first slot.
    static int slot(float scaled, int count)
    {
        if (!(scaled >= 1))
            return 0;
        if (scaled >= float(count - 1))
            return count - 1;
        return int(scaled);
    }

    const float *m_x;
    const float *m_y;
    int m_remaining;
    std::vector<char> m_inGrid;
    float m_minX = 0, m_minY = 0;
    float m_columnScale = 0, m_rowScale = 0;
    int m_columns = 1, m_rows = 1;
    // Each cell's vertices lie at m_cellStart onwards, m_cellSize of them.
    std::vector<int> m_cellStart;
    std::vector<int> m_cellSize;
    std::vector<int> m_members;
    // Where each vertex stands in m_members.
    std::vector<int> m_position;
    // The cell of each vertex in the grid as last built.
    std::vector<int> m_cell;
};
