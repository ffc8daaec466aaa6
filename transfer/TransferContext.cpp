#include "transfer/TransferContext.h"

#include "transfer/EcrState.h"

namespace plu {

TEcrStatus& TransferContext::Status() const { return Ecr.Status; }

} // namespace plu
