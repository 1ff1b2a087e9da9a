#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

// The desktop's light or dark preference, read from the XDG desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting and followed while the
// program runs. Qt 5 offers no colour-scheme hint, so this stands in for it.
// Without a session bus or a portal the scheme is Unknown, which draws light.
// A test override wins over the portal and is announced like a desktop switch.
class ColorSchemeSource : public QObject
{
    Q_OBJECT

public:
    enum class Scheme { Unknown, Light, Dark };
    Q_ENUM(Scheme)

    // Asks the portal on the given bus at once (blocking, briefly) and
    // listens for its changes.
    explicit ColorSchemeSource(const QDBusConnection &bus, QObject *parent = nullptr);

    // The process-wide source on the session bus, built on first use and
    // owned by the application object of the moment.
    static ColorSchemeSource *instance();

    // The portal's color-scheme value, possibly wrapped in D-Bus variants:
    // 1 dark, 2 light, anything else (or no number at all) Unknown.
    static Scheme schemeFromPortalValue(const QVariant &value);

    Scheme scheme() const;
    bool isDark() const { return scheme() == Scheme::Dark; }

    void setOverride(Scheme scheme);
    void clearOverride();

Q_SIGNALS:
    // The effective scheme changed, by the desktop or by the override.
    void schemeChanged();

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void readPortal(QDBusConnection bus);
    void changeTo(Scheme portal, Scheme override, bool overridden);

    Scheme m_portalScheme = Scheme::Unknown;
    Scheme m_overrideScheme = Scheme::Unknown;
    bool m_overridden = false;
};
