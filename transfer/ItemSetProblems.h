#pragma once
// The checks of a whole item set before it goes to the register (plumctl items
// check, File > Check...). Each finds what a download would stop at or what the
// register would not get as meant, and says so in one line; nothing is changed.
//
//  - repeated names, in the words of the download's own check;
//  - a named department whose tax is not a rate 1..9;
//  - a barcode of 8, 12 or 13 digits whose EAN-8, UPC-A or EAN-13 check digit
//    is wrong (only pointed out: in-store codes need none);
//  - a price outside the money rule (items/MoneyRule.h), a stock or barcode the
//    register's packed fields cannot hold, or a number cell that is no number
//    at all (the download refuses those);
//  - every negative price, which the register gets as its negative marker.
//
// The download runs the part that decides whether a value can be sent at all
// (DownloadValueProblems) before it opens the port, and again with the
// register's money decimals once it has read the status.
#include "items/CellTable.h"
#include "items/ItemColumns.h"
#include "shell/Texts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plu {

struct ItemProblem {
    GridKind Table = GridKind::Plu;
    int Row = 0;      // item number; recycling: entry number 1..50
    int Col = 0;      // table column; recycling: the recycling grid's column
    std::string Text; // "PLU 12: barcode 5900000000013 has check digit 3, expected 7"; names in the code page
};

// The money decimals the price limits are taken for when no register is asked:
// the tables keep prices with two.
inline constexpr int kCheckDecimals = 2;

// Problems of the PLU, department and recycling tables in that order, each table
// in item order.
// texts gives the words of the lines (the window's; plumctl's lines keep the
// built-in ones); a repeated name keeps the download's own words.
std::vector<ItemProblem> CheckItemSet(const ItemTables& tables, int decimals = kCheckDecimals,
                                      const Texts& texts = BuiltInTexts());

// The cells a download of kinds (TransferKind bits; PLUs from..to) could not
// send as they stand: a number cell that is no number, a price outside the
// money rule at the register's decimals. Empty cells count as 0, as the
// download reads them. Department taxes are left to the download's tax check.
std::vector<ItemProblem> DownloadValueProblems(const ItemTables& tables, std::uint8_t kinds, int from, int to,
                                               int decimals, const Texts& texts = BuiltInTexts());
// Every price of those kinds that goes to the register as its negative marker.
std::vector<ItemProblem> NegativePrices(const ItemTables& tables, std::uint8_t kinds, int from, int to,
                                        const Texts& texts = BuiltInTexts());

// The download's refusal: texts.sUnsendableValues, then one line per problem
// (at most 20, then how many more).
std::string UnsendableValuesMessage(const std::vector<ItemProblem>& problems, const Texts& texts = BuiltInTexts());

} // namespace plu
