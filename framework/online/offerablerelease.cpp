/*
 * Judges addresses and signatures by length and characters alone, without parsing the one or
 * decoding the other. An empty text passes both tests.
 */
#include "offerablerelease.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isForeignToAnAddress(QChar character)
{
    switch (character.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isOfferableAddress(const QString &address)
{
    return address.size() <= longestAddress
        && std::none_of(address.cbegin(), address.cend(), isForeignToAnAddress);
}

bool isOfferableSignature(const QString &signature)
{
    // \z matches only at the very end, where $ would also let a final line break through.
    static const QRegularExpression base64(QStringLiteral("\\A[A-Za-z0-9+/]*={0,2}\\z"));
    return signature.size() <= longestSignature && base64.match(signature).hasMatch();
}
