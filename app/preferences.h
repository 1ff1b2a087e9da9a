#pragma once

#include <QDialog>
#include <memory>

class PreferencesForm;

// The editor's settings: the checkerboard colours, the custom exporter
// folder, the update options and the statistics consent. Everything is
// stored the moment it changes except the two grid colours, which only
// "Ok" stores; the consent goes through the statistics client so that the
// change is also reported.
class Preferences : public QDialog
{
    Q_OBJECT

public:
    explicit Preferences(QWidget *parent);
    ~Preferences() override;

private Q_SLOTS:
    void on_customExporterButton_clicked();
    void on_customExporterLineEdit_textChanged(const QString &text);
    void on_includeBetaUpdatesCheckBox_clicked(bool checked);
    void on_autoUpdatesCheckBox_clicked(bool checked);
    void on_sendStatisticsCheckBox_clicked(bool checked);
    void on_okButton_clicked();

private:
    std::unique_ptr<PreferencesForm> m_form;
};
