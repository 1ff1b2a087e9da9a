#pragma once

#include "error.h"

#include <QCoreApplication>
#include <QString>

class QPointF;

// A damaged value met while the template data is made: a number that is not
// finite, or a value not of its definition's type. Whoever catches it puts
// the place in front of the message: the document, the body, or the body and
// fixture. The messages of the template data share one translation context,
// whichever file makes them.
class TemplateValueError : public Error
{
    Q_DECLARE_TR_FUNCTIONS(TemplateValueError)

public:
    explicit TemplateValueError(const QString &message) : Error(message, QString(), -1) { }

    // The number; throws "<what> is not a finite number (<number>)" for one
    // that is not.
    static double finite(double number, const QString &what);
    // Throws as finite() for a point with a coordinate that is not finite.
    // What is translated only then, as this runs for every point, on pool
    // threads too.
    static void checkFinite(const QPointF &point, const char *what);
};
