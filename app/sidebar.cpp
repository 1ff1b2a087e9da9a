/*
 * Builds a column of boxed settings panels from one static table and routes changes of the
 * selection to them. The constructor walks the table, and each row's create function makes its
 * panel and keeps the pointer in m_panels. showSelection walks the same table and calls a row's
 * show function with the changed parts that the row follows. The show functions use the panel
 * pointers unchecked, so each place must have been filled by the constructor first.
 */
#include "sidebar.h"

#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "exportsettings.h"
#include "fixture.h"
#include "genericsettingsfield.h"
#include "gexpandingtitle.h"
#include "gsidebarbox.h"
#include "imagedetails.h"
#include "theme.h"

#include <functional>

namespace {

// One box of the column.
struct PanelRow
{
    // Kept untranslated: the constructor translates it for the box title and also builds the
    // toggle id from it.
    const char *title;
    int titleStyle;
    SideBar::Follows follows;
    // Makes the panel in the box and puts it at its place.
    std::function<QWidget *(GSideBarBox *box, SideBarPanels &panels)> create;
    // Called with the parts that changed, only those the panel follows.
    std::function<void(const SideBarPanels &panels, const SideBarSelection &selection,
                       SideBar::Follows changed)>
        show;
};

// A row whose panel of its own type lives at a place of that type, so that
// neither making nor showing it casts.
template<class Panel>
PanelRow
panelRow(const char *title, int titleStyle, SideBar::Follows follows, Panel *SideBarPanels::*place,
         void (*show)(Panel *panel, const SideBarSelection &selection, SideBar::Follows changed))
{
    // The assignment stores the typed pointer and yields it as the QWidget that the box is given,
    // so one expression serves both. The box is the panel's parent.
    return {
        title, titleStyle, follows,
        [place](GSideBarBox *box, SideBarPanels &panels) { return panels.*place = new Panel(box); },
        [place, show](const SideBarPanels &panels, const SideBarSelection &selection,
                      SideBar::Follows changed) { show(panels.*place, selection, changed); }};
}

void showExporterChoice(ExportSettings *panel, const SideBarSelection &selection, SideBar::Follows)
{
    // The row follows the document alone, so being called already means that it changed and the
    // flags need no test.
    panel->setModel(selection.document);
}

// A parameter box takes its definitions from a new exporter, and shows the
// values of the store the selection gives it.
template<QList<GenericParameter *> (Exporter::*definitions)() const,
         GenericDataProvider *(*store)(const SideBarSelection &)>
void showParameters(GenericSettingsField *field, const SideBarSelection &selection,
                    SideBar::Follows changed)
{
    // The definitions are replaced only for a changed exporter that is not null. When just a body
    // is selected, the fields stay and only the store below them is exchanged.
    if (changed.testFlag(SideBar::FollowsExporter) && selection.exporter)
        field->setParameters((selection.exporter->*definitions)(), selection.document);
    field->setGenericDataProvider(store(selection));
}

// The store functions give differently typed members one signature, so that showParameters can
// take any of them as a template argument.
GenericDataProvider *documentStore(const SideBarSelection &selection)
{
    return selection.document;
}

GenericDataProvider *bodyStore(const SideBarSelection &selection)
{
    return selection.body;
}

GenericDataProvider *fixtureStore(const SideBarSelection &selection)
{
    return selection.fixture;
}

void showImage(ImageDetails *details, const SideBarSelection &selection, SideBar::Follows changed)
{
    // Both tests can hold in one call; the exporter is then passed on before the body.
    if (changed.testFlag(SideBar::FollowsExporter))
        details->exporterChanged(selection.exporter);
    if (changed.testFlag(SideBar::FollowsBody))
        details->setElement(selection.body);
}

const QList<PanelRow> &panelTable()
{
    // Built on first use and then shared. The order of the rows is the order of the boxes, and the
    // "SideBar" context must match the class whose tr() looks the titles up.
    static const QList<PanelRow> table {
        panelRow(QT_TRANSLATE_NOOP("SideBar", "Exporter"), 0, SideBar::FollowsDocument,
                 &SideBarPanels::exporter, showExporterChoice),
        panelRow(QT_TRANSLATE_NOOP("SideBar", "Global"), 1,
                 SideBar::FollowsDocument | SideBar::FollowsExporter, &SideBarPanels::global,
                 showParameters<&Exporter::globalParameters, documentStore>),
        panelRow(QT_TRANSLATE_NOOP("SideBar", "Image"), 1,
                 SideBar::FollowsExporter | SideBar::FollowsBody, &SideBarPanels::image, showImage),
        panelRow(QT_TRANSLATE_NOOP("SideBar", "Body"), 1,
                 SideBar::FollowsExporter | SideBar::FollowsBody, &SideBarPanels::body,
                 showParameters<&Exporter::bodyParameters, bodyStore>),
        panelRow(QT_TRANSLATE_NOOP("SideBar", "Fixture"), 1,
                 SideBar::FollowsExporter | SideBar::FollowsFixture, &SideBarPanels::fixture,
                 showParameters<&Exporter::fixtureParameters, fixtureStore>),
    };
    return table;
}

} // namespace

SideBar::SideBar(QWidget *parent) : GSideBar(parent, false)
{
    setThemedStyleSheet(this,
                        [] { return QStringLiteral("QAbstractScrollArea { border: none }"); });

    for (const PanelRow &row : panelTable()) {
        GSideBarBox *box = addSideBarBox(tr(row.title), row.titleStyle);
        // Made from the untranslated title, so the id stays the same in every language: "Global"
        // gives "SideBar.ToggleBox.Global".
        box->title()->setToggleId(QStringLiteral("SideBar.ToggleBox.") + QLatin1String(row.title));
        box->setWidget(row.create(box, m_panels));
    }
    addStretch();
}

void SideBar::showSelection(const SideBarSelection &selection, Follows changed)
{
    for (const PanelRow &row : panelTable()) {
        // For example, a changed document and exporter are 1 | 2 = 3. The body row follows 2 | 4 =
        // 6, and 6 & 3 = 2, so it hears of the exporter only. A changed fixture alone, 8, leaves
        // zero for each row but the fixture's.
        const Follows followed = row.follows & changed;
        if (followed)
            row.show(m_panels, selection, followed);
    }
}

QList<QWidget *> SideBar::panels() const
{
    QList<QWidget *> panels;
    for (const GSideBarBox *box : boxes())
        panels.append(box->widget());
    return panels;
}

GSideBarBox *SideBar::addSideBarBox(const QString &title, int titleStyle)
{
    auto *box = new GSideBarBox(title, widget(), titleStyle);
    addBox(box);
    box->setCollapsible(false);
    return box;
}
