#pragma once

#include <QCoreApplication>

class GColorButton;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The widgets of the preferences dialog under their fixed object names; the
// dialog's slots are wired to them by name, so a renamed widget silently
// loses its slot.
class PreferencesForm
{
    Q_DECLARE_TR_FUNCTIONS(Preferences)

public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QTabWidget *tabWidget = nullptr;
    GColorButton *gridColor1 = nullptr;
    GColorButton *gridColor2 = nullptr;
    QLineEdit *customExporterLineEdit = nullptr;
    QToolButton *customExporterButton = nullptr;
    QCheckBox *autoUpdatesCheckBox = nullptr;
    QCheckBox *includeBetaUpdatesCheckBox = nullptr;
    QLabel *trackingDescriptionLabel = nullptr;
    QCheckBox *sendStatisticsCheckBox = nullptr;
    QPushButton *okButton = nullptr;

private:
    QLabel *m_editorLabel = nullptr;
    QLabel *m_gridColorsLabel = nullptr;
    QLabel *m_exportersLabel = nullptr;
    QLabel *m_customExporterLabel = nullptr;
    QLabel *m_restartLabel = nullptr;
    QLabel *m_updatesLabel = nullptr;
    QWidget *m_settingsTab = nullptr;
    QWidget *m_privacyTab = nullptr;
};
