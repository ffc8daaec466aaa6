#pragma once
// The recycling report frame: a report's 50 deposit entries in the grid
// RecyGrid (7 x 51, titles in row 0, no row number column). Edits change only
// the grid. Show also puts the report's entries into the shared recycling
// table, and Show selected report leaves the last one's entries there.
#include "reports/ui/TItemReportFrame.h"

namespace plu {

class TfrmRecyRpt : public TItemReportFrame {
    Q_OBJECT
public:
    TfrmRecyRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
};

} // namespace plu
