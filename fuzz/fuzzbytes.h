#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads a fuzz input front to back; past its end every read gives zeros, so a
// harness never has to check what is left.
class FuzzBytes
{
public:
    FuzzBytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) { }

    bool atEnd() const { return m_offset >= m_size; }
    size_t remaining() const { return m_offset < m_size ? m_size - m_offset : 0; }

    uint8_t byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }

    // The next four bytes as the bits of a float: any float, NaN included.
    float floatBits()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | byte();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
};
