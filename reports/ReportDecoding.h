#pragma once
// Decoding the daily report block that daily, cashier and cash reports carry.
//
// A report file is the register's 256-byte status block followed by the
// report's data. The daily block starts at byte 256:
//   256 Total1, 261 Total2 (10 packed digits, scaled by Decimals)
//   266 Pair1, 273 Pair2 (count/amount pairs)   280 NetSales (scaled)
//   285 Pair3..Pair7 (pairs)   320 Counter1 (4 packed digits)
//   322 CashInDrawer, 404 Total3 (scaled)
//   409 Clerks A..D: count as 16-bit little-endian binary, then 10 packed digits scaled
//   437 TaxSales[0..8] (scaled)   482 FiscalReceipts (4 packed digits)
// A pair is 4 packed digits of count and 10 packed digits of amount in
// hundredths, whatever Decimals is. Bytes 327..403 and 484 on are not read.
#include "reports/TXZRptRec.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace plu {

// The bytes ParseXZReport reads; a shorter image is read as if zero-filled.
inline constexpr std::size_t kXZReportSize = 484;

// The status block at the head of image (zero-filled where image is shorter).
// False with badOffset at the first byte of a packed rate or of the report
// number that holds a hexadecimal letter (the status decode would refuse it
// without saying where).
bool DecodeReportStatus(std::span<const std::uint8_t> image, TEcrStatus& status, std::size_t& badOffset);

// Reads the pair at pos (pos + 7 must lie within bytes). False with the offset
// of the first byte holding a hexadecimal letter when a packed field has one.
bool ParseCountAmount(std::span<const std::uint8_t> bytes, std::size_t pos, CountAmount& pair, std::size_t& badOffset);

// Decodes the status block and the daily block and computes the tax figures:
// for every slot i, TaxAmount[i] = round(p x (r / (r + 100) x TaxSales[i])) / p
// with p = 10^Decimals and r = Rates[i], in extended precision with halves to
// even; TaxNet[i] = TaxSales[i] - TaxAmount[i]; TotalNet and TotalTax their sums.
// False with badOffset naming the first byte, in reading order, whose packed
// digits hold a hexadecimal letter (status rates and report number included).
bool ParseXZReport(std::span<const std::uint8_t> image, TXZRptRec& report, std::size_t& badOffset);

// "not a decimal field at byte N of <file>"
std::string NotDecimalFieldText(std::size_t offset, const std::filesystem::path& file);

} // namespace plu
