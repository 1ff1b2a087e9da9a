#include "sidebar.h"

#include "exportsettings.h"
#include "genericsettingsfield.h"
#include "gsidebarbox.h"
#include "imagedetails.h"
#include "theme.h"

SideBar::SideBar(QWidget *parent) : GSideBar(parent, false)
{
    setThemedStyleSheet(this,
                        [] { return QStringLiteral("QAbstractScrollArea { border: none }"); });

    GSideBarBox *box = addSideBarBox(tr("Exporter"), 0);
    m_exportSettings = new ExportSettings(box);
    box->setWidget(m_exportSettings);

    m_globalSettingsField = new GenericSettingsField(addSideBarBox(tr("Global"), 1));

    box = addSideBarBox(tr("Image"), 1);
    m_imageDetails = new ImageDetails(box);
    box->setWidget(m_imageDetails);

    m_bodySettingsField = new GenericSettingsField(addSideBarBox(tr("Body"), 1));
    m_fixtureSettingsField = new GenericSettingsField(addSideBarBox(tr("Fixture"), 1));

    addStretch();
}

GSideBarBox *SideBar::addSideBarBox(const QString &title, int titleStyle)
{
    auto *box = new GSideBarBox(title, widget(), titleStyle);
    addBox(box);
    box->setCollapsible(false);
    return box;
}
