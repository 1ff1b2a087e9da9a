/*
 * Sets a message box up by kind and runs it. The constructor chooses the icon, plain text and the
 * buttons; the static helpers for each kind go through showMessage, which builds the box on the
 * stack, fills it and blocks in exec(). setMessage reads the text format at the moment it is
 * called, so a caller wanting rich text sets the format first.
 */
#include "gmessagebox.h"

#include "brvicons.h"
#include "gsvgpixmap.h"
#include "outsidetext.h"
#include "plaintext.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

QString kindIconPath(GMessageBox::Kind kind)
{
    switch (kind) {
    case GMessageBox::Critical:
        return iconMessageboxCritical;
    case GMessageBox::Warning:
        return iconMessageboxWarning;
    case GMessageBox::Information:
        return iconMessageboxInfo;
    case GMessageBox::Question:
        return iconMessageboxQuestion;
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

} // namespace

GMessageBox::GMessageBox(Kind kind) : QMessageBox(QApplication::activeWindow())
{
    initBrvIcons();
    // Messages carry names from files and the network: text unless a
    // caller asks for rich text.
    setTextFormat(Qt::PlainText);
    setIconPixmap(GSvgPixmap(kindIconPath(kind)));
    if (kind == Question)
        setButtons(QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    else
        setButtons(QMessageBox::Ok, QMessageBox::Ok);
}

void GMessageBox::setMessage(const QString &text, const QString &informativeText)
{
    // A caller that asks for rich text writes it itself.
    const bool plain = textFormat() == Qt::PlainText;
    // Only Qt::PlainText goes through OutsideText::shown; with any other format, Qt::AutoText
    // included, the text is passed on unchanged.
    setText(plain ? OutsideText::shown(text, OutsideText::message) : text);
    setInformativeText(
        (plain ? OutsideText::shown(informativeText, OutsideText::message) : informativeText)
        + QLatin1Char('\n'));
    setInformativeTextFormat(*this, textFormat());
}

void GMessageBox::setButtons(QMessageBox::StandardButtons buttons,
                             QMessageBox::StandardButton defaultButton)
{
    // The buttons come first: QMessageBox ignores a default button that is not yet among its
    // buttons.
    setStandardButtons(buttons);
    setDefaultButton(defaultButton);
}

QMessageBox::ButtonRole GMessageBox::clickedButtonRole() const
{
    return buttonRole(clickedButton());
}

int GMessageBox::showMessage(Kind kind, const QString &text, const QString &informativeText)
{
    GMessageBox box(kind);
    box.setMessage(text, informativeText);
    // Escape on a question answers No, because QMessageBox takes the single button with the no
    // role as its escape button when none has the reject role.
    return box.exec();
}

int GMessageBox::critical(const QString &text, const QString &informativeText)
{
    return showMessage(Critical, text, informativeText);
}

int GMessageBox::warning(const QString &text, const QString &informativeText)
{
    return showMessage(Warning, text, informativeText);
}

int GMessageBox::information(const QString &text, const QString &informativeText)
{
    return showMessage(Information, text, informativeText);
}

int GMessageBox::question(const QString &text, const QString &informativeText)
{
    return showMessage(Question, text, informativeText);
}
