#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Answers the next modal dialog of the given class from the event loop, once
// it is up, so a test can reply to a dialog that runs its own loop. Keeps
// polling until such a dialog appears.
template<typename Dialog>
void answerNextModal(const std::function<void(Dialog *)> &answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            answer(dialog);
            return;
        }
        answerNextModal<Dialog>(answer);
    });
}
