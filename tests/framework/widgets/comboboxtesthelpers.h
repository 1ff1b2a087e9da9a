#pragma once

#include "issuemessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// What a box that may not be empty reports for an empty text.
inline const QString emptyMessage = QStringLiteral("Value must not be empty");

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
