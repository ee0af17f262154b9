// The libFuzzer entry of a fuzz executable: it links exactly one target and feeds it every input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Fuzz::Entry entry = Fuzz::Targets().at(0).entry;
    entry(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
