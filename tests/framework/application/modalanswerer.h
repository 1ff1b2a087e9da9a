#pragma once

#include <QApplication>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers modal widgets from a zero-delay timer, one handler per widget in
// the order they appear; a widget is answered once.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QList<Answer> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start();
    }

    int answered() const { return m_answered; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->property("answeredByTest").toBool() || m_answers.isEmpty())
            return;
        modal->setProperty("answeredByTest", true);
        ++m_answered;
        m_answers.takeFirst()(modal);
    }

    QList<Answer> m_answers;
    QTimer m_timer;
    int m_answered = 0;
};
