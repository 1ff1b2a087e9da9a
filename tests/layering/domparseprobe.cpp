#include <QDomDocument>

// Builds a DOM without the bounds: the check of who parses XML must refuse it.
bool probeDomParse(QDomDocument *document, const QByteArray &xml)
{
    return document->setContent(xml);
}
