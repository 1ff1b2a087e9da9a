/*
 * Fills one list with three sections of formats and returns the id of the one the user picks.
 * Entries go into a standard item model, a proxy filters them by a separate role, and the list
 * shows the proxy, so indexes from the view or the selection must be mapped to the source model.
 * The OK button follows the selection, and OK and a double click end in the same slot, which
 * stores the id and closes the dialog. The constructor must create the models and the selection
 * model before it adds sections, because adding one may already select a row.
 */
#include "gframeworkselector.h"

#include "gframeworkinfo.h"
#include "gframeworklistrenderdelegate.h"
#include "gframeworkselectorform.h"
#include "gtextbutton.h"
#include "safeurlopener.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {
// Qt::UserRole holds the entry's id; this role holds the text a search is matched against.
constexpr int filterRole = Qt::UserRole + 1;
constexpr int iconSide = 32;
constexpr int rowHeight = 40;

// A function-local static is built on first use, so the hook can be installed at any point of
// start-up. All dialogs share it.
GFrameworkSelector::CustomExporterUrlHook &customExporterUrlHook()
{
    static GFrameworkSelector::CustomExporterUrlHook hook;
    return hook;
}
} // namespace

void GFrameworkSelector::setCustomExporterUrlHook(CustomExporterUrlHook hook)
{
    customExporterUrlHook() = std::move(hook);
}

GFrameworkSelector::GFrameworkSelector(QWidget *parent, const QList<GFrameworkInfo *> &popular,
                                       const QList<GFrameworkInfo *> &generic,
                                       const QList<GFrameworkInfo *> &all,
                                       const QString &preselectedFramework)
    : QDialog(parent, Qt::Sheet), ui(new GFrameworkSelectorForm),
      preselectedFramework(preselectedFramework)
{
    ui->setupUi(this);
    ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    setWindowModality(Qt::WindowModal);

    // When the box is hidden it still keeps the check mark the form gave it, so applyDefaults()
    // then returns true.
    ui->applyDefaultsCheckbox->setVisible(!preselectedFramework.isEmpty());
    if (!preselectedFramework.isEmpty())
        ok->setText(tr("Convert"));

    ui->filterLineEdit->setFocus();
    ui->createExporterLabel->setText(tr("Create your own data format..."));
    ui->createExporterLabel->setLinkStyle();

    connect(ui->createExporterLabel, &GTextButton::clicked, this,
            &GFrameworkSelector::createExporterClicked);
    connect(ok, &QPushButton::clicked, this, &GFrameworkSelector::createButtonClicked);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    itemModel = new QStandardItemModel;
    proxyModel = new QSortFilterProxyModel;
    proxyModel->setSourceModel(itemModel);
    proxyModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxyModel->setFilterRole(filterRole);
    selectionModel = new QItemSelectionModel(proxyModel);
    ui->frameworkList->setModel(proxyModel);
    ui->frameworkList->setSelectionModel(selectionModel);

    connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
            &GFrameworkSelector::frameworkSelectionChanged);
    connect(ui->frameworkList, &QListView::doubleClicked, this,
            &GFrameworkSelector::frameworkDoubleClicked);
    connect(ui->filterLineEdit, &QLineEdit::textEdited, this, &GFrameworkSelector::setFilter);
    connect(ui->filterLineEdit, &QLineEdit::editingFinished, this,
            &GFrameworkSelector::filterFinished);
    // Widget context limits the shortcut to the time the filter line has the focus; in the list
    // the same key keeps moving the current row.
    auto *down = new QShortcut(QKeySequence::MoveToNextLine, ui->filterLineEdit);
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, &GFrameworkSelector::filterFinished);

    addSection(tr("popular"), popular, false);
    addSection(tr("generic"), generic, false);
    addSection(tr("all"), all, true);

    ui->frameworkList->setIconSize(QSize(iconSide, iconSide));
    ui->frameworkList->setItemDelegate(new GFrameworkListRenderDelegate(this));
    // Without a preselected row no selection signal has fired yet, so the OK button is brought
    // into its disabled state by hand.
    frameworkSelectionChanged();
}

GFrameworkSelector::~GFrameworkSelector()
{
    // The list view still refers to the models until it goes with the dialog.
    ui->frameworkList->setModel(nullptr);
    // The models have no parent and are deleted here, each before the model it works on: selection
    // model, proxy, source.
    delete selectionModel;
    delete proxyModel;
    delete itemModel;
    // Frees just the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

// Appends a header and its entries. Just the filterable section stores text under filterRole, so a
// non-empty filter drops headers and the other sections, and a format listed twice is found once.
// An empty filter matches rows without that text too and shows everything.
void GFrameworkSelector::addSection(const QString &title, const QList<GFrameworkInfo *> &entries,
                                    bool filterable)
{
    auto *header = new QStandardItem(QStringLiteral("---") + title);
    // Without flags a header can be neither selected nor activated.
    header->setFlags(Qt::NoItemFlags);
    itemModel->appendRow(header);

    for (const GFrameworkInfo *entry : entries) {
        const QString text = entry->displayName();
        auto *item = new QStandardItem(entry->icon(), text);
        item->setEditable(false);
        item->setData(QSize(-1, rowHeight), Qt::SizeHintRole);
        item->setData(entry->id(), Qt::UserRole);
        // Deprecated formats stay listed but are never suggested by a search.
        if (filterable && !text.contains(QLatin1String("deprecated"), Qt::CaseInsensitive))
            item->setData(text, filterRole);
        itemModel->appendRow(item);

        // The row must be in the model before its index can be mapped. A format listed in several
        // sections is selected at its first place, because later matches find a selection.
        if (entry->id() == preselectedFramework && !selectionModel->hasSelection()) {
            selectionModel->select(proxyModel->mapFromSource(item->index()),
                                   QItemSelectionModel::ClearAndSelect);
        }
    }
}

bool GFrameworkSelector::applyDefaults() const
{
    return ui->applyDefaultsCheckbox->isChecked();
}

void GFrameworkSelector::setTexts(const QString &title, const QString &label)
{
    setWindowTitle(title);
    ui->selectFrameworkLabel->setText(label);
}

void GFrameworkSelector::createButtonClicked()
{
    const QModelIndexList rows = selectionModel->selectedIndexes();
    if (!rows.isEmpty())
        frameworkDoubleClicked(rows.first());
}

void GFrameworkSelector::createExporterClicked()
{
    if (customExporterUrlHook())
        SafeUrlOpener::open(customExporterUrlHook()());
}

void GFrameworkSelector::frameworkSelectionChanged()
{
    const bool one = selectionModel->selectedIndexes().size() == 1;
    ok->setEnabled(one);
    ok->setDefault(one);
}

// Expects a proxy index, from the view or from createButtonClicked(). Headers carry no id and are
// ignored, so the dialog stays open.
void GFrameworkSelector::frameworkDoubleClicked(const QModelIndex &index)
{
    const QString id = proxyModel->mapToSource(index).data(Qt::UserRole).toString();
    if (id.isEmpty())
        return;
    // Set before done(), so that whoever reacts to the dialog's end can already read the choice.
    selected = id;
    done(QDialog::Accepted);
}

void GFrameworkSelector::setFilter(const QString &filter)
{
    proxyModel->setFilterFixedString(filter);
    // A choice made under the earlier filter must not stay accepted by OK; filterFinished()
    // selects again.
    selectionModel->clearSelection();
}

void GFrameworkSelector::filterFinished()
{
    ui->frameworkList->setFocus();
    // Row 0 of the proxy is the first match, not the first source row. When nothing matches the
    // index is invalid and OK stays disabled.
    const QModelIndex first = proxyModel->index(0, 0);
    if (first.isValid())
        selectionModel->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}
