#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <functional>

class Element;
class ElementListModel;
class QWidget;

// Repairs a freshly opened project whose sprite images are missing: asks
// whether to search a folder for files of the same names, to drop the
// images from their bodies, or to go on. A path the project may not keep
// (ProjectPathRule: too long, or with a control character) is missing
// without being looked for, and the dialog says why; a found file of such a
// path is no candidate, and a search folder of such a path is refused with
// the reason. Bodies change directly, without
// undo; the caller marks the document modified when hasChanges is true.
// Lives as a local object for one run.
class MissingSpriteResolver
{
public:
    enum Answer { Search = 2, Remove = 3, Continue = 4 };

    explicit MissingSpriteResolver(QWidget *parent);

    void resolve(ElementListModel *document);
    bool hasChanges() const { return !changes.isEmpty(); }
    void showSummary();

    QStringList missingPaths() const { return missing; }
    QStringList changeLines() const { return changes; }

    void collectMissing(ElementListModel *document);
    int ask();
    void scanFolder(const QString &folder);
    void updatePaths(ElementListModel *document);
    void removeMissing(ElementListModel *document);

    // The candidate sharing the longest start and end with the missing path;
    // among equals the first.
    static QString bestMatch(const QString &missingPath, const QStringList &candidates);
    static int commonPrefixLength(const QString &a, const QString &b);
    static int commonSuffixLength(const QString &a, const QString &b);
    static QString cleanAbsolutePath(const QString &path);

private:
    // Every image of every body that is in the missing list, body by body.
    void forEachMissingImage(ElementListModel *document,
                             const std::function<void(Element *, const QString &)> &visit) const;

    QWidget *parent;
    QMultiHash<QString, QString> foundFiles;
    QStringList missing;
    QHash<QString, QString> unnameable;
    QStringList changes;
    // The same lines with each name and path as a widget may show it.
    QStringList shownChanges;
};
