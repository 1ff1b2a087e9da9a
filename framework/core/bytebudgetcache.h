#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <vector>

inline qint64 pixelBytes(const QImage &image)
{
    return image.sizeInBytes();
}

inline qint64 pixelBytes(const QPixmap &pixmap)
{
    return qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

// Pixels keyed by the file they came from (GImageCache::fileKey). The ones
// somebody else holds stay; of the rest, the ones used last stay while their
// bytes fit the budget. So memory follows bytes, not the number of files
// seen. Bytes reserved for pixels on their way (decodes in flight) come out
// of the same budget. Not thread-safe by itself.
template<class Pixels>
class ByteBudgetCache
{
public:
    explicit ByteBudgetCache(qint64 budget) : m_budget(budget) { }

    bool isEmpty() const { return m_kept.isEmpty(); }

    // Null when the file's pixels are not kept; counts as a use.
    Pixels find(const QString &key)
    {
        const auto found = m_kept.find(key);
        if (found == m_kept.end())
            return Pixels();
        found->lastUse = ++m_uses;
        return found->pixels;
    }

    void insert(const QString &key, const Pixels &pixels)
    {
        m_kept.insert(key, {pixels, ++m_uses});
        trim();
    }

    void setBudget(qint64 budget)
    {
        m_budget = budget;
        trim();
    }

    // What the budget keeps free for pixels on their way; lets go of kept
    // pixels to make that room.
    void setReserved(qint64 bytes)
    {
        m_reserved = bytes;
        trim();
    }

    // Lets go of what nobody else holds beyond the budget.
    void trim()
    {
        std::vector<typename QHash<QString, Kept>::iterator> unheld;
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->pixels.isDetached())
                unheld.push_back(it);
        std::sort(unheld.begin(), unheld.end(),
                  [](const auto &a, const auto &b) { return a->lastUse > b->lastUse; });
        qint64 kept = m_reserved;
        std::vector<QString> dropped;
        for (const auto &it : unheld) {
            kept += pixelBytes(it->pixels);
            if (kept > m_budget)
                dropped.push_back(it.key());
        }
        for (const QString &key : dropped)
            m_kept.remove(key);
    }

    void clear() { m_kept.clear(); }

private:
    struct Kept
    {
        Pixels pixels;
        quint64 lastUse;
    };

    qint64 m_budget;
    qint64 m_reserved = 0;
    quint64 m_uses = 0;
    QHash<QString, Kept> m_kept;
};
