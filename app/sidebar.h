#pragma once

#include "gsidebar.h"
#include "guardedprovider.h"

#include <QFlags>
#include <QList>

class Element;
class ElementListModel;
class Exporter;
class ExportSettings;
class Fixture;
class GenericSettingsField;
class ImageDetails;

// What the document window has selected, as the side bar's panels see it.
// The document, the body and the fixture turn null when they are destroyed.
struct SideBarSelection
{
    GuardedProvider<ElementListModel> document;
    Exporter *exporter = nullptr;
    GuardedProvider<Element> body;
    GuardedProvider<Fixture> fixture;
};

// The side bar's panels, each at a place of its own type.
struct SideBarPanels
{
    ExportSettings *exporter = nullptr;
    GenericSettingsField *global = nullptr;
    ImageDetails *image = nullptr;
    GenericSettingsField *body = nullptr;
    GenericSettingsField *fixture = nullptr;
};

// The document window's right-hand column: the exporter choice, the global
// parameters, the image details, the body and the fixture parameters, each
// in a box that cannot be collapsed. The boxes come from one table, where a
// row names the box, makes its panel at its place in SideBarPanels and says
// which parts of the selection the panel follows; a new panel is one row and
// one place.
class SideBar : public GSideBar
{
    Q_OBJECT

public:
    enum Follow { FollowsDocument = 1, FollowsExporter = 2, FollowsBody = 4, FollowsFixture = 8 };
    Q_DECLARE_FLAGS(Follows, Follow)

    explicit SideBar(QWidget *parent);

    // Shows the selection in every panel that follows one of the changed parts.
    void showSelection(const SideBarSelection &selection, Follows changed);
    // In the order of the boxes.
    QList<QWidget *> panels() const;

    ExportSettings *exportSettings() const { return m_panels.exporter; }
    GenericSettingsField *globalSettingsField() const { return m_panels.global; }
    GenericSettingsField *bodySettingsField() const { return m_panels.body; }
    GenericSettingsField *fixtureSettingsField() const { return m_panels.fixture; }
    ImageDetails *imageDetails() const { return m_panels.image; }

private:
    GSideBarBox *addSideBarBox(const QString &title, int titleStyle);

    SideBarPanels m_panels;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SideBar::Follows)
