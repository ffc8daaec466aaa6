// The preview behind plumctl download --dry-run.
#include "app/ctl/CmdPreview.h"

#include "transfer/DownloadPreview.h"

#include <cstdio>

namespace plu::ctl {

int PreviewDownload(Env& env, TransferContext& ctx, const TransferRequest& request)
{
    if ((request.Kinds & ~(kKindPlu | kKindDepartment)) != 0 || request.Kinds == 0)
        return UsageError("--dry-run previews a plu or department download (recycling and parameters are written whole)");
    DownloadPreview preview;
    if (!RunDownloadPreview(ctx, request, preview))
        return env.Result(false);
    for (const std::string& line : preview.Lines())
        std::printf("%s\n", env.Ui.TerminalText(line).c_str());
    std::fflush(stdout);
    return kExitOk;
}

} // namespace plu::ctl
