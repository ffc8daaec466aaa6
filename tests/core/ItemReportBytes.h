#pragma once
// Item report images written byte by byte (tests and benchmarks): a status
// block and PLU records at their places in a PLU report.
#include "tests/core/ReportBytes.h"
#include "transfer/PackedFields.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plu::test {

// A status block: decimals, PLUs with stock or not, the date dd.mm.20yy.
inline ReportBytes StatusHead(std::uint8_t decimals, bool pluStock = false, std::uint8_t yy = 0x24,
                              std::uint8_t mm = 0x03, std::uint8_t dd = 0x15)
{
    ReportBytes r(256);
    r.At(0, {decimals}).At(39, {static_cast<std::uint8_t>(pluStock ? 1 : 0)}).At(40, {yy, mm, dd});
    return r;
}

struct PluBytes {
    std::string Name;
    std::uint8_t Department = 1;
    std::uint64_t Price = 0;    // scaled money
    std::uint64_t Barcode = 0;
    std::uint8_t Flag = 0;
    std::uint64_t Quantity = 0; // thousandths
    std::uint64_t Total = 0;    // scaled money
};

// The read form of a PLU at its place in a PLU report (record k, 1-based).
inline void PutPlu(ReportBytes& r, int k, bool withStock, const PluBytes& plu)
{
    const std::size_t size = withStock ? 38 : 34;
    std::vector<std::uint8_t> record(size, 0);
    std::memcpy(record.data(), plu.Name.data(), std::min<std::size_t>(plu.Name.size(), 12));
    record[12] = plu.Department;
    PackBcd(plu.Price, 8, &record[13]);
    PackBcd(plu.Barcode, 13, &record[17]);
    record[24] = plu.Flag;
    const std::size_t at = withStock ? 29 : 25;
    PackBcd(plu.Quantity, 8, &record[at]);
    PackBcd(plu.Total, 10, &record[at + 4]);
    const std::size_t offset = 256 + size * static_cast<std::size_t>(k - 1);
    for (std::size_t i = 0; i < size; ++i)
        r.At(offset + i, {record[i]});
}

} // namespace plu::test
