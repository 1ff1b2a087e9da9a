#include "guardedtemplateloader.h"

#include "error.h"
#include "filetools.h"
#include "piecename.h"

#include <grantlee/engine.h>
#include <grantlee/template.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

Grantlee::Template GuardedTemplateLoader::loadByName(const QString &name,
                                                     const Grantlee::Engine *engine) const
{
    const QString shownName = PieceName::printable(name);
    if (m_firstName.isNull())
        m_firstName = shownName;
    else
        countLoad();
    const TemplateFile &found = templateFile(name);
    const QString key = found.path.isEmpty() ? name : found.path;
    const QStringList inUse = keysInUse();
    if (inUse.contains(key))
        return refuse(tr("Exporter error: template %1 includes itself").arg(shownName), name,
                      engine);
    if (inUse.size() >= maxDepth)
        return refuse(tr("Exporter error: template %1 nests templates more than %2 deep")
                          .arg(shownName)
                          .arg(maxDepth),
                      name, engine);

    if (!found.notRegular.isEmpty())
        throw Error(
            tr("Exporter error: template %1 cannot be read: %2").arg(shownName, found.notRegular),
            QString(), -1);

    // The file loader's own check takes a sibling folder that starts with
    // the folder's name for the folder: nothing but a text read here loads.
    if (found.text.isNull())
        return Grantlee::Template();

    // Parsing may load further templates before this one is done.
    m_loading.append(key);
    const Grantlee::Template loaded = engine->newTemplate(found.text, name);
    m_loading.removeLast();
    if (loaded)
        m_loaded.append(Loaded {key, loaded.data()});
    return loaded;
}

QMap<QString, QString> GuardedTemplateLoader::texts() const
{
    QMap<QString, QString> texts;
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (!it.value().text.isNull())
            texts.insert(it.key(), it.value().text);
    }
    return texts;
}

// A file that is no regular one is taken, so that loadByName refuses it
// with the reason, unopened; one outside the folders or unreadable is not,
// and the engine says it found no template.
bool GuardedTemplateLoader::canLoadTemplate(const QString &name) const
{
    const TemplateFile &found = templateFile(name);
    return !found.notRegular.isEmpty() || !found.text.isNull();
}

void GuardedTemplateLoader::countLoad() const
{
    if (++m_loads > m_loadLimit)
        throw Error(tr("Exporter error: template %1 loads templates more than %2 times")
                        .arg(m_firstName)
                        .arg(m_loadLimit),
                    QString(), -1);
}

QString GuardedTemplateLoader::fileOf(const QString &name) const
{
    // An empty name would stand for the folder itself; the system reads a
    // name only up to a NUL, so "t.txt\0x" would open t.txt.
    if (name.isEmpty() || name.contains(QChar::Null))
        return QString();
    for (const QString &folder : templateDirs()) {
        const QString canonical = QFileInfo(folder + QLatin1Char('/') + name).canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return QString();
}

// Whole components: the folder "ex/zz" holds nothing of "ex/zz2".
bool GuardedTemplateLoader::isInTemplateDirs(const QString &file) const
{
    for (const QString &folder : templateDirs()) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && FileTools::isBelowFolder(canonical, file))
            return true;
    }
    return false;
}

// Read as the file loader reads a template: UTF-8, line ends as "\n".
QString GuardedTemplateLoader::textOf(const QString &file)
{
    QFile text(file);
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&text);
    stream.setCodec("UTF-8");
    // An empty file is an empty template, not an unreadable one.
    const QString read = stream.readAll();
    return read.isNull() ? QStringLiteral("") : read;
}

const GuardedTemplateLoader::TemplateFile &
GuardedTemplateLoader::templateFile(const QString &name) const
{
    const auto known = m_files.constFind(name);
    if (known != m_files.constEnd())
        return *known;
    TemplateFile found;
    found.path = fileOf(name);
    // The file loader would open a FIFO and wait for a writer.
    found.notRegular = FileTools::notRegularFileReason(found.path);
    if (found.notRegular.isEmpty() && isInTemplateDirs(found.path))
        found.text = textOf(found.path);
    return *m_files.insert(name, found);
}

QStringList GuardedTemplateLoader::keysInUse() const
{
    QStringList keys = m_loading;
    for (int i = m_loaded.size() - 1; i >= 0; --i) {
        if (m_loaded.at(i).loaded.isNull())
            m_loaded.removeAt(i);
        else
            keys.append(m_loaded.at(i).key);
    }
    return keys;
}

// An empty template in place of the refused one: the engine would otherwise
// try its other loaders and warn of a missing template.
Grantlee::Template GuardedTemplateLoader::refuse(const QString &message, const QString &name,
                                                 const Grantlee::Engine *engine) const
{
    if (m_refusal.isEmpty())
        m_refusal = message;
    return engine->newTemplate(QString(), name);
}
