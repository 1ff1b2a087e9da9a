#include "backgroundmarkupread.h"
#include "outsidemarkup.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

// Starts reading the markup of the file its argument names, as the updater
// dialog reads release notes, and quits at once, as Exit does meanwhile.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QFile file(QCoreApplication::arguments().value(1));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray markup = file.readAll();
    const QFuture<WrittenText> reading = BackgroundMarkupRead::start(
        QString::fromUtf8(markup.constData(), markup.size()), Qt::RichText,
        OutsideMarkup::notesLimits);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    const int result = QCoreApplication::exec();
    return reading.isStarted() ? result : 3;
}
