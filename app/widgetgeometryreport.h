#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Test-only, and built only with VELTRANE_TEST_HOOKS: when the variable
// VELTRANE_WIDGET_REPORT names a file (see testhooks.cpp), the program
// keeps that file telling
// where its windows, named widgets, labels, inputs, list rows and the
// vertices of the current polygon are on the screen, so that a test
// driving real X events knows where to click. The file is replaced whole
// and only when its content changes; a reader never sees half of it.
class WidgetGeometryReport : public QObject
{
    Q_OBJECT

public:
    static const char *variableName();

    WidgetGeometryReport(const QString &path, QObject *parent);

private:
    void write();

    QString m_path;
    QByteArray m_written;
    QTimer m_timer;
};
