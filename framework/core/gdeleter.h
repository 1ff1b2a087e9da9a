#pragma once

#include <QList>
#include <QObject>

class GDeleteLater;

// The process-wide queue of deferred deletion, living on the GUI thread. One
// zero-delay single shot serves every object handed in until the next run;
// objects handed in during a run wait for the following one.
class GDeleter : public QObject
{
    Q_OBJECT

public:
    static GDeleter *instance();

    // Duplicates are allowed; the object is deleted once.
    void scheduleDeletion(GDeleteLater *object);
    // Removes every occurrence of the object from both lists.
    void unschedule(GDeleteLater *object);

public Q_SLOTS:
    // Deletes the objects handed in before the run, oldest first.
    void runDeletion();

private:
    GDeleter();
    ~GDeleter() override;

    QList<GDeleteLater *> m_pending;
    QList<GDeleteLater *> m_running;
};
