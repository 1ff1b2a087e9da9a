/*
 * Draws SVG icons and reads single pixels to see how their colours follow the light or dark scheme
 * and the accent colour. Both settings live outside the engines; init() resets them before each
 * test, and an engine built earlier must show a change in its next pixmap. Files behave in three
 * ways under the dark scheme: an ordinary one is recoloured, one with the "-colored" ending is
 * drawn as stored, and one with a "-dark" sibling gives way to that sibling, itself drawn as
 * stored.
 */
#include "brvicons.h"
#include "colorschemesource.h"
#include "gsvgiconengine.h"
#include "iconhelpers.h"
#include "testmain.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

using Scheme = ColorSchemeSource::Scheme;

class TestGSvgIconEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void coloursFollowSchemeAndAccent_data();
    void coloursFollowSchemeAndAccent();
    void enginesAndClonesFollowASwitch_data();
    void enginesAndClonesFollowASwitch();
    void changedIconDrawsItsDarkSibling_data();
    void changedIconDrawsItsDarkSibling();
    void disabledPixmapHasHalfTheAlpha();
    void unreadablePathDrawsNothing();
    void everySvgIconCallBuildsItsOwnEngine();
};

namespace {

const char *accent = "#1b601d";
// The neutral accent: with it the marker square has the same colour in the recoloured file as in
// the file drawn as stored.
const char *accentSource = "#301466";
constexpr int swatchSide = 10;

void setScheme(Scheme scheme)
{
    ColorSchemeSource::instance()->setOverride(scheme);
}

// Asks the engine for a new pixmap on every call, which is how the tests notice that a setting has
// changed in between.
QColor pixelAt(QIconEngine &engine, const QSize &size, const QPoint &point)
{
    return engine.pixmap(size, QIcon::Normal, QIcon::Off).toImage().pixelColor(point);
}

// Reads the point (5, 5) of a 10 by 10 drawing, well away from the edges, where smoothing could
// mix colours.
QColor centre(QIconEngine &engine)
{
    return pixelAt(engine, QSize(swatchSide, swatchSide), QPoint(swatchSide / 2, swatchSide / 2));
}

} // namespace

void TestGSvgIconEngine::init()
{
    setSvgAccentColor(accentSource);
    setScheme(Scheme::Light);
}

// Runs after a failed test as well, so a test that stopped halfway does not leave the dark scheme
// or another accent behind.
void TestGSvgIconEngine::cleanup()
{
    init();
}

void TestGSvgIconEngine::coloursFollowSchemeAndAccent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("swatch");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("lightWithAccent");
    QTest::addColumn<QColor>("dark");

    // The colours expected with the light scheme and neutral accent, with the light scheme and the
    // other accent, and with the dark scheme. Only the accent marker differs between the first
    // two. Some squares share a light colour but not a dark one: "short white" turns to #494949
    // while "long white" stays #ffffff, so the recolouring cannot go by the colour value alone.
    struct Swatch
    {
        const char *name;
        const char *light;
        const char *lightWithAccent;
        const char *dark;
    };
    // In the order of the fixture's squares.
    const Swatch swatches[] = {
        {"accent marker", "#301466", "#1b601d", "#e0e0e0"},
        {"short white", "#ffffff", "#ffffff", "#494949"},
        {"near black trades", "#0f0f0f", "#0f0f0f", "#f7f7f7"},
        {"near white trades", "#f7f7f7", "#f7f7f7", "#0f0f0f"},
        {"dark grey trades", "#58595b", "#58595b", "#bcbec0"},
        {"light grey trades", "#bcbec0", "#bcbec0", "#58595b"},
        {"blue greys out", "#3e6989", "#3e6989", "#e0e0e0"},
        {"red stays", "#e44142", "#e44142", "#e44142"},
        {"upper case stays", "#ffffff", "#ffffff", "#ffffff"},
        {"unknown colour stays", "#123456", "#123456", "#123456"},
        {"short grey", "#444444", "#444444", "#58595b"},
        {"long white is not short white", "#ffffff", "#ffffff", "#ffffff"},
        {"long grey is not short grey", "#444444", "#444444", "#444444"},
    };
    const QString recolored = QStringLiteral(":/iconfixtures/swatches.svg");
    const QString asIs = QStringLiteral(":/iconfixtures/swatches-colored.svg");
    // Each square gives two rows. The index i becomes the swatch column, from which the test works
    // out where to read, so the table's order matters.
    for (int i = 0; i < int(std::size(swatches)); ++i) {
        const Swatch &swatch = swatches[i];
        QTest::addRow("%s", swatch.name) << recolored << i << QColor(swatch.light)
                                         << QColor(swatch.lightWithAccent) << QColor(swatch.dark);
        // Expects the light colour three times, because neither the scheme nor the accent may
        // touch this file.
        QTest::addRow("colored: %s", swatch.name)
            << asIs << i << QColor(swatch.light) << QColor(swatch.light) << QColor(swatch.light);
    }
}

void TestGSvgIconEngine::coloursFollowSchemeAndAccent()
{
    QFETCH(QString, path);
    QFETCH(int, swatch);
    QFETCH(QColor, light);
    QFETCH(QColor, lightWithAccent);
    QFETCH(QColor, dark);

    GSvgIconEngine engine(path);
    // The width covers the 13 squares of the table, so both must change together. Square 3, for
    // example, is read at x = 3 * 10 + 5 = 35 and y = 5.
    const QSize size(swatchSide * 13, swatchSide);
    const QPoint point(swatch * swatchSide + swatchSide / 2, swatchSide / 2);
    QCOMPARE(pixelAt(engine, size, point), light);
    setSvgAccentColor(accent);
    QCOMPARE(pixelAt(engine, size, point), lightWithAccent);
    // The accent is still set here, so the marker's #e0e0e0 shows that the dark scheme wins over
    // it.
    setScheme(Scheme::Dark);
    QCOMPARE(pixelAt(engine, size, point), dark);
    // Under the dark scheme a change of accent must leave every square as it was.
    setSvgAccentColor(accentSource);
    QCOMPARE(pixelAt(engine, size, point), dark);
}

void TestGSvgIconEngine::enginesAndClonesFollowASwitch_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");
    QTest::newRow("recoloured") << QStringLiteral(":/iconfixtures/plain.svg") << QColor("#ffffff")
                                << QColor("#494949");
    QTest::newRow("as stored") << QStringLiteral(":/iconfixtures/plain-colored.svg")
                               << QColor("#ffffff") << QColor("#ffffff");
    // The sibling is drawn as stored, not recoloured.
    QTest::newRow("dark sibling") << QStringLiteral(":/iconfixtures/sibling.svg")
                                  << QColor("#3e6989") << QColor("#c1e8f5");
    // Asked for by its own path, the "-dark" file is treated as an ordinary one and recoloured:
    // #c1e8f5 becomes #65b7d7.
    QTest::newRow("sibling as own path") << QStringLiteral(":/iconfixtures/sibling-dark.svg")
                                         << QColor("#c1e8f5") << QColor("#65b7d7");
}

void TestGSvgIconEngine::enginesAndClonesFollowASwitch()
{
    QFETCH(QString, path);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);

    GSvgIconEngine engine(path);
    // Cloned before the first switch, so the clone has to follow the scheme by itself.
    const std::unique_ptr<QIconEngine> clone(engine.clone());
    // Both engines draw once in the light scheme first. A picture kept from here would fail the
    // dark checks below.
    QCOMPARE(centre(engine), light);
    QCOMPARE(centre(*clone), light);

    setScheme(Scheme::Dark);
    QCOMPARE(centre(engine), dark);
    QCOMPARE(centre(*clone), dark);

    setScheme(Scheme::Light);
    QCOMPARE(centre(engine), light);
    QCOMPARE(centre(*clone), light);
}

void TestGSvgIconEngine::changedIconDrawsItsDarkSibling_data()
{
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<QString>("drawnFile");
    QTest::newRow("light") << Scheme::Light << QStringLiteral(":brv_icons/small/changed.svg");
    QTest::newRow("dark") << Scheme::Dark << QStringLiteral(":brv_icons/small/changed-dark.svg");
}

// The sibling is drawn as stored: the same pixels as the file rendered
// directly, which recolouring the light file would not give.
void TestGSvgIconEngine::changedIconDrawsItsDarkSibling()
{
    QFETCH(Scheme, scheme);
    QFETCH(QString, drawnFile);
    // Makes the compiled-in icon files available; it has to come before the first use of a path
    // under ":brv_icons".
    initBrvIcons();
    setScheme(scheme);
    const QSize size(32, 32);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        // The inner block ends the painter, and so the painting, before the image is compared.
        QPainter painter(&expected);
        QSvgRenderer(drawnFile).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QIcon icon = svgIcon(iconSmallChanged);
    // Images in different formats do not compare equal even when they look the same, so the drawn
    // one is converted first.
    const QImage drawn = icon.pixmap(size).toImage().convertToFormat(expected.format());
    QCOMPARE(drawn, expected);
}

void TestGSvgIconEngine::disabledPixmapHasHalfTheAlpha()
{
    GSvgIconEngine engine(QStringLiteral(":/iconfixtures/plain.svg"));
    const QSize size(swatchSide, swatchSide);
    const QPoint point(swatchSide / 2, swatchSide / 2);
    const QPixmap normal = engine.pixmap(size, QIcon::Normal, QIcon::Off);
    const QPixmap disabled = engine.pixmap(size, QIcon::Disabled, QIcon::Off);
    QCOMPARE(disabled.size(), size);
    const int normalAlpha = normal.toImage().pixelColor(point).alpha();
    const int disabledAlpha = disabled.toImage().pixelColor(point).alpha();
    // The centre must be fully opaque to begin with, or the halved value below would say little.
    QCOMPARE(normalAlpha, 255);
    // 255 / 2 is 127 in whole numbers. A difference of 1 is allowed for rounding, so 126 to 128
    // pass.
    QVERIFY2(qAbs(disabledAlpha - normalAlpha / 2) <= 1,
             qPrintable(QString::number(disabledAlpha)));
}

void TestGSvgIconEngine::unreadablePathDrawsNothing()
{
    GSvgIconEngine engine(QStringLiteral(":/iconfixtures/none.svg"));
    const QImage image = engine.pixmap(QSize(8, 8), QIcon::Normal, QIcon::Off).toImage();
    // A file that cannot be read still gives a pixmap of the requested size, not a null one; only
    // its pixels are empty.
    QCOMPARE(image.size(), QSize(8, 8));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y).alpha(), 0);
}

void TestGSvgIconEngine::everySvgIconCallBuildsItsOwnEngine()
{
    const QIcon first = svgIcon(QStringLiteral(":/iconfixtures/plain.svg"));
    const QIcon second = svgIcon(QStringLiteral(":/iconfixtures/plain.svg"));
    // A plain copy of an icon keeps the cache key, so different keys show that the two calls do
    // not hand out one shared icon.
    QVERIFY(first.cacheKey() != second.cacheKey());
    QCOMPARE(first.availableSizes(), QList<QSize> {QSize(10, 10)});
}

VELTRANE_TEST_GUI_MAIN(TestGSvgIconEngine)
#include "tst_gsvgiconengine.moc"
