#pragma once
// The report frame of each kind, made on its first use by the main window.
#include "reports/ReportKind.h"

class QWidget;

namespace plu {

struct ReportContext;
struct ReportViewTables;
class TReportFrame;

// TfrmXRpt, TfrmXPLURpt, TfrmDepRpt, TfrmRecyRpt, TfrmClerkRpt or TfrmCashRpt.
TReportFrame* MakeReportFrame(ReportKind kind, ReportContext& context, const ReportViewTables& tables, QWidget* parent);

} // namespace plu
