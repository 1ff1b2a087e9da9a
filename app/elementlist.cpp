#include "elementlist.h"

#include "bodylistview.h"
#include "bodynamedelegate.h"
#include "bodythumbnailmodel.h"
#include "commandregistry.h"
#include "element.h"
#include "elementlistmodel.h"
#include "gaction.h"
#include "gfiledialog.h"
#include "globalsettings.h"
#include "numberawaresortmodel.h"
#include "plainbox.h"
#include "shownbody.h"
#include "theme.h"

#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

const char lastImportKey[] = "main/lastImportFileName";

// The shade comes from the application palette: the label's own palette is
// still the old scheme's while a switch regenerates the sheets.
QString titleStyleSheet()
{
    return QStringLiteral("background: %1; padding:4px").arg(windowShade2());
}

} // namespace

ElementList::ElementList(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ElementList"));
    resize(256, 300);
    setupUi();
    retranslateUi();
    QMetaObject::connectSlotsByName(this);

    setThemedStyleSheet(m_titleLabel, titleStyleSheet);
    setThemedStyleSheet(m_filterLineEdit, [] {
        return QStringLiteral("border-top: 1px solid palette(shadow); "
                              "border-bottom: 1px solid palette(shadow)");
    });

    m_thumbnails = new BodyThumbnailModel(this);
    m_proxy = new NumberAwareSortModel(this);
    m_proxy->setSourceModel(m_thumbnails);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterKeyColumn(0);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortRole(Qt::DisplayRole);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->sort(0, Qt::AscendingOrder);
    m_elementList->setModel(m_proxy);
    m_elementList->viewport()->setAcceptDrops(true);
    m_elementList->setDropIndicatorShown(true);
    m_elementList->viewport()->installEventFilter(this);
    m_filterLineEdit->installEventFilter(this);

    connect(m_elementList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ElementList::currentChanged);

    // Commands, so that a key ends the name edit open in the list before
    // the command acts.
    const auto addCommand = [this](const char *id, const QString &text,
                                   const QList<QKeySequence> &keys, void (ElementList::*slot)()) {
        auto *command = new GAction(text, this);
        command->setObjectName(QLatin1String(id));
        command->setShortcuts(keys);
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(command);
        connect(command, &QAction::triggered, this, slot);
        return command;
    };
    m_removeCommand = addCommand(
        "Sprites.Remove", tr("Remove sprite"),
        {QKeySequence(QKeySequence::Delete), QKeySequence(QStringLiteral("Ctrl+Backspace"))},
        &ElementList::deleteSprite);
    m_cloneCommand
        = addCommand("Sprites.Clone", tr("Clone sprite"), {QKeySequence(QStringLiteral("Ctrl+D"))},
                     &ElementList::cloneSprite);
}

ElementList::~ElementList()
{
    if (m_shown)
        m_shown->setFallback({});
    delete m_proxy;
}

void ElementList::setupUi()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_layout->addWidget(m_titleLabel);

    m_filterLineEdit = new QLineEdit(this);
    m_filterLineEdit->setObjectName(QStringLiteral("filterLineEdit"));
    m_layout->addWidget(m_filterLineEdit);

    m_elementList = new BodyListView(this);
    m_elementList->setObjectName(QStringLiteral("elementList"));
    m_elementList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_elementList->setAcceptDrops(true);
    m_elementList->setFrameShape(QFrame::NoFrame);
    m_elementList->setFrameShadow(QFrame::Plain);
    m_elementList->setEditTriggers(QAbstractItemView::DoubleClicked
                                   | QAbstractItemView::EditKeyPressed);
    m_elementList->setDragEnabled(true);
    m_elementList->setDragDropMode(QAbstractItemView::DragDrop);
    m_elementList->setDefaultDropAction(Qt::TargetMoveAction);
    m_elementList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_elementList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_elementList->setMovement(QListView::Snap);
    m_elementList->setViewMode(QListView::ListMode);
    m_elementList->setSelectionRectVisible(true);
    // Rows are alike in height: laying out the list asks no sprite for its size.
    m_elementList->setUniformItemSizes(true);
    m_elementList->setItemDelegate(new BodyNameDelegate(m_elementList));
    m_layout->addWidget(m_elementList);
    // Focus given to the pane goes to the list, where its commands act.
    setFocusProxy(m_elementList);
}

void ElementList::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_titleLabel->setText(tr("Sprites"));
    m_filterLineEdit->setPlaceholderText(tr("filter"));
}

bool ElementList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterLineEdit)
        return filterFieldEvent(event);
    if (watched != m_elementList->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (acceptsAsCopy(drag)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        drop->ignore();
        if (!acceptsAsCopy(drop))
            return true;
        // Files dropped are a command like Add sprites: the open edit ends
        // first, so that a typed value is its own step before the new bodies.
        CommandRegistry::start();
        if (m_model
            && m_model->dropMimeData(drop->mimeData(), Qt::CopyAction, -1, 0, QModelIndex())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Files dropped a little too high, on the filter, are no filter: the field
// refuses them. Dropped text filters the list, which may hide the shown body,
// so the open edit ends first, as a typed value is its own step.
bool ElementList::filterFieldEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasUrls()) {
            drop->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop)
            CommandRegistry::start();
        return false;
    }
    default:
        return false;
    }
}

bool ElementList::acceptsAsCopy(const QDropEvent *event) const
{
    return m_model && (event->possibleActions() & Qt::CopyAction)
        && m_model->canDropMimeData(event->mimeData(), Qt::CopyAction, -1, 0, QModelIndex());
}

void ElementList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

QModelIndex ElementList::sourceIndex(const QModelIndex &proxyIndex) const
{
    return m_thumbnails->mapToSource(m_proxy->mapToSource(proxyIndex));
}

Element *ElementList::elementAt(const QModelIndex &proxyIndex) const
{
    const QModelIndex index = sourceIndex(proxyIndex);
    if (!m_model || !index.isValid())
        return nullptr;
    return dynamic_cast<Element *>(m_model->itemFromIndex(index));
}

void ElementList::setModel(ElementListModel *model)
{
    if (m_model)
        disconnect(m_model.get(), &ElementListModel::spritesRefused, this, nullptr);
    m_model = model;
    // After the drop or the command that offered them has returned.
    if (model)
        connect(model, &ElementListModel::spritesRefused, this, &ElementList::tellRefused,
                Qt::QueuedConnection);
    m_thumbnails->setSourceModel(model);
    m_filterLineEdit->clear();
    m_elementList->selectionModel()->setCurrentIndex(m_proxy->index(0, 0),
                                                     QItemSelectionModel::Select);
}

void ElementList::setShownBody(ShownBody *shown)
{
    m_shown = shown;
    connect(shown, &ShownBody::changed, this, &ElementList::follow);
    shown->setFallback([this] { return currentBody(); });
}

Element *ElementList::currentBody() const
{
    return elementAt(m_elementList->currentIndex());
}

QModelIndex ElementList::rowOf(Element *body) const
{
    if (!body || !m_model || body->QStandardItem::model() != m_model)
        return QModelIndex();
    return m_proxy->mapFromSource(m_thumbnails->mapFromSource(m_model->indexFromItem(body)));
}

void ElementList::follow(Element *body)
{
    const QModelIndex index = rowOf(body);
    // The owner's body made current asks the owner nothing new; no row,
    // under the filter, asks nothing at all.
    if (!index.isValid() || index != m_elementList->currentIndex()) {
        m_elementList->setCurrentIndex(index);
        return;
    }
    // A list with the keyboard makes the first row that comes current
    // without selecting it; the list's commands act on the selected rows.
    QItemSelectionModel *selection = m_elementList->selectionModel();
    if (!selection->isSelected(index))
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ElementList::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    Element *body = elementAt(current);
    if (m_shown && body)
        m_shown->show(body);
}

void ElementList::on_filterLineEdit_textChanged(const QString &text)
{
    m_proxy->setFilterFixedString(text);
    // A filter that hides the shown body turns the window to the current
    // row, where the filter moved it, or to none.
    if (m_shown && !rowOf(m_shown->body()).isValid())
        m_shown->show(currentBody());
}

void ElementList::openSprite()
{
    if (!m_model)
        return;
    const QString start = GlobalSettings().value(QLatin1String(lastImportKey)).toString();
    const QStringList paths = GFileDialog::getOpenFileNames(this, tr("Open Image"), start,
                                                            tr("Image Files (*.png *.jpg *.bmp)"),
                                                            nullptr, QFileDialog::Options());
    if (paths.isEmpty())
        return;
    m_model->addImageFiles(paths);
    GlobalSettings().setValue(QLatin1String(lastImportKey), paths.last());
}

void ElementList::tellRefused(const QStringList &lines)
{
    showPlainBox(window(), QMessageBox::Warning, tr("Sprites not added"),
                 lines.join(QLatin1Char('\n')));
}

void ElementList::cloneSprite()
{
    if (!m_model)
        return;
    const QModelIndexList rows = m_elementList->selectionModel()->selectedRows(0);
    for (const QModelIndex &row : rows)
        m_model->cloneElement(sourceIndex(row));
}

void ElementList::deleteSprite()
{
    if (!m_model)
        return;
    QList<Element *> elements;
    const QModelIndexList rows = m_elementList->selectionModel()->selectedRows(0);
    for (const QModelIndex &row : rows) {
        if (Element *element = elementAt(row))
            elements.append(element);
    }
    for (Element *element : elements)
        m_model->deleteElement(element);
}
