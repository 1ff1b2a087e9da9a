#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop for the given schemes while it lives: every
// address handed to the desktop's opener is recorded, none is opened.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(const QStringList &schemes = {});
    ~UrlRecorder() override;

    QList<QUrl> urls;

    // The recorded addresses as text.
    QStringList opened() const;

public Q_SLOTS:
    void record(const QUrl &url);

private:
    QStringList m_schemes;
};
