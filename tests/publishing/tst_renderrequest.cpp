/*
 * Checks that a render request and the variant tree inside it survive the trip through bytes, and
 * that damaged bytes are refused. The helpers build trees, encode and decode them, and compare
 * them by type and by bits. Some tests use the tree codec alone, others go through RenderRequest
 * and a QBuffer, where the list of bodies travels in counted parts. Several tests put bytes
 * together by hand, so a change to a tag, a count or the order of the fields must be made here
 * too. Point lists are the one asymmetry: they go in as PointList and come out as lists of maps.
 */
#include "pointlist.h"
#include "renderrequest.h"
#include "testmain.h"
#include "varianttreecodec.h"

#include <QBuffer>
#include <QDateTime>
#include <QStringList>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Equal values of equal types all the way down: QVariant's own comparison
// takes 1 and 1.0 for one value, a template does not.
bool sameTree(const QVariant &a, const QVariant &b)
{
    // The null flag is compared apart from the type because a null and an empty QString are equal
    // to ==, yet the codec has to keep them apart.
    if (a.userType() != b.userType() || a.isNull() != b.isNull())
        return false;
    if (a.userType() == QMetaType::QVariantMap) {
        const QVariantMap first = a.toMap();
        const QVariantMap second = b.toMap();
        // With the keys known to be equal, second.value() below cannot fall back to an invalid
        // variant for a key that is missing.
        if (first.keys() != second.keys())
            return false;
        for (auto entry = first.constBegin(); entry != first.constEnd(); ++entry) {
            if (!sameTree(entry.value(), second.value(entry.key())))
                return false;
        }
        return true;
    }
    if (a.userType() == QMetaType::QVariantList) {
        const QVariantList first = a.toList();
        const QVariantList second = b.toList();
        if (first.size() != second.size())
            return false;
        for (int i = 0; i < first.size(); ++i) {
            if (!sameTree(first.at(i), second.at(i)))
                return false;
        }
        return true;
    }
    if (a.userType() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Comparing bits tells -0.0 from 0.0, which == takes for equal, and lets a NaN match the
        // same NaN, which == never does.
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    }
    // Both sides have the same type here, so QVariant's comparison has no number to convert.
    // Texts, integers, floats, string lists, dates and hashes end up here.
    return a == b;
}

// A refused decode is told as the int -1, which the tests compare against. A tree that is itself
// the int -1 could not be told from a failure, so no row may use it.
QVariant decoded(const QByteArray &bytes)
{
    QVariant tree;
    return VariantTreeCodec::decode(bytes.constData(), bytes.size(), &tree) ? tree
                                                                            : QVariant(-1);
}

QByteArray encoded(const QVariant &tree)
{
    QByteArray bytes;
    VariantTreeCodec::encode(tree, &bytes);
    return bytes;
}

QVariantMap point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// Enough bodies for the list to be written in parts.
QVariantMap manyBodies(int count)
{
    QVariantList bodies;
    for (int i = 0; i < count; ++i)
        bodies << QVariantMap {
            {QStringLiteral("name"), QStringLiteral("body%1").arg(i)},
            {QStringLiteral("hull"), QVariantList {point(i, -i), point(i, 0.5), point(i, -i)}}};
    QVariantList numbers;
    for (int i = 0; i < 20; ++i)
        numbers << i;
    return {{QStringLiteral("bodies"), bodies}, {QStringLiteral("numbers"), numbers}};
}

using Points = QVector<QPointF>;

// The variant holds the PointList type itself, not a list of maps, so the codec meets its compact
// form. Compare what comes back with pointMaps(), as sameTree() finds the types of the two
// different.
QVariant pointList(const Points &points)
{
    return QVariant::fromValue(PointList(points));
}

// The list of maps a template sees for the points.
QVariantList pointMaps(const Points &points)
{
    QVariantList maps;
    for (const QPointF &corner : points)
        maps << point(corner.x(), corner.y());
    return maps;
}

// Enough bodies for the list to be written in parts; each body's corner is
// twice in its hull and once in its piece.
QVariantMap manyBodiesOfPoints(int count)
{
    // For i = 3 the hull is (3, -3), (3, 0.5), (3, -3) and the one piece is (0.5, 3), (3, -3).
    // equalPointsOfABodyShareOneMap() relies on these positions.
    QVariantList bodies;
    for (int i = 0; i < count; ++i) {
        const QPointF corner(i, -i);
        bodies << QVariantMap {
            {QStringLiteral("hull"), pointList({corner, QPointF(i, 0.5), corner})},
            {QStringLiteral("polygons"), QVariantList {pointList({QPointF(0.5, i), corner})}}};
    }
    return {{QStringLiteral("bodies"), bodies}};
}

// The bytes of a count or of a coordinate, little-endian.
template <typename Number>
QByteArray littleEndian(Number number)
{
    // The type of the number sets the width: a quint32 of 1 gives the four bytes 01 00 00 00, a
    // double gives eight. Converting first keeps the bytes the same on a big-endian machine.
    const Number little = qToLittleEndian(number);
    return QByteArray(reinterpret_cast<const char *>(&little), sizeof(little));
}

} // namespace

class TestRenderRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeComesBackAsItWas_data();
    void treeComesBackAsItWas();
    void partsMustHoldWhatTheirListCounts_data();
    void partsMustHoldWhatTheirListCounts();
    void pointListsComeBackAsPointMaps_data();
    void pointListsComeBackAsPointMaps();
    void equalPointsOfABodyShareOneMap();
    void pointCountsMustMatchTheirBytes_data();
    void pointCountsMustMatchTheirBytes();
    void requestComesBackWhole();
    void requestGoesOutInBoundedPieces_data();
    void requestGoesOutInBoundedPieces();
    void cutOrLongerBytesAreNoRequest();
    void referencesPastWhatWasReadAreRefused();
};

void TestRenderRequest::treeComesBackAsItWas_data()
{
    QTest::addColumn<QVariant>("tree");
    QTest::newRow("nothing") << QVariant();
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("int") << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("unsigned") << QVariant(std::numeric_limits<uint>::max());
    QTest::newRow("long long") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("unsigned long long") << QVariant(std::numeric_limits<qulonglong>::max());
    // This value differs from 0.3 in its last bit, so a codec that rounded through a shorter text
    // would fail here.
    QTest::newRow("double") << QVariant(0.30000000000000004);
    QTest::newRow("negative zero") << QVariant(-0.0);
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    // A float has to come back as a float: widened to a double it would fail the type check of
    // sameTree().
    QTest::newRow("float") << QVariant(0.3f);
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    // The last character is half of a surrogate pair without its other half. It has no valid UTF-8
    // form, so a codec that went through UTF-8 would lose it.
    QTest::newRow("text beyond the basic plane")
        << QVariant(QStringLiteral("b\u00e4r \U0001F43B") + QChar(0xd800));
    QTest::newRow("empty map") << QVariant(QVariantMap());
    QTest::newRow("empty list") << QVariant(QVariantList());
    QTest::newRow("other types") << QVariant(QVariantList {
        QStringList {QStringLiteral("a"), QStringLiteral("b")},
        QDateTime(QDate(2024, 2, 29), QTime(23, 59), Qt::UTC), QVariantHash {{QStringLiteral("k"), 1}}});
    const QVariantMap corner = point(1.5, -2);
    // "name" and "x" are each a key in one place and a text in another, and "name" is a key at
    // several depths. A reference to an earlier text must therefore find the right one whichever
    // way it was first met.
    QTest::newRow("nested, keys and texts repeated") << QVariant(QVariantMap {
        {QStringLiteral("name"), QStringLiteral("x")},
        {QStringLiteral("bodies"),
         QVariantList {
             QVariantMap {{QStringLiteral("name"), QStringLiteral("y")},
                          {QStringLiteral("hull"), QVariantList {corner, point(3, 4), corner}}},
             QVariantMap {{QStringLiteral("x"), QStringLiteral("name")}}}}});
    // The count is odd, so parts of any even size leave a last part that is shorter than the
    // others.
    QTest::newRow("a long list of bodies") << QVariant(manyBodies(301));
}

void TestRenderRequest::treeComesBackAsItWas()
{
    QFETCH(QVariant, tree);
    const QVariant back = decoded(encoded(tree));
    QVERIFY2(sameTree(back, tree), qPrintable(back.toString()));
}

// After the data but its bodies: the count of bodies and of a part's
// bodies, each part's count of bytes and its list of bodies, and the end.
void TestRenderRequest::partsMustHoldWhatTheirListCounts_data()
{
    QTest::addColumn<QByteArray>("parts");
    QTest::addColumn<bool>("whole");
    const auto count = [](quint32 n) { return littleEndian(n); };
    const QByteArray trueValue = QByteArray::fromHex("02");
    // A part is its count of bytes followed by a list: the tag, a count of four bytes and one byte
    // for each true. part(2, 2) makes a list of 1 + 4 + 2 = 7 bytes and puts a count of 7 before
    // it.
    const auto part = [&count, &trueValue](quint32 items, int trues) {
        const QByteArray list = QByteArray::fromHex("0d") + count(items) + trueValue.repeated(trues);
        return count(quint32(list.size())) + list;
    };
    // The end is a zero where the next part's count of bytes would stand.
    const QByteArray end = count(0);
    QTest::newRow("no bodies") << count(0) + count(1) + end << true;
    QTest::newRow("one part of two bodies") << count(2) + count(2) + part(2, 2) + end << true;
    QTest::newRow("two parts of one body")
        << count(2) + count(1) + part(1, 1) + part(1, 1) + end << true;
    QTest::newRow("a last part holding fewer") << count(3) + count(2) + part(2, 2) + part(1, 1) + end
                                               << true;
    // The parts hold three bodies together, as the list says, but the first has one where it must
    // hold two. Only the last part may be shorter.
    QTest::newRow("a part with fewer bodies than it must hold")
        << count(3) + count(2) + part(1, 1) + part(2, 2) + end << false;
    QTest::newRow("a part with more bodies than the list")
        << count(1) + count(1) + part(2, 2) + end << false;
    // The list of one body takes 1 + 4 + 1 = 6 bytes, but the part claims 7, so one byte inside
    // the part is left unread.
    QTest::newRow("a part with bytes left over")
        << count(1) + count(1) + count(7) + QByteArray::fromHex("0d") + count(1) + trueValue
               + trueValue + end
        << false;
    // The part claims 9 bytes and 6 follow, so the reader has to notice that the device runs out.
    QTest::newRow("a part past the end")
        << count(1) + count(1) + count(9) + QByteArray::fromHex("0d") + count(1) + trueValue
        << false;
    QTest::newRow("no end after the parts") << count(1) + count(1) + part(1, 1) << false;
    // The second part's count of bytes stands where the zero of the end is due, as the one body of
    // the list has been read by then.
    QTest::newRow("more after the parts") << count(1) + count(1) + part(1, 1) + part(1, 1) << false;
    QTest::newRow("no bodies in a part") << count(1) + count(0) + part(1, 1) + end << false;
}

void TestRenderRequest::partsMustHoldWhatTheirListCounts()
{
    QFETCH(QByteArray, parts);
    QFETCH(bool, whole);
    RenderRequest request;
    request.templateFileName = QStringLiteral("t.txt");
    // The request without bodies ends with the counts of none, of one a
    // part, and the end.
    const QByteArray empty = request.encoded();
    // The 12 bytes cut off are those three counts of four bytes each. What stays is the header and
    // the rest of the data, and the row's bytes take the place of the counts. A new field after
    // the bodies would break this arithmetic.
    QByteArray bytes = empty.left(empty.size() - 12) + parts;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    RenderRequest back;
    QCOMPARE(RenderRequest::decode(&device, &back), whole);
    if (whole) {
        QVariantList bodies;
        // A row starts with the count of bodies in the list, and each body in these rows is a
        // plain true.
        for (quint32 i = 0; i < qFromLittleEndian<quint32>(parts.constData()); ++i)
            bodies << true;
        QCOMPARE(back.data.value(QStringLiteral("bodies")).toList(), bodies);
    }
}

void TestRenderRequest::pointListsComeBackAsPointMaps_data()
{
    QTest::addColumn<Points>("points");
    const double largest = std::numeric_limits<double>::max();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << Points();
    QTest::newRow("one point") << Points {QPointF(1.5, -2)};
    QTest::newRow("repeated points")
        << Points {QPointF(1, 2), QPointF(3, 4), QPointF(1, 2), QPointF(1, 2)};
    // The four points are equal to == but differ in their sign bits. Sharing one map among points
    // found equal that way would lose the signs.
    QTest::newRow("zero and negative zero")
        << Points {QPointF(0.0, 0.0), QPointF(-0.0, 0.0), QPointF(0.0, -0.0), QPointF(-0.0, -0.0)};
    QTest::newRow("large and tiny magnitudes")
        << Points {QPointF(largest, -largest), QPointF(tiniest, -tiniest),
                   QPointF(std::numeric_limits<double>::min(), 1e300), QPointF(0.1, 1e-300)};
    QTest::newRow("not finite")
        << Points {QPointF(infinity, -infinity),
                   QPointF(std::numeric_limits<double>::quiet_NaN(), 0)};
    Points many;
    // As 7 divides 700, the point depends on i % 700 alone: 5000 entries hold 700 different
    // points, each seven or eight times.
    for (int i = 0; i < 5000; ++i)
        many << QPointF((i % 700) * 0.25, i % 7 - 3.5);
    QTest::newRow("many points, each several times") << many;
}

// A template sees the maps it would see had the tree held them.
void TestRenderRequest::pointListsComeBackAsPointMaps()
{
    QFETCH(Points, points);
    // The 1.5 after the second list shows that reading goes on at the right byte once a point list
    // ends.
    const QVariantMap tree {{QStringLiteral("hull"), pointList(points)},
                            {QStringLiteral("polygons"), QVariantList {pointList(points), 1.5}}};
    const QVariantMap expected {
        {QStringLiteral("hull"), pointMaps(points)},
        {QStringLiteral("polygons"), QVariantList {pointMaps(points), 1.5}}};
    const QVariant back = decoded(encoded(tree));
    QVERIFY(sameTree(back, expected));
}

void TestRenderRequest::equalPointsOfABodyShareOneMap()
{
    const QVariantList bodies = decoded(encoded(manyBodiesOfPoints(300)))
                                    .toMap()
                                    .value(QStringLiteral("bodies"))
                                    .toList();
    QCOMPARE(bodies.size(), 300);
    for (const QVariant &body : bodies) {
        const QVariantList hull = body.toMap().value(QStringLiteral("hull")).toList();
        const QVariantList piece
            = body.toMap().value(QStringLiteral("polygons")).toList().at(0).toList();
        // isSharedWith() asks whether two maps hold the same data block, not whether they are
        // equal. toMap() hands out an implicitly shared copy, so the block decoded for the corner
        // can still be recognised, within the hull and across to the piece.
        QVERIFY(hull.at(0).toMap().isSharedWith(hull.at(2).toMap()));
        QVERIFY(hull.at(0).toMap().isSharedWith(piece.at(1).toMap()));
        // The middle point differs from the corner for every i. The check also rules out that the
        // maps are shared merely because they are all empty.
        QVERIFY(!hull.at(0).toMap().isSharedWith(hull.at(1).toMap()));
    }
}

// A list of points: its tag, the count of points and their coordinates.
void TestRenderRequest::pointCountsMustMatchTheirBytes_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("whole");
    // A point takes 16 bytes, two doubles, so the 15 bytes of the cut row lack the last byte of y.
    const QByteArray corner = littleEndian(1.5) + littleEndian(-2.0);
    QTest::newRow("no points") << littleEndian<quint32>(0) << true;
    QTest::newRow("two points") << littleEndian<quint32>(2) + corner + corner << true;
    QTest::newRow("a coordinate cut") << littleEndian<quint32>(1) + corner.left(15) << false;
    QTest::newRow("a point missing") << littleEndian<quint32>(2) + corner << false;
    QTest::newRow("bytes left over") << littleEndian<quint32>(1) + corner + '\0' << false;
    // 4294967295 points of 16 bytes need 68719476720 bytes, more than 32 bits can hold. The count
    // must be checked against the bytes present without the product wrapping, and before room is
    // made for the points.
    QTest::newRow("the largest count")
        << littleEndian(std::numeric_limits<quint32>::max()) + corner << false;
    QTest::newRow("the count cut") << littleEndian<quint32>(1).left(3) << false;
}

void TestRenderRequest::pointCountsMustMatchTheirBytes()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, whole);
    const QByteArray pointsTag = QByteArray::fromHex("10");
    const QVariant back = decoded(pointsTag + list);
    QCOMPARE(back != QVariant(-1), whole);
    if (whole) {
        // The rows that are whole repeat one corner, so the count at the front is enough to build
        // the list expected.
        const Points points(int(qFromLittleEndian<quint32>(list.constData())), QPointF(1.5, -2));
        QVERIFY(sameTree(back, pointMaps(points)));
    }
}

void TestRenderRequest::requestComesBackWhole()
{
    RenderRequest request;
    request.target = QStringLiteral("/out/bodies.json");
    request.templateFolder = QStringLiteral("/exporters/mine");
    request.templateFileName = QStringLiteral("t.json");
    // The four numbers of the request all differ, so two fields read in the wrong order would
    // show.
    request.characters = 268435456;
    request.templateLoads = 100000;
    request.rangeTurns = 10000000;
    request.textToFile = true;
    request.dataBytes = 4096;
    request.data = QVariantMap {{QStringLiteral("bodies"), QVariantList {point(5, 6)}}};
    // QBuffer works on this array in place and does not copy it, so the array has to outlive the
    // device.
    QByteArray bytes = request.encoded();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    RenderRequest back;
    QVERIFY(RenderRequest::decode(&device, &back));
    QCOMPARE(back.target, request.target);
    QCOMPARE(back.templateFolder, request.templateFolder);
    QCOMPARE(back.templateFileName, request.templateFileName);
    QCOMPARE(back.characters, request.characters);
    QCOMPARE(back.templateLoads, request.templateLoads);
    QCOMPARE(back.rangeTurns, request.rangeTurns);
    QCOMPARE(back.textToFile, request.textToFile);
    QCOMPARE(back.dataBytes, request.dataBytes);
    QVERIFY(sameTree(back.data, request.data));
}

void TestRenderRequest::requestGoesOutInBoundedPieces_data()
{
    QTest::addColumn<QVariantMap>("data");
    QVariantList bodies;
    // The coordinates alone take 4000 * 200 * 16 = 12800000 bytes, 3200 in each body.
    for (int i = 0; i < 4000; ++i)
        bodies << QVariantMap {{QStringLiteral("hull"), pointList(Points(200, QPointF(i, 1)))}};
    QTest::newRow("a long list of bodies, cut into parts")
        << QVariantMap {{QStringLiteral("bodies"), bodies}};
    QVariantList numbers;
    for (int i = 0; i < 300000; ++i)
        numbers << i;
    QTest::newRow("a long list inside a body, written as it goes")
        << QVariantMap {{QStringLiteral("bodies"),
                         QVariantList {QVariantMap {{QStringLiteral("numbers"), numbers}}}}};
}

// The program writes the request to the worker as it is encoded: no piece
// holds much more than the codec's piece, and together they are the request.
void TestRenderRequest::requestGoesOutInBoundedPieces()
{
    QFETCH(QVariantMap, data);
    RenderRequest request;
    request.templateFileName = QStringLiteral("t.txt");
    request.data = data;
    QByteArray joined;
    int largest = 0;
    request.encode([&](const QByteArray &piece) {
        joined += piece;
        largest = std::max(largest, piece.size());
    });
    // A piece goes on once it holds the codec's piece, after the value
    // that filled it.
    const int slack = 64;
    QVERIFY2(largest <= VariantTreeCodec::pieceBytes + slack, qPrintable(QString::number(largest)));
    // Without this the bound on the largest piece could hold for a request small enough to fit
    // into one piece.
    QVERIFY2(joined.size() > 4 * VariantTreeCodec::pieceBytes,
             qPrintable(QString::number(joined.size())));
    QCOMPARE(joined, request.encoded());
    QBuffer device(&joined);
    device.open(QIODevice::ReadOnly);
    RenderRequest back;
    QVERIFY(RenderRequest::decode(&device, &back));
    // The data holds PointList values that come back as maps, so it is compared with its own trip
    // through the codec and not with the tree that went in. This also sets the bodies read in
    // parts against the same bodies read as one tree.
    QVERIFY(sameTree(back.data, decoded(encoded(data))));
}

// The worker must answer "no whole request" to whatever reaches it, never
// read past what it was given.
void TestRenderRequest::cutOrLongerBytesAreNoRequest()
{
    RenderRequest request;
    request.templateFileName = QStringLiteral("t.txt");
    request.data = QVariantMap {
        {QStringLiteral("bodies"), QVariantList {point(1, 2), QStringLiteral("\u00e4"), 3.5f}}};
    request.data.insert(QStringLiteral("many"), manyBodies(16).value(QStringLiteral("bodies")));
    request.data.insert(QStringLiteral("points"),
                        manyBodiesOfPoints(16).value(QStringLiteral("bodies")));
    const QByteArray whole = request.encoded();
    // Every length short of the whole is tried, from no bytes at all, so the cuts fall inside
    // tags, counts, texts and coordinates as well as between them. A failure names the length.
    for (int size = 0; size < whole.size(); ++size) {
        QByteArray cut = whole.left(size);
        QBuffer device(&cut);
        device.open(QIODevice::ReadOnly);
        RenderRequest back;
        QVERIFY2(!RenderRequest::decode(&device, &back), qPrintable(QString::number(size)));
    }
    const QByteArray data = encoded(request.data);
    QVERIFY(decoded(data).isValid());
    // One byte more than the tree needs is refused: decoding must use up what it is given.
    QCOMPARE(decoded(data + '\0'), QVariant(-1));
}

// The reference has the index 0, and no text has been read when it is met, so even the smallest
// index is out of range.
void TestRenderRequest::referencesPastWhatWasReadAreRefused()
{
    // A list of one value: a text said to be read before.
    QCOMPARE(decoded(QByteArray::fromHex("0d010000000b00000000")), QVariant(-1));
}

VELTRANE_TEST_GUILESS_MAIN(TestRenderRequest)
#include "tst_renderrequest.moc"
