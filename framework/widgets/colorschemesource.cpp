/*
 * Keeps two schemes, the portal's and an override, and answers from the override while one is set.
 * The portal's value comes first from a blocking read in the constructor, then from the
 * SettingChanged signal. Later changes from either side go through changeTo(), which compares the
 * effective scheme before and after and emits only on a difference.
 */
#include "colorschemesource.h"

#include "busthread.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Long enough for a portal that starts on demand, short enough that a
// missing one does not hold up the start noticeably.
constexpr int portalTimeoutMs = 1000;

} // namespace

ColorSchemeSource::ColorSchemeSource(const QDBusConnection &bus, QObject *parent) : QObject(parent)
{
    readPortal(bus);
}

ColorSchemeSource *ColorSchemeSource::instance()
{
    // Goes with the application object it was built for; a later one gets its own.
    static QPointer<ColorSchemeSource> source;
    // Where Qt's bus thread does not run, the scheme is read from no bus.
    if (!source)
        source = new ColorSchemeSource(BusThread::sessionBus(), qApp);
    return source;
}

ColorSchemeSource::Scheme ColorSchemeSource::schemeFromPortalValue(const QVariant &value)
{
    QVariant inner = value;
    // A D-Bus variant may hold another one, so this unwraps down to the plain value: a uint 1
    // wrapped twice still ends as Dark.
    while (inner.userType() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    bool isNumber = false;
    uint number = 0;
    // Checks the type first because toUInt() would also convert a string such as "1", which must
    // stay Unknown.
    switch (inner.userType()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
        number = inner.toUInt(&isNumber);
        break;
    default:
        break;
    }
    if (!isNumber)
        return Scheme::Unknown;
    if (number == 1)
        return Scheme::Dark;
    if (number == 2)
        return Scheme::Light;
    return Scheme::Unknown;
}

ColorSchemeSource::Scheme ColorSchemeSource::scheme() const
{
    // The flag decides, not the override's value, so an override of Unknown also hides the
    // portal's scheme.
    return m_overridden ? m_overrideScheme : m_portalScheme;
}

void ColorSchemeSource::setOverride(Scheme scheme)
{
    changeTo(m_portalScheme, scheme, true);
}

void ColorSchemeSource::clearOverride()
{
    changeTo(m_portalScheme, Scheme::Unknown, false);
}

void ColorSchemeSource::onSettingChanged(const QString &nameSpace, const QString &key,
                                         const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    // Under an override the new portal value is stored silently; clearOverride() then uncovers it
    // and announces any difference.
    changeTo(schemeFromPortalValue(value.variant()), m_overrideScheme, m_overridden);
}

void ColorSchemeSource::readPortal(QDBusConnection bus)
{
    // Without a connection nothing is subscribed either, so the portal's scheme stays Unknown for
    // this object's life.
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    call << appearanceNamespace << colorSchemeKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
    // An error or a timeout leaves the scheme Unknown, yet the subscription below is still
    // requested, so a later signal can set it. The direct assignment skips changeTo() because
    // nobody can be connected to schemeChanged() during construction.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_portalScheme = schemeFromPortalValue(reply.arguments().constFirst());
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void ColorSchemeSource::changeTo(Scheme portal, Scheme override, bool overridden)
{
    // Has to be taken before the assignments, as scheme() reads the members they overwrite.
    const Scheme before = scheme();
    m_portalScheme = portal;
    m_overrideScheme = override;
    m_overridden = overridden;
    if (scheme() != before)
        Q_EMIT schemeChanged();
}
