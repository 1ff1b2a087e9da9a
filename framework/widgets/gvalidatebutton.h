#pragma once

#include <QObject>
#include <QString>

// An action that a validation issue offers beside its message, such as
// "Ignore always". The button belongs to the issue that lists it and is built
// without a parent; the issue releases it with deleteLater.
class GValidateButton : public QObject
{
    Q_OBJECT

public:
    explicit GValidateButton(const QString &text);

    QString text() const { return m_text; }

public Q_SLOTS:
    // Runs exec from the event loop, after the click that asked for it has
    // been handled, so the action may rebuild or close the popup that holds
    // the clicked push button.
    void triggerExecution();

Q_SIGNALS:
    // The widget that showed the issue should validate again.
    void revalidate();

private Q_SLOTS:
    virtual void exec() = 0;

private:
    QString m_text;
};
