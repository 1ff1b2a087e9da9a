#include "sidebar.h"

#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "exportsettings.h"
#include "fixture.h"
#include "genericsettingsfield.h"
#include "gsidebarbox.h"
#include "imagedetails.h"
#include "theme.h"

#include <functional>

namespace {

// The rows of the table below, for the typed accessors.
enum Row { ExporterRow, GlobalRow, ImageRow, BodyRow, FixtureRow };

QWidget *newSettingsField(GSideBarBox *box)
{
    return new GenericSettingsField(box);
}

// A parameter box takes its definitions from a new exporter, and shows the
// values of the store the selection gives it.
template<QList<GenericParameter *> (Exporter::*definitions)() const,
         GenericDataProvider *(*store)(const SideBarSelection &)>
void showParameters(QWidget *panel, const SideBarSelection &selection, SideBar::Follows changed)
{
    auto *field = static_cast<GenericSettingsField *>(panel);
    if (changed.testFlag(SideBar::FollowsExporter) && selection.exporter)
        field->setParameters((selection.exporter->*definitions)(), selection.document);
    field->setGenericDataProvider(store(selection));
}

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

// One box of the column.
struct PanelRow
{
    const char *title;
    int titleStyle;
    SideBar::Follows follows;
    std::function<QWidget *(GSideBarBox *box)> create;
    // Called with the parts that changed, only those the panel follows.
    std::function<void(QWidget *panel, const SideBarSelection &selection, SideBar::Follows changed)>
        show;
};

const QList<PanelRow> &panelTable()
{
    static const QList<PanelRow> table {
        {QT_TRANSLATE_NOOP("SideBar", "Exporter"), 0, SideBar::FollowsDocument,
         [](GSideBarBox *box) { return new ExportSettings(box); },
         [](QWidget *panel, const SideBarSelection &selection, SideBar::Follows) {
             static_cast<ExportSettings *>(panel)->setModel(selection.document);
         }},
        {QT_TRANSLATE_NOOP("SideBar", "Global"), 1,
         SideBar::FollowsDocument | SideBar::FollowsExporter, newSettingsField,
         showParameters<&Exporter::globalParameters, documentStore>},
        {QT_TRANSLATE_NOOP("SideBar", "Image"), 1, SideBar::FollowsExporter | SideBar::FollowsBody,
         [](GSideBarBox *box) { return new ImageDetails(box); },
         [](QWidget *panel, const SideBarSelection &selection, SideBar::Follows changed) {
             auto *details = static_cast<ImageDetails *>(panel);
             if (changed.testFlag(SideBar::FollowsExporter))
                 details->exporterChanged(selection.exporter);
             if (changed.testFlag(SideBar::FollowsBody))
                 details->setElement(selection.body);
         }},
        {QT_TRANSLATE_NOOP("SideBar", "Body"), 1, SideBar::FollowsExporter | SideBar::FollowsBody,
         newSettingsField, showParameters<&Exporter::bodyParameters, bodyStore>},
        {QT_TRANSLATE_NOOP("SideBar", "Fixture"), 1,
         SideBar::FollowsExporter | SideBar::FollowsFixture, newSettingsField,
         showParameters<&Exporter::fixtureParameters, fixtureStore>},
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
        QWidget *panel = row.create(box);
        box->setWidget(panel);
        m_panels.append(panel);
    }
    addStretch();
}

void SideBar::showSelection(const SideBarSelection &selection, Follows changed)
{
    const QList<PanelRow> &table = panelTable();
    for (int row = 0; row < table.size(); ++row) {
        const Follows followed = table.at(row).follows & changed;
        if (followed)
            table.at(row).show(m_panels.at(row), selection, followed);
    }
}

QList<QWidget *> SideBar::panels() const
{
    return m_panels;
}

ExportSettings *SideBar::exportSettings() const
{
    return static_cast<ExportSettings *>(m_panels.at(ExporterRow));
}

GenericSettingsField *SideBar::globalSettingsField() const
{
    return static_cast<GenericSettingsField *>(m_panels.at(GlobalRow));
}

GenericSettingsField *SideBar::bodySettingsField() const
{
    return static_cast<GenericSettingsField *>(m_panels.at(BodyRow));
}

GenericSettingsField *SideBar::fixtureSettingsField() const
{
    return static_cast<GenericSettingsField *>(m_panels.at(FixtureRow));
}

ImageDetails *SideBar::imageDetails() const
{
    return static_cast<ImageDetails *>(m_panels.at(ImageRow));
}

GSideBarBox *SideBar::addSideBarBox(const QString &title, int titleStyle)
{
    auto *box = new GSideBarBox(title, widget(), titleStyle);
    addBox(box);
    box->setCollapsible(false);
    return box;
}
