#pragma once

#include "gabstractfilepathedit.h"
#include "gfiledialog.h"
#include "gpluggablevalidator.h"
#include "gpropertywidget.h"

class GImageButton;
class GLineEdit;

// A one-line editor of a file path with a browse button that opens the open
// or save dialog, bound to a GFileName property. The owner plugs checks of
// the typed text into it; the folder of the last chosen file is remembered
// per bound property.
class GFileNameEdit : public GAbstractFilePathEdit,
                      public GPluggableValidator<QString>,
                      public GPropertyWidget
{
    Q_OBJECT

public:
    enum Mode { Open = 0, Save = 1 };

    explicit GFileNameEdit(QWidget *parent);

    GFileName value() const override;
    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

    void setMode(int mode);
    void setPlaceholderText(const QString &text);
    // Empty when unbound.
    QString propertyName() const;
    // The folder last chosen for the bound property; empty when unbound.
    QString lastDirectory() const;
    bool hasKnownExtension(const QString &name) const;
    GValidationStateList validateText(QObject *sender, QString text);

    GLineEdit *lineEdit() const { return edit; }
    GImageButton *browseButton() const { return button; }
    const GFileDialog::FileTypes &fileTypes() const { return types; }
    bool addsAllFilesFilter() const { return addAllFiles; }

Q_SIGNALS:
    void fileSelected(const GFileName &name);

public Q_SLOTS:
    // Shows the path and writes it to the bound property when it differs;
    // announces nothing itself.
    void setValue(const GFileName &filename) override;
    void setValue(const QString &filename);
    void triggerDialog();
    void cleanPressed();
    void setDialogTitle(const QString &dialogTitle) override;
    // "*.png" becomes the type ".png"; replaces every earlier type.
    void setFileFilter(const QString &filter, const QString &description,
                       bool addMatchAllFilter = true);
    // Extensions without their dot, all with the one description.
    void setFileExtensions(const QStringList &extensions, const QString &description,
                           bool addMatchAllFilter = true);
    void setDefaultDirectory(const QString &dir);
    void setSuggestedSaveName(const QString &suggestedPath);
    void stringChanged(const QString &text);
    void revalidate();

private:
    QString startPath() const;

    GLineEdit *edit;
    GImageButton *button;
    QString title;
    GFileDialog::FileTypes types;
    bool addAllFiles = true;
    QString defaultDirectory;
    QString suggestedSaveName;
    int mode = Save;
};
