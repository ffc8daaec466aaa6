#include "shell/CsvWriter.h"

#include "shell/Locale.h"

namespace plu {

char ListSeparator() { return DecimalSeparator() == ',' ? ';' : ','; }

void AppendCsvField(std::string& out, std::string_view field, char separator)
{
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    const bool quote = field.find_first_of(special) != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out += field;
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields, char separator)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        AppendCsvField(out, fields[i], separator);
    }
    out += "\r\n";
}

} // namespace plu
