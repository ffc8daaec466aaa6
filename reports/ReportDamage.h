#pragma once
// What is wrong with a stored report that can still be read: a file shorter
// than its kind's layout (the missing bytes read as zeros, as they always
// have), or a packed field holding a digit above 9 (it decodes to a number the
// register never sent). Show, print, the summaries, an upload that stored
// such a report and the report list name it in a warning.
//
// Fields looked at: the status block's rates and report number; the daily
// block's amounts and counts; the price, quantity and total of every PLU and
// department record the file holds (a price may be the negative marker
// FF 00 00 00); the price and the two counts of every recycling entry.
#include "reports/ReportKind.h"
#include "shell/Texts.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace plu {

struct ReportDamage {
    std::size_t Length = 0;   // bytes of the file that were read
    std::size_t Expected = 0; // bytes of the kind's layout
    std::optional<std::size_t> BadField; // the first byte of a field that does not decode

    bool Short() const { return Length < Expected; }
    bool Any() const { return Short() || BadField.has_value(); }
    bool operator==(const ReportDamage&) const = default;
};

// The damage of a report image of the kind: the file's first bytes, as much of
// the kind's layout as the file holds (a PLU report's layout depends on the
// stock flag of its own status block).
ReportDamage InspectReport(ReportKind kind, std::span<const std::uint8_t> image);

// The bytes the views read of a report file of the kind: its whole layout
// (daily, cashier and cash: up to 8192).
std::size_t ReportReadLimit(ReportKind kind);

// The bytes of a whole report of the kind whose status block is status (nullptr:
// PLU records without stock).
std::size_t ExpectedReportSize(ReportKind kind, std::span<const std::uint8_t> statusBlock);

// The warning line: "Warning: <path> is shorter than its kind's layout (300 of
// 512 bytes; the missing bytes read as zeros)", "Warning: <path> has a field
// that does not decode (byte 437)", or both joined by " and ". Empty when
// nothing is wrong. In the words of texts (the window's; plumctl keeps the built-in ones).
std::string DamageWarning(const std::filesystem::path& file, const ReportDamage& damage,
                          const Texts& texts = BuiltInTexts());

// Reads the report file of the kind (never blocking: a FIFO or a device is
// refused) and gives the warning the list shows for it: the damage warning,
// "Warning: <path>: <reason>" when it cannot be read, or empty for a sound
// report, an empty file and a file that is not there (Show says those itself).
std::string ReportFileWarning(ReportKind kind, const std::filesystem::path& file);

} // namespace plu
