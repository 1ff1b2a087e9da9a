#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop for the given schemes while it lives: every URL
// handed to the desktop's opener is recorded as text, none is opened.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(const QStringList &schemes);
    ~UrlRecorder() override;

    QStringList opened;

public Q_SLOTS:
    void record(const QUrl &url);

private:
    QStringList schemes;
};
