#pragma once
// The decoded daily report block, shared by the daily, cashier and cash pages
// and the report summaries. TaxNet, TaxAmount, TotalNet and TotalTax are
// computed from the sales per tax slot; everything else is read.
#include "transfer/TEcrStatus.h"

#include <array>
#include <cstdint>

namespace plu {

struct CountAmount {
    std::int32_t Count = 0;
    double Amount = 0;
    std::array<std::uint8_t, 8> Reserved{}; // never filled
};

struct TXZRptRec {
    TEcrStatus Status;
    double Total1 = 0;
    double Total2 = 0;
    CountAmount Pair1;
    CountAmount Pair2;
    double NetSales = 0;
    CountAmount Pair3;
    CountAmount Pair4;
    CountAmount Pair5;
    CountAmount Pair6;
    CountAmount Pair7;
    std::int32_t Counter1 = 0;
    double CashInDrawer = 0;
    double Total3 = 0;
    std::array<CountAmount, 4> Clerks{};  // clerks A..D
    // Slot 0 is the tax-free group, slots 1..8 the rate slots of the status.
    std::array<double, 9> TaxSales{};
    std::array<double, 9> TaxNet{};
    std::array<double, 9> TaxAmount{};
    double TotalNet = 0;
    double TotalTax = 0;
    std::int32_t FiscalReceipts = 0;
};

} // namespace plu
