/*
 * Joins a text field, a file dialog and a bound property around one file name. Typing arrives in
 * stringChanged, the dialog's choice in triggerDialog, and both go through setValue, which brings
 * text and property into line. The mode, types and folders set beforehand decide which dialog
 * opens and where. The inner edit's validation is routed through validateText to this widget's own
 * callbacks.
 */
#include "gfilenameedit.h"

#include "gimagebutton.h"
#include "glineedit.h"
#include "gpluggablevalidatorcallback.h"
#include "lastdirectorysetting.h"
#include "pathedithelpers.h"

#include <QDir>
#include <QFileInfo>

GFileNameEdit::GFileNameEdit(QWidget *parent) : GAbstractFilePathEdit(parent)
{
    edit = new GLineEdit(this);
    button = PathEditHelpers::layOutPathEdit(this, edit, tr("Open file selector"),
                                             QSizePolicy::Fixed);
    edit->addCallback(new GPluggableValidatorCallback<QString, GFileNameEdit>(
        this, &GFileNameEdit::validateText));
    connect(edit, &GLineEdit::stringValueChanged, this, &GFileNameEdit::stringChanged);
    connect(button, &GImageButton::clicked, this, &GFileNameEdit::triggerDialog);
}

GFileName GFileNameEdit::value() const
{
    return GFileName(edit->text());
}

void GFileNameEdit::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<GFileName>(object, propertyName, this, "setValue(GFileName)", storeOnly);
}

void GFileNameEdit::setMode(int mode)
{
    this->mode = mode;
}

void GFileNameEdit::setPlaceholderText(const QString &text)
{
    edit->setPlaceholderText(text);
}

QString GFileNameEdit::propertyName() const
{
    return boundPropertyName() ? QString::fromLatin1(boundPropertyName()) : QString();
}

QString GFileNameEdit::lastDirectory() const
{
    return boundPropertyName() ? LastDirectorySetting::read(boundPropertyName()) : QString();
}

bool GFileNameEdit::hasKnownExtension(const QString &name) const
{
    // The comparison minds case: ".png" does not match "a.PNG". An empty extension matches any
    // name.
    for (const QString &extension : types.extensions) {
        if (name.endsWith(extension))
            return true;
    }
    return false;
}

GValidationStateList GFileNameEdit::validateText(QObject *sender, QString text)
{
    return runCallbacks(sender, text);
}

void GFileNameEdit::setValue(const GFileName &filename)
{
    // Text and property are each written only on a difference, so a change that comes back through
    // stringChanged or the bound slot is not written again.
    if (edit->text() != filename.path())
        edit->setText(filename.path());
    if (boundObject() && boundPropertyValue<GFileName>() != filename)
        writeBoundProperty(QVariant::fromValue(filename));
}

void GFileNameEdit::setValue(const QString &filename)
{
    setValue(GFileName(filename));
}

QString GFileNameEdit::startPath() const
{
    // The first of these wins: the text in the field, the suggested name when saving, the last
    // folder used for the property, the default folder.
    QString start;
    const QString text = edit->text();
    if (!text.isEmpty()) {
        // A bundle is a folder; the dialog would open inside it.
        start = text.endsWith(QLatin1String(".app")) ? QFileInfo(text).absolutePath()
                                                     : QFileInfo(text).absoluteFilePath();
    } else if (mode == Save && !suggestedSaveName.isEmpty()) {
        start = suggestedSaveName;
    } else {
        start = lastDirectory();
        if (start.isEmpty())
            return defaultDirectory;
    }
    // The path need not exist itself: "/data/new.txt" passes as long as /data does. The default
    // folder is returned unchecked.
    const QFileInfo info(start);
    if (info.exists() || info.dir().exists())
        return start;
    return defaultDirectory;
}

void GFileNameEdit::triggerDialog()
{
    const QString start = startPath();
    const QString chosen = mode == Save
        ? GFileDialog::getSaveFileName(this, title, start, types, addAllFiles, true, {})
        : GFileDialog::getOpenFileName(this, title, start, types, addAllFiles, true, {});
    if (chosen.isEmpty())
        return;
    // The folder is remembered under the property's name, so an unbound edit has none to come back
    // to. For "/data/in/a.txt" it is "/data/in".
    if (boundPropertyName())
        LastDirectorySetting::write(boundPropertyName(), QFileInfo(chosen).absolutePath());
    // Set first, so that a slot on fileSelected finds the new value in place.
    setValue(chosen);
    Q_EMIT fileSelected(GFileName(chosen));
}

void GFileNameEdit::cleanPressed()
{
    setValue(GFileName());
}

void GFileNameEdit::setDialogTitle(const QString &dialogTitle)
{
    title = dialogTitle;
}

void GFileNameEdit::setFileFilter(const QString &filter, const QString &description,
                                  bool addMatchAllFilter)
{
    // "*.txt" and ".txt" both give ".txt"; a lone "*" gives an empty extension.
    const QString extension = filter.startsWith(QLatin1Char('*')) ? filter.mid(1) : filter;
    types = {};
    types.extensions.append(extension);
    types.descriptions.insert(extension, description);
    addAllFiles = addMatchAllFilter;
}

void GFileNameEdit::setFileExtensions(const QStringList &extensions, const QString &description,
                                      bool addMatchAllFilter)
{
    types = PathEditHelpers::fileTypes(extensions, description);
    addAllFiles = addMatchAllFilter;
}

void GFileNameEdit::setDefaultDirectory(const QString &dir)
{
    defaultDirectory = dir;
}

void GFileNameEdit::setSuggestedSaveName(const QString &suggestedPath)
{
    suggestedSaveName = suggestedPath;
}

void GFileNameEdit::stringChanged(const QString &text)
{
    const GFileName name(text);
    // A bound property is written before the signal, so listeners that read it find the new value.
    setValue(name);
    Q_EMIT valueChanged(name);
}

void GFileNameEdit::revalidate()
{
    edit->revalidate();
}
