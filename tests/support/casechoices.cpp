/*
 * Consumes bytes in order, one or two for each choice, so equal bytes give equal choices.
 */
#include "casechoices.h"

#include <random>

CaseChoices CaseChoices::seeded(quint32 seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator() & 0xff);
    return CaseChoices(bytes);
}

int CaseChoices::pick(int count)
{
    if (count <= 1)
        return 0;
    unsigned value = 0;
    // Bytes 1 and 45 make 301, so 1 of 300.
    for (int bytes = count > 256 ? 2 : 1; bytes > 0; --bytes) {
        const int at = m_offset++;
        value = value * 256 + (at < m_bytes.size() ? static_cast<unsigned char>(m_bytes.at(at)) : 0u);
    }
    return int(value % unsigned(count));
}
