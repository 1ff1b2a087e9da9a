#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers every modal widget from the event loop and records it: a message
// box as "title: text" with its informative text in details and its text
// format in formats, any other dialog by its title and the lines of its
// lists in listItems. The next queued button text is clicked; without one
// the dialog is rejected. Before it is answered, whileUp runs, to look at
// what the program left while it asks.
class ModalRecorder : public QObject
{
public:
    explicit ModalRecorder(QStringList buttons = {}, std::function<void()> whileUp = {})
        : m_buttons(std::move(buttons)), m_whileUp(std::move(whileUp))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &ModalRecorder::poll);
        m_timer.start();
    }

    QStringList seen;
    QStringList details;
    QList<Qt::TextFormat> formats;
    QStringList listItems;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A publish's progress asks nothing; it ends by itself.
        if (!modal || modal->property("answeredByTest").toBool()
            || qobject_cast<QProgressDialog *>(modal))
            return;
        modal->setProperty("answeredByTest", true);
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->windowTitle() + QStringLiteral(": ") + box->text();
            details << box->informativeText();
            formats << box->textFormat();
        } else {
            seen << modal->windowTitle();
            for (const QListWidget *list : modal->findChildren<QListWidget *>()) {
                for (int row = 0; row < list->count(); ++row)
                    listItems << list->item(row)->text();
            }
        }
        if (m_whileUp)
            m_whileUp();
        const QString wanted = m_buttons.isEmpty() ? QString() : m_buttons.takeFirst();
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
            if (!wanted.isEmpty() && button->text() == wanted) {
                button->click();
                return;
            }
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    }

    QStringList m_buttons;
    std::function<void()> m_whileUp;
    QTimer m_timer;
};
