// CSV files as a spreadsheet or a person may leave them: any bytes into the
// import of each table, under both decimal separators; what was imported is
// exported again.
#include "items/ItemCsv.h"
#include "items/ItemTableOps.h"
#include "shell/CodePage.h"
#include "shell/Locale.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Empty tables as the window starts them, made once: clearing 3000 rows costs
// more than an import.
const plu::ItemTables& EmptyTables()
{
    static const plu::ItemTables tables = [] {
        plu::ItemTables t;
        plu::ClearGrid(plu::GridKind::Plu, t.Plu);
        plu::ClearGrid(plu::GridKind::Dept, t.Dept);
        return t;
    }();
    return tables;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const plu::CodePage codePage;
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    for (char separator : {'.', ','}) {
        plu::ScopedDecimalSeparator scoped(separator);
        for (plu::GridKind kind : {plu::GridKind::Plu, plu::GridKind::Dept, plu::GridKind::Recy}) {
            plu::ItemTables tables = EmptyTables();
            if (plu::ImportCsv(kind, csv, codePage, tables).Errors.empty())
                (void)plu::ExportCsv(kind, tables, codePage);
        }
    }
    return 0;
}
