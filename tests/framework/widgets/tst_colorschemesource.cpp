/*
 * Checks how ColorSchemeSource turns a portal value into a scheme, and when it announces a change.
 * Tests that build their own source give it a bus that cannot be reached, so the desktop's real
 * setting stays out, and call the change slot directly in place of the portal. main() is written
 * by hand because the last test needs an earlier application object to have come and gone.
 */
#include "colorschemesource.h"
#include "testmain.h"

#include <QDBusVariant>
#include <QSignalSpy>

using Scheme = ColorSchemeSource::Scheme;

class TestColorSchemeSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portalValueIsParsed_data();
    void portalValueIsParsed();
    void lightWithoutPortal();
    void overrideWinsAndIsAnnounced();
    void portalChangesAreFollowed_data();
    void portalChangesAreFollowed();
    void instanceBelongsToTheCurrentApplication();
};

namespace {

// No socket exists at this path, so the connection object is usable as an argument but never
// connected.
QDBusConnection unreachableBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/veltrane-bus"),
                                         QStringLiteral("veltrane-unreachable"));
}

// Depth 0 returns the value itself; wrapped(2u, 2) is a variant holding a variant holding 2, and
// the parser must unwrap both.
QVariant wrapped(const QVariant &value, int depth)
{
    QVariant result = value;
    for (int i = 0; i < depth; ++i)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

// Calls the slot by name, so renaming it or changing its argument types still compiles and fails
// only at run time. Source and caller share a thread, so the slot has run when this returns. A
// failed QVERIFY leaves only this helper, and the calling test goes on.
void announce(ColorSchemeSource &source, const QString &nameSpace, const QString &key,
              const QVariant &value)
{
    QVERIFY(QMetaObject::invokeMethod(&source, "onSettingChanged", Q_ARG(QString, nameSpace),
                                      Q_ARG(QString, key),
                                      Q_ARG(QDBusVariant, QDBusVariant(value))));
}

} // namespace

void TestColorSchemeSource::portalValueIsParsed_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Scheme>("expected");
    QTest::newRow("1 is dark") << QVariant(1u) << Scheme::Dark;
    QTest::newRow("2 is light") << QVariant(2u) << Scheme::Light;
    QTest::newRow("0 no preference") << QVariant(0u) << Scheme::Unknown;
    QTest::newRow("3 undefined") << QVariant(3u) << Scheme::Unknown;
    QTest::newRow("signed 1") << QVariant(1) << Scheme::Dark;
    QTest::newRow("Read wraps once") << wrapped(1u, 1) << Scheme::Dark;
    QTest::newRow("Read wraps twice") << wrapped(2u, 2) << Scheme::Light;
    // QVariant would convert both the text "1" and the double 1.0 to the number 1, so this row and
    // the next require the type to be checked first.
    QTest::newRow("text is no number") << QVariant(QStringLiteral("1")) << Scheme::Unknown;
    QTest::newRow("fraction is no number") << QVariant(1.0) << Scheme::Unknown;
    QTest::newRow("nothing") << QVariant() << Scheme::Unknown;
}

void TestColorSchemeSource::portalValueIsParsed()
{
    QFETCH(QVariant, value);
    QFETCH(Scheme, expected);
    QCOMPARE(ColorSchemeSource::schemeFromPortalValue(value), expected);
}

void TestColorSchemeSource::lightWithoutPortal()
{
    ColorSchemeSource source(unreachableBus());
    QCOMPARE(source.scheme(), Scheme::Unknown);
    QVERIFY(!source.isDark());
}

void TestColorSchemeSource::overrideWinsAndIsAnnounced()
{
    ColorSchemeSource source(unreachableBus());
    QSignalSpy changes(&source, &ColorSchemeSource::schemeChanged);

    source.setOverride(Scheme::Dark);
    QVERIFY(source.isDark());
    QCOMPARE(changes.count(), 1);

    // The portal now says light. The override hides that, so no signal comes, but the value must
    // be remembered for the check after clearOverride().
    announce(source, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
             2u);
    QVERIFY(source.isDark());
    QCOMPARE(changes.count(), 1);

    // Setting the same override again changes nothing and must stay silent.
    source.setOverride(Scheme::Dark);
    QCOMPARE(changes.count(), 1);

    // Uncovers the light value announced above. The scheme goes from dark to light, which is the
    // second signal.
    source.clearOverride();
    QCOMPARE(source.scheme(), Scheme::Light);
    QCOMPARE(changes.count(), 2);
}

void TestColorSchemeSource::portalChangesAreFollowed_data()
{
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Scheme>("expected");
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    const QString colorScheme = QStringLiteral("color-scheme");
    QTest::newRow("dark") << appearance << colorScheme << QVariant(1u) << Scheme::Dark;
    QTest::newRow("light") << appearance << colorScheme << QVariant(2u) << Scheme::Light;
    // This row and the next get one of the two names wrong and carry 1, which would read as dark,
    // so Unknown shows that the setting was ignored.
    QTest::newRow("other key") << appearance << QStringLiteral("accent-color") << QVariant(1u)
                               << Scheme::Unknown;
    QTest::newRow("other namespace") << QStringLiteral("org.gnome.desktop.interface") << colorScheme
                                     << QVariant(1u) << Scheme::Unknown;
}

void TestColorSchemeSource::portalChangesAreFollowed()
{
    QFETCH(QString, nameSpace);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(Scheme, expected);
    ColorSchemeSource source(unreachableBus());
    QSignalSpy changes(&source, &ColorSchemeSource::schemeChanged);
    announce(source, nameSpace, key, value);
    QCOMPARE(source.scheme(), expected);
    // A new source starts as Unknown, so a row that expects Unknown sees no change and no signal.
    QCOMPARE(changes.count(), expected == Scheme::Unknown ? 0 : 1);
}

// main() ran a first application object that used the instance and is gone.
void TestColorSchemeSource::instanceBelongsToTheCurrentApplication()
{
    ColorSchemeSource *source = ColorSchemeSource::instance();
    QCOMPARE(source->parent(), QCoreApplication::instance());
    // main() set the first application's instance to dark, so Unknown shows that this is a new
    // object and the old override did not carry over.
    QCOMPARE(source->scheme(), Scheme::Unknown);
    QSignalSpy changes(source, &ColorSchemeSource::schemeChanged);

    // The override stays on the shared instance, so a test added after this one would find it
    // light.
    source->setOverride(Scheme::Light);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(ColorSchemeSource::instance(), source);
}

int main(int argc, char *argv[])
{
    // Comes before the first application object, so both run in the isolated environment.
    isolateTestEnvironment();
    {
        // The block destroys the first application before the second is built, as Qt allows only
        // one at a time.
        QCoreApplication first(argc, argv);
        ColorSchemeSource::instance()->setOverride(Scheme::Dark);
    }
    QCoreApplication app(argc, argv);
    TestColorSchemeSource test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_colorschemesource.moc"
