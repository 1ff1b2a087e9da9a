#pragma once

#include "gabstractfilepathedit.h"
#include "gpropertywidget.h"

class GImageButton;
class GLineEdit;

// A one-line editor of a directory path with a browse button, bound to a
// GFileName property. Typed paths reach the property and valueChanged only
// while the line edit reports them as valid.
//
// The property is written only when its value differs from the path, so a
// bound setter that notifies on every write does not call back without end.
class GDirectoryEdit : public GAbstractFilePathEdit, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GDirectoryEdit(QWidget *parent);

    GFileName value() const override;
    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

    void setPlaceholderText(const QString &text);
    QString placeholderText() const;

    GLineEdit *lineEdit() const { return edit; }
    GImageButton *browseButton() const { return button; }
    QString dialogTitle() const { return title; }
    QString dialogFileTypes() const { return fileTypes; }

public Q_SLOTS:
    // Shows the path and announces it when it differs from the text, and
    // writes it to the bound property when it differs from the property.
    void setValue(const GFileName &filename) override;
    void setDialogTitle(const QString &dialogTitle) override;
    // Paths carry no error of their own here.
    void setError(const QString &error);
    // Kept for the dialog's callers; a directory dialog shows no file types.
    void setDialogFileTypes(const QString &fileTypes);
    void stringChanged(const QString &text);
    // Browses for a folder, starting at the typed path, the folder last
    // chosen for the bound property, or the placeholder's folder.
    void triggerDialog();

private:
    QString startDirectory() const;

    GLineEdit *edit;
    GImageButton *button;
    QString title;
    QString fileTypes;
};
