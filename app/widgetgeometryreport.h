#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

// Test-only, and built only with VELTRANE_TEST_HOOKS: when the variable
// VELTRANE_WIDGET_REPORT names a file (see testhooks.cpp), the program
// keeps that file telling where its windows, named widgets, labels, inputs,
// list rows, menu entries and the vertices of the current polygon are on
// the screen, so that a test driving real X events knows where to click. The file is replaced whole
// and only when its content changes; a reader never sees half of it.
// One line each, fields split by tabs, positions in screen pixels:
//   window CLASS NAME TITLE X Y WIDTH HEIGHT ACTIVE MODAL
//   widget CLASS NAME X Y WIDTH HEIGHT TEXT
//   action TEXT X Y WIDTH HEIGHT ENABLED     an entry of a menu or menu bar
//   row VIEW TEXT X Y WIDTH HEIGHT           a visible row of an item view
//   shown BODY SHAPES                        the shape editor's body
//   polygon BODY SHOWN STORED                its current polygon's vertex counts
//   vertex INDEX X Y DOCUMENT_X DOCUMENT_Y
//   focus CLASS NAME
//   scheme light|dark                        the colour scheme the widgets show
//   end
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
