/*
 * Keeps the bodies as model rows and turns requests on them into commands on one undo stack.
 * Dropped files run through addImageFiles, which names each new body and hands it to addElement; a
 * clone takes that last step too. Outcomes of image decodes come back from the image cache and are
 * matched to rows by path and file key. Parameter rules and defaults are asked of the exporter,
 * and without one the lookups answer with an invalid value, a null pointer or an empty string.
 */
#include "elementlistmodel.h"

#include "documentkeys.h"
#include "element.h"
#include "elementcloner.h"
#include "exporter.h"
#include "filetools.h"
#include "fixture.h"
#include "gimagecache.h"
#include "parametervalue.h"
#include "projectpathrule.h"
#include "projectvisitor.h"
#include "undoaddelement.h"
#include "undodeleteelement.h"
#include "undoownvalueschange.h"
#include "uniquenameset.h"

#include <QFileInfo>
#include <QMimeData>

namespace {

const QString uriListFormat = QStringLiteral("text/uri-list");

// The names of the document's bodies, for naming a batch of new ones.
UniqueNameSet bodyNames(const ElementListModel *model)
{
    UniqueNameSet names;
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
    connect(GImageCache::decodes(), &GImageDecodes::decoded, this, &ElementListModel::takeDecode);
}

ElementListModel::~ElementListModel() = default;

QStringList ElementListModel::mimeTypes() const
{
    return {uriListFormat};
}

bool ElementListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int column,
                                    const QModelIndex &)
{
    // An ignored drop counts as handled, though nothing is added.
    if (action == Qt::IgnoreAction)
        return true;
    // Column -1 passes: Qt sends it for a drop that falls on no particular cell.
    if (column > 0 || !data || !data->hasFormat(uriListFormat))
        return false;
    const QStringList paths = FileTools::collectFiles(
        FileTools::filesFromMimeData(data),
        {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.bmp")});
    // The drop's row and parent are not used, so where the files fall has no influence on the
    // order of the bodies. The drop is accepted even when no file yields a body.
    addImageFiles(paths);
    return true;
}

Qt::DropActions ElementListModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::ItemFlags ElementListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the area outside the rows. Only it takes drops, so files cannot
    // be dropped onto a body, and rows cannot be dragged.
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
    // isModified also asks the stack, so clearing the flag alone would leave a document with
    // undone or pushed steps modified.
    m_undoStack.setClean();
}

void ElementListModel::valueChanged()
{
    Q_EMIT globalValueChanged();
}

QStringList ElementListModel::fitValuesToExporter()
{
    QStringList changes = ParameterValue::fitHeld(*this);
    for (int row = 0; row < rowCount(); ++row) {
        Element *body = element(row);
        changes += ParameterValue::fitHeld(*body);
        for (Fixture *fixture : body->fixtures())
            changes += ParameterValue::fitHeld(*fixture);
    }
    return changes;
}

QVariant ElementListModel::defaultValue(const QString &key) const
{
    return m_exporter ? m_exporter->globalDefaultValue(key) : QVariant();
}

const GenericParameter *ElementListModel::definition(const QString &key) const
{
    return m_exporter ? m_exporter->globalParameter(key) : nullptr;
}

QStringList ElementListModel::stringListValue(const QString &key) const
{
    // The local variable hides the method of the same name, even in its own initializer, hence
    // this->.
    const QVariant value = this->value(key);
    return value.isValid() ? value.toStringList() : QStringList();
}

void ElementListModel::setStringListValue(const QString &key, const QStringList &list)
{
    setValue(key, list);
}

Element *ElementListModel::element(int row) const
{
    // Null for a row out of range as well as for an item of another class, so callers that walk
    // the rows can test one result.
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

void ElementListModel::setExportFileName(const ProjectPath &fileName)
{
    if (fileName == m_exportFileName)
        return;
    if (!isUndoEnabled()) {
        m_exportFileName = fileName;
        return;
    }
    // The member is not assigned here: push runs the command's redo at once, and the command holds
    // the setter together with the old and the new target.
    pushUndoCommand(new UndoOwnValuesChange<ElementListModel, ProjectPath>(
        DocumentKeys::exportFileName(), this, &ElementListModel::restoreExportFileName,
        m_exportFileName, fileName));
}

void ElementListModel::restoreExportFileName(const QString &, const ProjectPath &fileName)
{
    m_exportFileName = fileName;
}

QString ElementListModel::uniqueElementName(const QString &name) const
{
    // The name set lives for this call alone, so a name handed out is not reserved: a second call
    // before the body is added gives the same answer.
    return bodyNames(this).take(name);
}

void ElementListModel::addImageFile(const QString &path)
{
    addImageFiles({path});
}

void ElementListModel::addImageFiles(const QStringList &paths)
{
    // One name set for the batch: asking the rows again for every file made
    // adding n files cost n squared.
    UniqueNameSet names = bodyNames(this);
    // takeRefused removes the refused paths from the list it is given, so it works on a copy.
    QStringList taken = paths;
    const QStringList refused = ProjectPathRule::takeRefused(taken);
    // baseName ends at the first dot: walk.01.png and walk.02.png both ask for "walk". The set
    // remembers what it hands out, so the second file gets a numbered name although the first
    // body's row was not in the set when it was built.
    for (const QString &path : qAsConst(taken))
        addElement(tr("Add file"), new Element(this, names.take(QFileInfo(path).baseName()), path));
    if (!refused.isEmpty())
        Q_EMIT spritesRefused(refused);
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
    // The copy still bears the source's name and is not yet a row, so the search finds that name
    // taken by the source. The direct setter keeps the renaming out of the undo history, leaving
    // one step for the clone.
    copy->setNameDirect(BodyName::fitted(uniqueElementName(copy->name())));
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
    // The qualified call asks which model holds the item now. Element's own model() returns the
    // document the body was made for, which stays set while the body is out of the rows.
    if (!element || element->QStandardItem::model() != this)
        return;
    // takeRow gives up ownership, and dropping the returned list deletes no item; the caller must
    // see that the body still has an owner.
    takeRow(indexFromItem(element).row());
}

void ElementListModel::notifyElementChanged(Element *element)
{
    Q_EMIT itemChanged(element);
    Q_EMIT redisplayElement(element);
}

void ElementListModel::takeDecode(const QString &path, const QString &fileKey,
                                  const QString &problem, const QSize &size)
{
    const QFileInfo decoded(path);
    const QString fileName = decoded.fileName();
    const QString absolutePath = decoded.absoluteFilePath();
    bool resized = false;
    for (int row = 0; row < rowCount(); ++row) {
        Element *body = element(row);
        if (!body)
            continue;
        // The name first, then the path: every decode passes every body, and
        // the key reads the file's time and size.
        const QString bodyPath = body->imagePath();
        // The suffix test is only a cheap filter: "aa.png" passes for "a.png" and fails on the
        // path. Comparing absolute paths lets a relative and an absolute spelling of one file
        // match. The key is made from the file now, so the outcome for earlier contents is
        // dropped.
        if (!bodyPath.endsWith(fileName)
            || (bodyPath != path && QFileInfo(bodyPath).absoluteFilePath() != absolutePath)
            || GImageCache::fileKey(bodyPath) != fileKey)
            continue;
        // The call stands left of the || so that it runs for each matching body; the other way
        // round, the first resized body would keep the rest from hearing of the decode.
        resized = body->takeDecode(bodyPath, problem, size) || resized;
    }
    // The new size enters without a command, so the stack would still report a clean document.
    if (resized)
        setModified(true);
}

void ElementListModel::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}
