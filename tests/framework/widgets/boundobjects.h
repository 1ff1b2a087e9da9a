/*
 * Gives tests two objects to bind to. PropertyHolder leaves all access to moc, so its values go in
 * and out through the property system alone. CountingHolder has handwritten accessors, so a test
 * can count the writes that reach it and choose at construction whether an unchanged write is
 * announced as well.
 */
#pragma once

#include "gfilename.h"

#include <QObject>
#include <QSize>
#include <QString>

// An object with a property of each bound value type, once with a notify
// signal carrying the value and once without any.
class PropertyHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int intValue MEMBER m_intValue NOTIFY intValueChanged)
    Q_PROPERTY(int intPlain MEMBER m_intPlain)
    Q_PROPERTY(uint uintValue MEMBER m_uintValue NOTIFY uintValueChanged)
    Q_PROPERTY(uint uintPlain MEMBER m_uintPlain)
    Q_PROPERTY(bool boolValue MEMBER m_boolValue NOTIFY boolValueChanged)
    Q_PROPERTY(bool boolPlain MEMBER m_boolPlain)
    Q_PROPERTY(double doubleValue MEMBER m_doubleValue NOTIFY doubleValueChanged)
    Q_PROPERTY(double doublePlain MEMBER m_doublePlain)
    Q_PROPERTY(QString textValue MEMBER m_textValue NOTIFY textValueChanged)
    Q_PROPERTY(QString textPlain MEMBER m_textPlain)
    Q_PROPERTY(QSize sizeValue MEMBER m_sizeValue NOTIFY sizeValueChanged)
    Q_PROPERTY(QSize sizePlain MEMBER m_sizePlain)
    Q_PROPERTY(GFileName fileNameValue MEMBER m_fileNameValue NOTIFY fileNameValueChanged)
    Q_PROPERTY(GFileName fileNamePlain MEMBER m_fileNamePlain)

Q_SIGNALS:
    // The code moc writes for MEMBER properties emits these with the new value, and only when the
    // write changed the member: 5 written over 5 stays silent.
    void intValueChanged(int value);
    void uintValueChanged(uint value);
    void boolValueChanged(bool value);
    void doubleValueChanged(double value);
    void textValueChanged(const QString &value);
    void sizeValueChanged(const QSize &value);
    void fileNameValueChanged(const GFileName &value);

private:
    // There are no accessors, so tests reach these through setProperty() and property().
    int m_intValue = 0;
    int m_intPlain = 0;
    uint m_uintValue = 0;
    uint m_uintPlain = 0;
    bool m_boolValue = false;
    bool m_boolPlain = false;
    double m_doubleValue = 0;
    double m_doublePlain = 0;
    QString m_textValue;
    QString m_textPlain;
    QSize m_sizeValue;
    QSize m_sizePlain;
    GFileName m_fileNameValue;
    GFileName m_fileNamePlain;
};

// Text and path properties whose setters count their calls; an echoing
// holder notifies on every write, changed or not, as careless setters do.
class CountingHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(GFileName fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)

public:
    explicit CountingHolder(bool echo) : echo(echo) { }

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        // Counted before the comparison, so a write of the same text counts too.
        ++textWrites;
        // Compared before the assignment, which would make both sides equal. Writing "a" twice to
        // a fresh holder counts two writes and emits one signal, or two with echo.
        const bool changed = text != m_text;
        m_text = text;
        if (changed || echo)
            Q_EMIT textChanged(m_text);
    }

    GFileName fileName() const { return m_fileName; }
    void setFileName(const GFileName &fileName)
    {
        ++fileNameWrites;
        // What counts as a change here is decided by GFileName's own comparison.
        const bool changed = fileName != m_fileName;
        m_fileName = fileName;
        if (changed || echo)
            Q_EMIT fileNameChanged(m_fileName);
    }

    const bool echo;
    int textWrites = 0;
    int fileNameWrites = 0;

Q_SIGNALS:
    void textChanged(const QString &text);
    void fileNameChanged(const GFileName &fileName);

private:
    QString m_text;
    GFileName m_fileName;
};
