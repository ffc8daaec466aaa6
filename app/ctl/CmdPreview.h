#pragma once
// plumctl download ... --dry-run: the download's preview on the tables the
// download command has loaded.
#include "app/ctl/Ctl.h"
#include "transfer/TransferCommands.h"

namespace plu {
struct TransferContext;
}

namespace plu::ctl {

// PLU or department kinds only; prints what would be written on stdout.
int PreviewDownload(Env& env, TransferContext& ctx, const TransferRequest& request);

} // namespace plu::ctl
