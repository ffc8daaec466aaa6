// DEBUG.LOG as it may be found after a crash, a full disk or a hand edit: any
// bytes into the trace decoder and its text form.
#include "transfer/LinkTrace.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view log(reinterpret_cast<const char*>(data), size);
    (void)plu::FormatTrace(plu::DecodeTrace(log));
    return 0;
}
