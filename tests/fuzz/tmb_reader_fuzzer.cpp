// Fuzz harness: the authoring tools' TMB reader; what it accepts is written back unchanged.
#include <cstdlib>
#include <vector>

#include "tools/authoring/tmb_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    TmbModel model;
    std::string error;
    if (!readTmb(bytes, &model, &error)) return 0;
    const std::vector<uint8_t> written = writeTmb(model);
    TmbModel again;
    if (!readTmb(written, &again, &error) || writeTmb(again) != written) std::abort();
    return 0;
}
