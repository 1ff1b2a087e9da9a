#pragma once

#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "fixturecircle.h"
#include "gmainwindow.h"

#include <QFile>
#include <QSplitter>
#include <QStringList>

// A document window over a real document: reading succeeds for files that
// exist, writing writes a marker or fails as the test asks.
class TestWindow : public GMainWindow
{
    Q_OBJECT

public:
    enum class WriteFailure { None, ReturnsFalse, Throws };

    Q_INVOKABLE TestWindow()
    {
        auto *splitter = new QSplitter;
        splitter->setObjectName(QStringLiteral("mainWindowSplitter"));
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        setCentralWidgetFramed(splitter, 1);
    }

    // A pushed "add fixture" makes the document modified.
    void makeModified()
    {
        auto *element = new Element(&m_model);
        m_model.appendRow(element);
        element->addFixture(new FixtureCircle(element));
    }

    bool openDocumentFile(const QString &path) override { return QFile::exists(path); }

    bool writeDocumentFile(const QString &path) override
    {
        writes << path;
        if (writeFailure == WriteFailure::ReturnsFalse)
            return false;
        if (writeFailure == WriteFailure::Throws)
            throw Error(failureReason, QString(), 0);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("vwb") != 3)
            return false;
        m_model.setModified(false);
        return true;
    }

    bool isModified() const override { return m_model.isModified(); }
    QSplitter *splitter() const { return findChild<QSplitter *>(); }

    static inline WriteFailure writeFailure = WriteFailure::None;
    static inline QString failureReason = QStringLiteral("disk <full>");
    QStringList writes;

protected:
    void saveAdditionalSettings(GSettings &) override { }
    void restoreAdditionalSettings(GSettings &) override { }

private:
    ElementListModel m_model;
};

// A second registered window class.
class OtherWindow : public TestWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE OtherWindow() = default;
};

// A window of a class no type names, so it takes no file; it keeps the
// window list from running empty, which would end the test's application.
class KeeperWindow : public TestWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE KeeperWindow() = default;
};
