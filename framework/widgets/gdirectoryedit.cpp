/*
 * Keeps a path text, a bound property and a folder dialog in agreement. Typed text arrives through
 * stringChanged and a browsed folder through triggerDialog; both end in setValue, which updates
 * the text and the property separately. The bound property's name also serves as the key under
 * which the last browsed folder is remembered.
 */
#include "gdirectoryedit.h"

#include "gimagebutton.h"
#include "glineedit.h"
#include "lastdirectorysetting.h"
#include "pathedithelpers.h"

#include <QDir>
#include <QFileInfo>

GDirectoryEdit::GDirectoryEdit(QWidget *parent) : GAbstractFilePathEdit(parent)
{
    edit = new GLineEdit(this);
    button = PathEditHelpers::layOutPathEdit(this, edit, tr("Open file selector"),
                                             QSizePolicy::Minimum);
    connect(edit, &GLineEdit::stringValueChanged, this, &GDirectoryEdit::stringChanged);
    connect(button, &GImageButton::pressed, this, &GDirectoryEdit::triggerDialog);
}

void GDirectoryEdit::setDialogTitle(const QString &dialogTitle)
{
    title = dialogTitle;
}

GFileName GDirectoryEdit::value() const
{
    return GFileName(edit->text());
}

void GDirectoryEdit::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<GFileName>(object, propertyName, this, "setValue(GFileName)", storeOnly);
}

void GDirectoryEdit::setPlaceholderText(const QString &text)
{
    edit->setPlaceholderText(text);
}

QString GDirectoryEdit::placeholderText() const
{
    return edit->placeholderText();
}

void GDirectoryEdit::setValue(const GFileName &filename)
{
    if (edit->text() != filename.path()) {
        edit->setText(filename.path());
        Q_EMIT valueChanged(filename);
    }
    // Checked apart from the text: after typing, the text already matches while the property still
    // holds the old path.
    if (boundObject() && boundPropertyValue<GFileName>() != filename)
        writeBoundProperty(QVariant::fromValue(filename));
}

void GDirectoryEdit::setError(const QString &error)
{
    Q_UNUSED(error)
}

void GDirectoryEdit::setDialogFileTypes(const QString &fileTypes)
{
    this->fileTypes = fileTypes;
}

void GDirectoryEdit::stringChanged(const QString &text)
{
    const GFileName name(text);
    setValue(name);
    // When the path equals the typed text, setValue sees no difference and stays silent, so the
    // announcement has to come from here.
    Q_EMIT valueChanged(name);
}

QString GDirectoryEdit::startDirectory() const
{
    if (!edit->text().isEmpty())
        return QFileInfo(edit->text()).absoluteFilePath();
    if (boundPropertyName()) {
        const QString remembered = LastDirectorySetting::read(boundPropertyName());
        if (!remembered.isEmpty())
            return remembered;
    }
    if (!edit->placeholderText().isEmpty()) {
        QDir dir(edit->placeholderText());
        // Only one level up is tried: for the placeholder "/data/new" with no such folder, "/data"
        // is used if it exists.
        if (dir.exists() || dir.cdUp())
            return dir.absolutePath();
    }
    return QString();
}

void GDirectoryEdit::triggerDialog()
{
    const QString chosen = GFileDialog::getExistingDirectory(this, title, startDirectory(),
                                                             QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string; path and remembered folder then stay as they
    // are.
    if (chosen.isEmpty())
        return;
    if (boundPropertyName())
        LastDirectorySetting::write(boundPropertyName(), QDir(chosen).absolutePath());
    setValue(GFileName(chosen));
}
