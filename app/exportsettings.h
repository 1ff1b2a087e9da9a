#pragma once

#include "guardedprovider.h"

#include <QWidget>

class ElementListModel;
class Exporter;
class GComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The choice of the document's exporter among the installed ones, with the
// link to the chosen exporter's loader code. A choice replaces the
// document's exporter directly, without an undo step.
class ExportSettings : public QWidget
{
    Q_OBJECT

public:
    explicit ExportSettings(QWidget *parent);
    ~ExportSettings() override;

    // Selects the document's exporter, giving a new document the current
    // one; warns when the document's exporter is not listed.
    void setModel(ElementListModel *model);

Q_SIGNALS:
    void exporterChanged(Exporter *exporter);

public Q_SLOTS:
    void initialSetup();

private Q_SLOTS:
    void on_exporterComboBox_activated(int index);

private:
    void setupUi();
    // Sets the model's exporter and brings its values within the exporter's
    // rules, saying what changed.
    void changeExporter(Exporter *exporter);
    void fillExporters();

    QVBoxLayout *m_verticalLayout = nullptr;
    QHBoxLayout *m_horizontalLayout = nullptr;
    QLabel *m_label = nullptr;
    GComboBox *m_exporterComboBox = nullptr;
    QLabel *m_downloadLabel = nullptr;
    GuardedProvider<ElementListModel> m_model;
};
