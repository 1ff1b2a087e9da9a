#include "bodyparts.h"

#include "readfully.h"
#include "varianttreecodec.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

const int partsPerThread = 4;
// The worker holds the parts it makes ahead of the template, so larger parts
// cost it memory, which a page's first use makes slow too; smaller ones cost
// the reader time, each being read with tables of its own.
const int maximumPartItems = 16;

bool readCount(QIODevice *device, quint32 *count)
{
    quint32 little = 0;
    if (!readFully(device, reinterpret_cast<char *>(&little), sizeof(little)))
        return false;
    *count = qFromLittleEndian(little);
    return true;
}

} // namespace

int BodyParts::partItemsFor(int bodyCount, int threads)
{
    const int parts = std::max(1, std::min(bodyCount, partsPerThread * std::max(threads, 1)));
    return std::clamp((bodyCount + parts - 1) / parts, 1, maximumPartItems);
}

int BodyParts::parts() const
{
    return int((qint64(m_bodyCount) + m_partItems - 1) / m_partItems);
}

int BodyParts::firstBody(int part) const
{
    return part * m_partItems;
}

int BodyParts::bodiesOf(int part) const
{
    return std::min(m_partItems, m_bodyCount - firstBody(part));
}

bool BodyParts::isValid() const
{
    return m_bodyCount >= 0 && m_partItems > 0;
}

bool BodyParts::readCounted(QIODevice *device, QByteArray *bytes)
{
    quint32 size = 0;
    if (!readCount(device, &size) || size == 0 || size > quint32(std::numeric_limits<int>::max()))
        return false;
    bytes->resize(int(size));
    return readFully(device, bytes->data(), size);
}

bool BodyParts::readEnd(QIODevice *device)
{
    quint32 mark = 1;
    return readCount(device, &mark) && mark == 0;
}

bool BodyParts::decode(int part, const QByteArray &bytes, QVariantList *bodies,
                       VariantTreeCodec::PointLists pointLists) const
{
    QVariant tree;
    if (!VariantTreeCodec::decode(bytes.constData(), bytes.size(), &tree, pointLists)
        || tree.userType() != QMetaType::QVariantList)
        return false;
    *bodies = tree.toList();
    return bodies->size() == bodiesOf(part);
}
