/*
 * Checks the embedded icons against the catalogue that brvIconPaths() returns: both must name the
 * same files, each file must render, and the colours and sizes written in them must meet set
 * rules. initBrvIcons() runs once, before any test or its data function. All but the catalogue
 * comparison run one row per path, so a failure names its icon.
 */
#include "brvicons.h"
#include "gsvgiconengine.h"
#include "gsvgpixmap.h"
#include "testmain.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

class TestBrvIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyConstantNamesAValidEmbeddedSvg_data();
    void everyConstantNamesAValidEmbeddedSvg();
    void embeddedFilesAreExactlyTheCatalogue();
    void recolouredIconsUseOnlyTableColours_data();
    void recolouredIconsUseOnlyTableColours();
    void messageBoxIconsAreSquareWithoutOwnSize_data();
    void messageBoxIconsAreSquareWithoutOwnSize();

private:
    void addPathRows(const QString &filter);
};

namespace {

// A file that cannot be opened gives empty bytes, which fail the callers' first check: no colour
// is found, or no start element is read.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

void TestBrvIcons::initTestCase()
{
    initBrvIcons();
}

// Adds the paths that contain the filter. An empty filter lets every path through, as every string
// contains the empty one.
void TestBrvIcons::addPathRows(const QString &filter)
{
    QTest::addColumn<QString>("path");
    for (const QString &path : brvIconPaths()) {
        if (path.contains(filter))
            QTest::newRow(qPrintable(path)) << path;
    }
}

void TestBrvIcons::everyConstantNamesAValidEmbeddedSvg_data()
{
    addPathRows(QString());
}

void TestBrvIcons::everyConstantNamesAValidEmbeddedSvg()
{
    QFETCH(QString, path);
    QVERIFY(path.startsWith(QStringLiteral(":brv_icons/")));
    QVERIFY(path.endsWith(QStringLiteral(".svg")));
    QVERIFY(QFile::exists(path));
    const QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    // A renderer can be valid and still have no extent, so both width and height must be above
    // zero.
    QVERIFY(!renderer.defaultSize().isEmpty());
}

void TestBrvIcons::embeddedFilesAreExactlyTheCatalogue()
{
    QStringList embedded;
    QDirIterator files(QStringLiteral(":brv_icons"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        embedded.append(files.next());
    QStringList catalogue = brvIconPaths();
    // Neither side promises an order, so both are sorted. They stay lists, not sets, so a path
    // listed twice in the catalogue fails as surely as a missing one.
    embedded.sort();
    catalogue.sort();
    QCOMPARE(embedded, catalogue);
}

void TestBrvIcons::recolouredIconsUseOnlyTableColours_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : brvIconPaths()) {
        // Icons with this mark in their path are let off and may hold whatever colours they like.
        if (!path.contains(QStringLiteral("-colored")))
            QTest::newRow(qPrintable(path)) << path;
    }
}

void TestBrvIcons::recolouredIconsUseOnlyTableColours()
{
    QFETCH(QString, path);
    // Letters beyond F match as well, so a reference such as url(#glow) is caught as "#glow" and
    // fails unless the table lists it.
    static const QRegularExpression colour(QStringLiteral("#[0-9A-Za-z]+"));
    const QString text = QString::fromUtf8(fileText(path));
    QRegularExpressionMatchIterator matches = colour.globalMatch(text);
    // An icon without a single colour fails too; without this line the loop would pass it
    // unchecked.
    QVERIFY(matches.hasNext());
    while (matches.hasNext()) {
        const QString found = matches.next().captured();
        QVERIFY2(svgIconSourceColors().contains(found.toUtf8()), qPrintable(found));
    }
}

void TestBrvIcons::messageBoxIconsAreSquareWithoutOwnSize_data()
{
    addPathRows(QStringLiteral("/messagebox/"));
}

void TestBrvIcons::messageBoxIconsAreSquareWithoutOwnSize()
{
    QFETCH(QString, path);
    QXmlStreamReader reader(fileText(path));
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name().toString(), QStringLiteral("svg"));
    const QXmlStreamAttributes attributes = reader.attributes();
    // With width and height absent, the view box is the only size the file states.
    QCOMPARE(attributes.value(QStringLiteral("viewBox")).toString(), QStringLiteral("0 0 48 48"));
    QVERIFY(!attributes.hasAttribute(QStringLiteral("width")));
    QVERIFY(!attributes.hasAttribute(QStringLiteral("height")));
    const GSvgPixmap pixmap(path);
    // Compares the logical size: at a ratio of 2, a pixmap of 96 by 96 pixels counts as 48 by 48.
    QCOMPARE(pixmap.size() / pixmap.devicePixelRatio(), QSize(48, 48));
}

VELTRANE_TEST_GUI_MAIN(TestBrvIcons)
#include "tst_brvicons.moc"
