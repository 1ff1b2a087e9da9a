/*
 * Checks the tree of log channels and level boxes that the settings widget builds, and what its
 * boxes change in the log server. The channels are announced once before the first test, so that
 * each widget built later finds them. Each test makes its own widget, reaches the cells through
 * its item model and reads the masks back from the process-wide server. Masks therefore outlive a
 * widget, and a test that changes one has to put it back.
 */
#include "glogserver.h"
#include "glogsettingswidget.h"
#include "testmain.h"

#include <QStandardItemModel>

namespace {

const int pathRole = Qt::UserRole + 1;
const int levelRole = Qt::UserRole + 2;
// The 31 low bits set: what a channel without a mask of its own reports.
const int allLevels = 0x7fffffff;

// The log server learns a channel when it is first asked about it.
void useChannels(const QStringList &locations)
{
    for (const QString &location : locations)
        GLogServer::instance()->isEnabled(location.toUtf8().constData(), GLogServer::Debug);
}

// Compares the first column of the direct children and returns null when no name matches, so a
// nested call needs the inner child to exist.
QStandardItem *childNamed(QStandardItem *parent, const QString &name)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        if (parent->child(row, 0)->text() == name)
            return parent->child(row, 0);
    }
    return nullptr;
}

int childrenNamed(QStandardItem *parent, const QString &name)
{
    int count = 0;
    for (int row = 0; row < parent->rowCount(); ++row)
        count += parent->child(row, 0)->text() == name ? 1 : 0;
    return count;
}

} // namespace

class TestGLogSettingsWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void tree();
    void uncheckingALevelKeepsTheOthers_data();
    void uncheckingALevelKeepsTheOthers();
    void rootRowChangesNothing();

private:
    static QStandardItemModel *modelOf(GLogSettingsWidget &widget);
};

void TestGLogSettingsWidget::initTestCase()
{
    // The two Alpha signatures must share one group, the slashes give nested groups, "Lonely"
    // belongs to none, and each Beta function serves one row of uncheckingALevelKeepsTheOthers().
    useChannels({"void Alpha::first(int)", "void Alpha::second()", "plugins/png/reader", "Lonely",
                 "void Beta::one()", "void Beta::two()", "void Beta::three()"});
}

QStandardItemModel *TestGLogSettingsWidget::modelOf(GLogSettingsWidget &widget)
{
    return widget.findChild<QStandardItemModel *>();
}

void TestGLogSettingsWidget::tree()
{
    GLogSettingsWidget widget;
    QStandardItemModel *model = modelOf(widget);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->horizontalHeaderItem(1)->text(), QStringLiteral("DEBG"));
    QStandardItem *root = model->item(0, 0);
    QCOMPARE(root->text(), QStringLiteral("/"));

    QCOMPARE(childrenNamed(root, QStringLiteral("Alpha")), 1);
    QStandardItem *alpha = childNamed(root, QStringLiteral("Alpha"));
    QCOMPARE(alpha->rowCount(), 2);
    QStandardItem *first = childNamed(alpha, QStringLiteral("first"));
    QVERIFY(first);
    QCOMPARE(first->rowCount(), 0);
    // The level cells are siblings of the name cell, so the name gives the row and the column
    // picks the level.
    QCOMPARE(alpha->child(first->row(), 2)->data(pathRole).toString(),
             QStringLiteral("Alpha::first"));
    QCOMPARE(alpha->child(first->row(), 2)->data(levelRole).toInt(), int(GLogServer::Warning));
    QCOMPARE(alpha->child(first->row(), 3)->data(levelRole).toInt(), int(GLogServer::Function));
    QCOMPARE(root->child(alpha->row(), 1)->data(pathRole).toString(), QStringLiteral("Alpha"));
    QCOMPARE(root->child(alpha->row(), 1)->checkState(), Qt::Checked);

    QStandardItem *reader = childNamed(childNamed(childNamed(root, "plugins"), "png"), "reader");
    QVERIFY(reader);
    QCOMPARE(reader->parent()->child(reader->row(), 1)->data(pathRole).toString(),
             QStringLiteral("plugins/png/reader"));
    QStandardItem *lonely = childNamed(root, QStringLiteral("Lonely"));
    QVERIFY(lonely);
    QCOMPARE(lonely->rowCount(), 0);
}

void TestGLogSettingsWidget::uncheckingALevelKeepsTheOthers_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("bit");
    QTest::newRow("DEBG") << "one" << 1 << 1;
    QTest::newRow("WARN") << "two" << 2 << 2;
    // The bit does not follow from the column number: the box in column 3 stands for bit 16.
    QTest::newRow("FUNC") << "three" << 3 << 16;
}

// Each row a channel without a mask of its own.
void TestGLogSettingsWidget::uncheckingALevelKeepsTheOthers()
{
    QFETCH(QString, function);
    QFETCH(int, column);
    QFETCH(int, bit);
    const QString channel = QStringLiteral("Beta::") + function;
    GLogServer *log = GLogServer::instance();
    // The precondition of the row: with a mask already set on this channel, the values expected
    // below would be wrong.
    QCOMPARE(log->channelLevel(channel), allLevels);
    GLogSettingsWidget widget;
    QStandardItem *beta = childNamed(modelOf(widget)->item(0, 0), QStringLiteral("Beta"));
    QStandardItem *level = beta->child(childNamed(beta, function)->row(), column);
    QCOMPARE(level->checkState(), Qt::Checked);

    level->setCheckState(Qt::Unchecked);
    // Just the bit of this box goes: for "FUNC", 0x7fffffff & ~16 leaves 0x7fffffef.
    QCOMPARE(log->channelLevel(channel), allLevels & ~bit);
    QVERIFY(!log->isEnabled(channel.toUtf8().constData(), bit));
    // The group keeps its full mask, so unchecking a function does not spread upwards.
    QCOMPARE(log->channelLevel(QStringLiteral("Beta")), allLevels);

    level->setCheckState(Qt::Checked);
    QCOMPARE(log->channelLevel(channel), allLevels);
}

void TestGLogSettingsWidget::rootRowChangesNothing()
{
    GLogSettingsWidget widget;
    GLogServer *log = GLogServer::instance();
    QStringList channels = log->knownChannels();
    // Added so that the root's own path is compared too, whether or not the server lists it.
    channels.append(QStringLiteral("/"));
    QList<int> before;
    for (const QString &channel : channels)
        before.append(log->channelLevel(channel));
    // Columns 1 to 3 hold the level boxes; column 0 is the name.
    for (int column = 1; column < 4; ++column)
        modelOf(widget)->item(0, column)->setCheckState(Qt::Unchecked);
    QList<int> after;
    for (const QString &channel : channels)
        after.append(log->channelLevel(channel));
    QCOMPARE(after, before);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGLogSettingsWidget)
#include "tst_glogsettingswidget.moc"
