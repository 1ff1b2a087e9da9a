/*
 * The line edit's text is the value itself. Typing is reported through textEdited, which setText
 * does not trigger, so setValue stays quiet and acceptPath has to emit for a browsed path.
 * Browsing runs from startDirectory through the dialog to acceptPath, which also stores the folder
 * that the next startDirectory may offer.
 */
#include "gsimplefilepathedit.h"

#include "gimagebutton.h"
#include "gsettings.h"
#include "pathedithelpers.h"

#include <QFileInfo>
#include <QLineEdit>

GSimpleFilePathEdit::GSimpleFilePathEdit(QWidget *parent) : GAbstractFilePathEdit(parent)
{
    edit = new QLineEdit(this);
    button = PathEditHelpers::layOutPathEdit(this, edit, tr("Open file selector"),
                                             QSizePolicy::Fixed);
    connect(edit, &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT valueChanged(GFileName(text)); });
    connect(button, &GImageButton::clicked, this, &GSimpleFilePathEdit::browse);
}

void GSimpleFilePathEdit::setDialogTitle(const QString &title)
{
    this->title = title;
}

GFileName GSimpleFilePathEdit::value() const
{
    return GFileName(edit->text());
}

void GSimpleFilePathEdit::setValue(const GFileName &filename)
{
    // Setting equal text would still move the cursor and clear the undo history.
    if (edit->text() != filename.path())
        edit->setText(filename.path());
}

void GSimpleFilePathEdit::setMode(int mode)
{
    this->mode = mode;
}

void GSimpleFilePathEdit::setSettingsKey(const QString &key)
{
    settingsKey = key;
}

void GSimpleFilePathEdit::setDefaultDirectory(const QString &directory)
{
    defaultDirectory = directory;
}

void GSimpleFilePathEdit::setPlaceholderText(const QString &text)
{
    edit->setPlaceholderText(text);
}

void GSimpleFilePathEdit::setDontUseNativeDialog()
{
    noNativeDialog = true;
}

void GSimpleFilePathEdit::setFileExtensions(const QStringList &extensions,
                                            const QString &description, bool addMatchAllFilter)
{
    types = PathEditHelpers::fileTypes(extensions, description);
    addAllFiles = addMatchAllFilter;
}

void GSimpleFilePathEdit::browse()
{
    const QString start = startDirectory(edit->text());
    QFileDialog::Options options;
    if (noNativeDialog)
        options |= QFileDialog::DontUseNativeDialog;
    QString chosen;
    if (mode == Directory) {
        chosen = GFileDialog::getExistingDirectory(this, title, start,
                                                   options | QFileDialog::ShowDirsOnly);
    } else if (mode == SaveFile) {
        chosen
            = GFileDialog::getSaveFileName(this, title, start, types, addAllFiles, true, options);
    } else {
        // Any mode value other than Directory and SaveFile ends here as opening a file.
        chosen
            = GFileDialog::getOpenFileName(this, title, start, types, addAllFiles, true, options);
    }
    acceptPath(chosen);
}

QString GSimpleFilePathEdit::startDirectory(const QString &current) const
{
    // First choice is the field's text, taken without checking that it exists; then the remembered
    // folder, if it still exists; then the default, which may be empty.
    if (!current.isEmpty())
        return current;
    if (!settingsKey.isEmpty()) {
        const QString remembered = GSettings().value(settingsKey).toString();
        if (!remembered.isEmpty() && QFileInfo::exists(remembered))
            return remembered;
    }
    return defaultDirectory;
}

void GSimpleFilePathEdit::acceptPath(const QString &path)
{
    // An empty path leaves the field and the remembered folder as they were.
    if (path.isEmpty())
        return;
    if (!settingsKey.isEmpty()) {
        const QFileInfo info(path);
        // Choosing the file /data/a.png stores /data, choosing the folder /data/set stores that
        // folder itself. This happens even when the path equals the field's text.
        GSettings().setValue(settingsKey, info.isDir() ? path : info.absolutePath());
    }
    if (edit->text() != path) {
        edit->setText(path);
        Q_EMIT valueChanged(GFileName(path));
    }
}
