#pragma once
// Report file images written byte by byte for the report tests: a zero image
// with known bytes put at known offsets, and the sample daily report the page
// tests, the window tests and the benchmark share.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace plu::test {

class ReportBytes {
public:
    explicit ReportBytes(std::size_t size = 512) : m_bytes(size, 0) {}

    ReportBytes& At(std::size_t offset, std::initializer_list<std::uint8_t> bytes)
    {
        if (offset + bytes.size() > m_bytes.size())
            m_bytes.resize(offset + bytes.size(), 0);
        for (std::uint8_t b : bytes)
            m_bytes[offset++] = b;
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The head every sample shares: 2 decimals, 15-03-2024 13:05:59, report 123, clerk B.
inline ReportBytes SampleHead()
{
    ReportBytes r;
    r.At(0, {0x02})
        .At(40, {0x24, 0x03, 0x15})
        .At(43, {0x13, 0x05, 0x59})
        .At(46, {0x00, 0x01, 0x23})
        .At(49, {0x02})
        .At(482, {0x00, 0x07}); // 7 fiscal receipts
    return r;
}

// Tax-free group E; groups B and G not in use. Rates A 19.00, C 7.00, D 10.00,
// F 5.50, H 20.00, I 25.00. Sales: E 50.00, A 119.00, C 10.70; net sales 179.70.
// Clerks A 5 x 123.45, B 4660 x 0.10, C none, D 1 x 1000.00; cash 1234.56.
inline ReportBytes SampleDailyReport()
{
    ReportBytes r = SampleHead();
    r.At(37, {5})
        .At(5, {0x19, 0x00})   // slot 1, group A
        .At(7, {0x99, 0x99})   // slot 2, group B: not in use
        .At(9, {0x07, 0x00})   // slot 3, group C
        .At(11, {0x10, 0x00})  // slot 4, group D
        .At(13, {0x05, 0x50})  // slot 5, group F
        .At(15, {0x99, 0x99})  // slot 6, group G: not in use
        .At(17, {0x20, 0x00})  // slot 7, group H
        .At(19, {0x25, 0x00})  // slot 8, group I
        .At(280, {0x00, 0x00, 0x01, 0x79, 0x70})
        .At(322, {0x00, 0x00, 0x12, 0x34, 0x56})
        .At(409, {0x05, 0x00, 0x00, 0x00, 0x01, 0x23, 0x45})
        .At(416, {0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x10})
        .At(430, {0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00})
        .At(437, {0x00, 0x00, 0x00, 0x50, 0x00})  // slot 0 (E)
        .At(442, {0x00, 0x00, 0x01, 0x19, 0x00})  // slot 1 (A)
        .At(452, {0x00, 0x00, 0x00, 0x10, 0x70}); // slot 3 (C)
    return r;
}

} // namespace plu::test
