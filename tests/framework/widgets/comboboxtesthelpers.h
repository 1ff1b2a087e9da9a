#pragma once

#include "gvalidationstate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QtTest>

// The messages of an issue list, in order, for comparing in tests.
inline QStringList issueMessages(const GValidationStateList &issues)
{
    QStringList messages;
    for (const GValidationState &issue : issues)
        messages.append(issue.message());
    return messages;
}

// Replaces the text of an editable box key by key, as a user does; an empty
// text is one Backspace over the selected text.
inline void typeInto(QComboBox *box, const QString &text)
{
    box->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    else
        QTest::keyClicks(box->lineEdit(), text);
}
