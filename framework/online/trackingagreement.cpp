/*
 * Supplies the statistics consent text from the program's resources, either as it was written or
 * in the interface language, and the list of carried items as translated strings. Both text
 * methods register the resources before they read, as the paths would not be found otherwise; the
 * item list reads no resource and needs no such step.
 */
#include "trackingagreement.h"

#include "filetools.h"
#include "translationmanager.h"

#include <QCoreApplication>
#include <QFile>

// Q_INIT_RESOURCE declares a function and must not stand inside a namespace.
static bool registerOnlineResources()
{
    // Where resources are linked in from a static library, nothing else may refer to them and the
    // linker can leave them out; this call refers to them by name.
    Q_INIT_RESOURCE(online);
    return true;
}

namespace {

void ensureResources()
{
    // A local static is initialized once, even with several threads calling, so later calls cost
    // next to nothing.
    static const bool registered = registerOnlineResources();
    Q_UNUSED(registered)
}

QString readResource(const QString &path)
{
    // The null string for a file that does not open is what text() goes by when it falls back to
    // the HTML.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString TrackingAgreement::text()
{
    ensureResources();
    const QString plain = readResource(QStringLiteral(":/tracking.txt"));
    return plain.isNull() ? readResource(QStringLiteral(":/tracking.html")) : plain;
}

QString TrackingAgreement::localizedText(bool plain)
{
    ensureResources();
    const QString path
        = plain ? QStringLiteral(":/tracking.txt") : QStringLiteral(":/tracking.html");
    // The translation is looked up by the resource's own path, so the plain and the HTML text are
    // translated apart, and neither stands in for the other as in text().
    return QString::fromUtf8(
        FileTools::readFile(TranslationManager::instance()->localizedFileName(path), false));
}

QStringList TrackingAgreement::carriedItems(const QString &userId)
{
    // Two whole sentences instead of one put together from parts, since the identifier stands in
    // the middle and a translation may order the words otherwise. With the user id "abc" the item
    // reads "a random identifier of this installation (abc) and the time of each record".
    const QString identifier = userId.isEmpty()
        ? QCoreApplication::translate("TrackingAgreement",
                                      "a random identifier of this installation and the time of "
                                      "each record")
        : QCoreApplication::translate("TrackingAgreement",
                                      "a random identifier of this installation (%1) and the "
                                      "time of each record")
              .arg(userId);
    // Looked up at each call, so the list follows the language in use then. Context and text stay
    // literals, because the translation tools collect them from the source.
    return {
        QCoreApplication::translate("TrackingAgreement", "the version of the program"),
        QCoreApplication::translate("TrackingAgreement",
                                    "the name, version and language of the operating system"),
        QCoreApplication::translate("TrackingAgreement",
                                    "whether the desktop uses a dark colour scheme"),
        QCoreApplication::translate("TrackingAgreement",
                                    "the number of days since the program was first started"),
        QCoreApplication::translate("TrackingAgreement",
                                    "whether the program runs in a Flatpak sandbox, and the "
                                    "display server"),
        QCoreApplication::translate("TrackingAgreement",
                                    "the processor's family, model name and number of cores"),
        QCoreApplication::translate("TrackingAgreement",
                                    "the memory size, rounded to whole gigabytes"),
        QCoreApplication::translate("TrackingAgreement",
                                    "whether the computer is a laptop or a desktop"),
        QCoreApplication::translate("TrackingAgreement", "the size of the primary screen"),
        QCoreApplication::translate("TrackingAgreement",
                                    "the country your connection comes from, as the "
                                    "statistics service looks it up"),
        QCoreApplication::translate("TrackingAgreement",
                                    "usage events: start, quit and publish, the last with "
                                    "the exporter name and the number of sprites"),
        QCoreApplication::translate("TrackingAgreement",
                                    "each change of this consent, also when you switch it off"),
        identifier,
    };
}
