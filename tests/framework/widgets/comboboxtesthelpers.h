#pragma once

#include "issuemessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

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
