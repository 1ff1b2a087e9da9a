#pragma once

#include "gabstractfilepathedit.h"
#include "gfiledialog.h"

class GImageButton;
class QLineEdit;

// A plain path field with a browse button: open a file, save a file or pick
// a folder. With a settings key, the folder last chosen is remembered there
// and shared by every edit given the same key.
class GSimpleFilePathEdit : public GAbstractFilePathEdit
{
    Q_OBJECT

public:
    enum Mode { OpenFile = 0, SaveFile = 1, Directory = 2 };

    explicit GSimpleFilePathEdit(QWidget *parent);

    void setDialogTitle(const QString &title) override;
    GFileName value() const override;
    // Shows the path; announces nothing.
    void setValue(const GFileName &filename) override;

    void setMode(int mode);
    void setSettingsKey(const QString &key);
    void setDefaultDirectory(const QString &directory);
    void setPlaceholderText(const QString &text);
    // Nothing switches native dialogs back on.
    void setDontUseNativeDialog();
    // Extensions without their dot, all with the one description.
    void setFileExtensions(const QStringList &extensions, const QString &description,
                           bool addMatchAllFilter);

    QLineEdit *lineEdit() const { return edit; }
    GImageButton *browseButton() const { return button; }

private:
    void browse();
    QString startDirectory(const QString &current) const;
    void acceptPath(const QString &path);

    QLineEdit *edit;
    GImageButton *button;
    QString title;
    QString settingsKey;
    GFileDialog::FileTypes types;
    QString defaultDirectory;
    int mode = OpenFile;
    bool addAllFiles = true;
    bool noNativeDialog = false;
};
