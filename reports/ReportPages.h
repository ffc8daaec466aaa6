#pragma once
// The daily, cashier and cash-in-drawer pages laid out as drawing steps, for
// the screen (words from the language texts) and for paper (the fixed words).
//
// All three pages open with the date and report number, the non-fiscal mark,
// two blank lines and the title (12 point bold), and close with the non-fiscal
// mark, a blank line and the clerk letter with the time. Amounts read "*"
// and the amount with two decimals, rates the rate with two decimals and "%",
// with the locale's decimal separator.
#include "reports/PageLayout.h"
#include "reports/ReportImage.h"
#include "reports/ReportKind.h"
#include "reports/TXZRptRec.h"
#include "shell/Texts.h"

#include <optional>
#include <string>

namespace plu {

enum class PageKind { Daily, Cashier, Cash };
enum class PageMedium { Screen, Paper };

// The page a report kind shows: daily (XRPT), cashier (CLERKRPT) and cash
// (DRAWERRPT); nullopt for the item reports, which show a grid.
std::optional<PageKind> PageKindOf(ReportKind kind);

// The daily (X) page: the rates, the net sales and the tax of every rate slot
// whose own tax group is in use, the tax-free total, the tax total, the net
// sales and the fiscal receipt count. Paper labels the rate and net lines with
// the slot's own letter where the screen shows its group's letter.
PageLayout LayOutDailyPage(const TXZRptRec& report, PageMedium medium, const Texts& texts);
// Clerks A to D with amount and count: the count plain on screen, four digits
// on paper, and a blank line after each clerk on screen only.
PageLayout LayOutCashierPage(const TXZRptRec& report, PageMedium medium, const Texts& texts);
// The cash in drawer; no hyphen rule under the title.
PageLayout LayOutCashPage(const TXZRptRec& report, PageMedium medium, const Texts& texts);
PageLayout LayOutReportPage(PageKind kind, const TXZRptRec& report, PageMedium medium, const Texts& texts);

// Decodes the image and lays out its page. False with error "not a decimal
// field at byte N of <file>" when a packed field holds a hexadecimal letter;
// page and report are then left as they were. report may be null.
bool BuildReportPage(PageKind kind, const ReportImage& image, PageMedium medium, const Texts& texts, PageLayout& page,
                     std::string& error, TXZRptRec* report = nullptr);

} // namespace plu
