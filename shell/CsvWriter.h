#pragma once
// Writing tables as CSV for spreadsheets (RFC 4180): fields separated by the
// locale's list separator, records ended by CR LF; a field holding the
// separator, a double quote, a line break or a blank at either end is put in
// double quotes, with its quotes doubled. The caller hands UTF-8 fields.
#include <string>
#include <string_view>
#include <vector>

namespace plu {

// The list separator that goes with the decimal separator in force: ';' where
// numbers are written with ',', otherwise ','.
char ListSeparator();

// One field as it stands in a record.
void AppendCsvField(std::string& out, std::string_view field, char separator);
// One record: the fields, separated, and CR LF.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields, char separator);

} // namespace plu
