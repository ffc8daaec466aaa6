#pragma once
// The cash-in-drawer report frame: the cash in the drawer.
#include "reports/ui/TPageReportFrame.h"

namespace plu {

class TfrmCashRpt : public TPageReportFrame {
    Q_OBJECT
public:
    TfrmCashRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
};

} // namespace plu
