// plumctl report print KIND ID [--pdf FILE]: the printout of a daily, cashier
// or cash report, with the paper's texts, on the default printer or into a PDF
// file. Printing needs no display.
#include "app/ctl/ReportCommand.h"
#include "app/ctl/ReportPage.h"
#include "reports/ui/ReportPrinting.h"

#include <cstdio>

namespace plu::ctl {
namespace {

constexpr const char* kNoPrinterText = "No printer is set up; print into a PDF file with --pdf FILE.";

int RunPrint(Env& env)
{
    std::string pdf;
    const bool toPdf = TakeOption(env.Args, "--pdf", pdf);
    if (env.Args.size() != 2 || (toPdf && pdf.empty()))
        return UsageError("report print takes KIND and ID, and --pdf FILE to print into a PDF file");
    const auto kind = ParseKindArg(env.Args[0]);
    if (!kind)
        return kExitUsage;
    if (!PageKindOf(*kind))
        return UsageError("report print takes XRPT, CLERKRPT or DRAWERRPT");
    ReportSession session(env);
    int status = kExitOk;
    const auto report = TakeReportEntry(session, *kind, env.Args[1], status);
    if (!report)
        return status;
    PageLayout page;
    if (!BuildReportPageOf(*kind, *report, PageMedium::Paper, env.Context.UiTexts, page))
        return kExitFailed;
    std::string error;
    if (toPdf) {
        if (PrintToPdf(page, pdf, env.Context.Codes, error))
            return kExitOk;
    } else if (!HasDefaultPrinter()) {
        error = kNoPrinterText;
    } else if (PrintOnDefaultPrinter(page, env.Context.Codes, error)) {
        return kExitOk;
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitFailed;
}

} // namespace

PLUMCTL_REPORT_SUBCOMMAND("print", "KIND ID [--pdf FILE]   (KIND: XRPT, CLERKRPT or DRAWERRPT; the default printer, or a PDF file)",
                          RunPrint);

} // namespace plu::ctl
