#pragma once

#include "element.h"
#include "elementlistmodel.h"
#include "mainwindow.h"
#include "projectfilereader.h"
#include "shapeeditor.h"
#include "windowdriver.h"
#include "windowtestsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUndoStack>

#include <memory>

// A publish from the window with an unsaved edit, in a folder of its own:
// the sprite, the project many.vwb and an old output, out/many.json, which
// a publish that fails must leave whole. The window types 12 into the
// anchor's x of the body it shows; after the publish, whatever its end, the
// edit must still be there, unsaved, and saving must keep it.
class EditedPublish
{
public:
    static QByteArray oldOutput() { return QByteArrayLiteral("old output"); }

    // Makes the folder anew; false when a file of it cannot be written.
    static bool prepareFolder(const QString &folder, const QString &sprite,
                              const QByteArray &project)
    {
        QDir(folder).removeRecursively();
        QFile projectFile(folder + QStringLiteral("/many.vwb"));
        QFile old(folder + QStringLiteral("/out/many.json"));
        return QDir().mkpath(folder + QStringLiteral("/out"))
            && QFile::copy(sprite, folder + QStringLiteral("/sprite.png"))
            && projectFile.open(QIODevice::WriteOnly)
            && projectFile.write(project) == project.size() && old.open(QIODevice::WriteOnly)
            && old.write(oldOutput()) == oldOutput().size();
    }

    explicit EditedPublish(const QString &folder)
        : projectPath(folder + QStringLiteral("/many.vwb")),
          target(folder + QStringLiteral("/out/many.json"))
    {
    }

    // Opens the project and types the edit; false when either fails.
    bool openAndEdit()
    {
        if (!showOpened(window.get(), projectPath) || !window->shapeEditor()->element())
            return false;
        m_body = window->shapeEditor()->element();
        m_bodyName = m_body->name();
        Driver::typeInto(window->findChild<QWidget *>(QStringLiteral("anchorAbsX")),
                         QStringLiteral("12"));
        m_undoSteps = window->model()->undoStack()->count();
        return m_body->exporterAnchorPointAbs().x() == 12.0 && window->isModified();
    }

    // The edit kept and unsaved, then saved: in the file, the edited body
    // alone holds it.
    void checkEditKeptAndSaved() const
    {
        QVERIFY(window->isModified());
        QCOMPARE(window->model()->undoStack()->count(), m_undoSteps);
        QCOMPARE(m_body->exporterAnchorPointAbs().x(), 12.0);
        window->findChild<QAction *>(QStringLiteral("File.Save"))->trigger();
        QVERIFY(!window->isModified());
        const std::unique_ptr<ElementListModel> saved(ProjectFileReader().open(projectPath));
        QVERIFY(saved);
        QCOMPARE(saved->rowCount(), window->model()->rowCount());
        QStringList edited;
        for (int row = 0; row < saved->rowCount(); ++row) {
            if (saved->element(row)->exporterAnchorPointAbs().x() == 12.0)
                edited << saved->element(row)->name();
        }
        QCOMPARE(edited, QStringList {m_bodyName});
    }

    const QString projectPath;
    const QString target;
    const std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();

private:
    Element *m_body = nullptr;
    QString m_bodyName;
    int m_undoSteps = 0;
};
