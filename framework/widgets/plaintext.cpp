#include "plaintext.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    setInformativeTextFormat(box, Qt::PlainText);
}

void setInformativeTextFormat(QMessageBox &box, Qt::TextFormat format)
{
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(format);
}

QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString plainActionText(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}
