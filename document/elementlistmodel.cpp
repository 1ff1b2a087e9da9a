#include "elementlistmodel.h"

#include "element.h"
#include "elementcloner.h"
#include "exporter.h"
#include "filetools.h"
#include "projectvisitor.h"
#include "undoaddelement.h"
#include "undodeleteelement.h"

#include <QAction>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace {

const QString uriListFormat = QStringLiteral("text/uri-list");

struct NameParts
{
    QString base;
    int number;
};

// "hero (3)" is base "hero" with number 3; a name without a number has 1.
NameParts splitName(const QString &name)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(name);
    if (!match.hasMatch())
        return {name, 1};
    bool ok = false;
    const int number = match.captured(2).toInt(&ok, 10);
    return {match.captured(1), ok ? number : 0};
}

QString numberedName(const QString &base, qint64 number)
{
    return QStringLiteral("%1 (%2)").arg(base).arg(number);
}

QSet<QString> bodyNames(const ElementListModel *model)
{
    QSet<QString> names;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (const Element *element = model->element(row))
            names.insert(element->name());
    }
    return names;
}

} // namespace

ElementListModel::ElementListModel()
{
    // For queued connections and spies on redisplayElement.
    qRegisterMetaType<Element *>();
    setHorizontalHeaderLabels({tr("Bodies")});
}

ElementListModel::~ElementListModel() = default;

QStringList ElementListModel::mimeTypes() const
{
    return {uriListFormat};
}

bool ElementListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int column,
                                    const QModelIndex &)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (column > 0 || !data || !data->hasFormat(uriListFormat))
        return false;
    const QStringList paths = FileTools::collectFiles(
        FileTools::filesFromMimeData(data),
        {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.bmp")});
    for (const QString &path : paths)
        addImageFile(path);
    return true;
}

Qt::DropActions ElementListModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::ItemFlags ElementListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void ElementListModel::pushUndoCommand(QUndoCommand *command)
{
    m_undoStack.push(command);
}

void ElementListModel::setModified(bool modified)
{
    m_modified = modified;
    if (modified)
        return;
    m_liveEditPending = false;
    m_undoStack.setClean();
}

void ElementListModel::valueChanged()
{
    Q_EMIT globalValueChanged();
}

QVariant ElementListModel::defaultValue(const QString &key) const
{
    return m_exporter ? m_exporter->globalDefaultValue(key) : QVariant();
}

QStringList ElementListModel::stringListValue(const QString &key) const
{
    const QVariant value = this->value(key);
    return value.isValid() ? value.toStringList() : QStringList();
}

void ElementListModel::setStringListValue(const QString &key, const QStringList &list)
{
    setValue(key, list);
}

Element *ElementListModel::element(int row) const
{
    return dynamic_cast<Element *>(item(row, 0));
}

QString ElementListModel::exporterName() const
{
    return m_exporter ? m_exporter->name() : QString();
}

QString ElementListModel::exporterDisplayName() const
{
    return m_exporter ? m_exporter->displayName() : QString();
}

void ElementListModel::clearUndoStack()
{
    m_undoStack.clear();
}

QString ElementListModel::exportFileName() const
{
    return value(QStringLiteral("exportFileName")).toString();
}

void ElementListModel::setExportFileName(const QString &fileName)
{
    setValue(QStringLiteral("exportFileName"), fileName);
}

QAction *ElementListModel::createUndoAction()
{
    QAction *action = m_undoStack.createUndoAction(this, QString());
    action->setShortcuts(QKeySequence::Undo);
    return action;
}

QAction *ElementListModel::createRedoAction()
{
    QAction *action = m_undoStack.createRedoAction(this, QString());
    action->setShortcuts(QKeySequence::Redo);
    return action;
}

QString ElementListModel::uniqueElementName(const QString &name) const
{
    const NameParts wanted = splitName(name.trimmed());
    int candidate = wanted.number;
    for (int row = 0; row < rowCount(); ++row) {
        const Element *element = this->element(row);
        if (!element)
            continue;
        const NameParts existing = splitName(element->name());
        // Computed in 64 bits: a body numbered INT_MAX must not overflow.
        const qint64 next = qint64(existing.number) + 1;
        if (existing.base == wanted.base && candidate < next)
            candidate = int(qMin<qint64>(next, std::numeric_limits<int>::max()));
    }
    const QString result = candidate > 1 ? numberedName(wanted.base, candidate) : wanted.base;
    // At INT_MAX the numbering stops and the name may be in use; the lowest
    // free number is taken then, since two bodies of one name would share a
    // file in multi-file output.
    const QSet<QString> names = bodyNames(this);
    if (!names.contains(result))
        return result;
    for (qint64 number = 2;; ++number) {
        const QString free = numberedName(wanted.base, number);
        if (!names.contains(free))
            return free;
    }
}

void ElementListModel::addImageFile(const QString &path)
{
    const QString name = uniqueElementName(QFileInfo(path).baseName());
    addElement(tr("Add file"), new Element(this, name, path));
}

bool ElementListModel::cloneElement(const QModelIndex &index)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return false;
    Element *source = element(index.row());
    if (!source)
        return false;
    ElementCloner cloner;
    Element *copy = cloner.clone(source);
    copy->setNameDirect(uniqueElementName(copy->name()));
    copy->loadCurrentImage();
    addElement(tr("clone body"), copy);
    return true;
}

void ElementListModel::deleteElement(Element *element)
{
    pushUndoCommand(new UndoDeleteElement(this, element));
}

void ElementListModel::addElement(const QString &text, Element *element)
{
    pushUndoCommand(new UndoAddElement(text, this, element));
}

void ElementListModel::takeElement(Element *element)
{
    if (!element || element->QStandardItem::model() != this)
        return;
    takeRow(indexFromItem(element).row());
}

void ElementListModel::notifyElementChanged(Element *element)
{
    Q_EMIT itemChanged(element);
    Q_EMIT redisplayElement(element);
}

void ElementListModel::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
