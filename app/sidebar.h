#pragma once

#include "gsidebar.h"

class ExportSettings;
class GenericSettingsField;
class ImageDetails;

// The document window's right-hand column: the exporter choice, the global
// parameters, the image details, the body and the fixture parameters, each
// in a box that cannot be collapsed. The window drives the panels itself.
class SideBar : public GSideBar
{
    Q_OBJECT

public:
    explicit SideBar(QWidget *parent);

    ExportSettings *exportSettings() const { return m_exportSettings; }
    GenericSettingsField *globalSettingsField() const { return m_globalSettingsField; }
    GenericSettingsField *bodySettingsField() const { return m_bodySettingsField; }
    GenericSettingsField *fixtureSettingsField() const { return m_fixtureSettingsField; }
    ImageDetails *imageDetails() const { return m_imageDetails; }

private:
    GSideBarBox *addSideBarBox(const QString &title, int titleStyle);

    ExportSettings *m_exportSettings;
    GenericSettingsField *m_globalSettingsField;
    GenericSettingsField *m_fixtureSettingsField;
    GenericSettingsField *m_bodySettingsField;
    ImageDetails *m_imageDetails;
};
