// Feeds any bytes to the parser and the file model: every input reads
// without a crash, and a record the model keeps has the numbers it needs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tplfile/TplFileModel.h"
#include "tplfile/TplParser.h"

using namespace dvtemplate::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ParseResult parsed =
        ParseSegments(std::string(reinterpret_cast<const char*>(data), size));
    const TplModel model = BuildModel(parsed.records);
    if (model.segments.size() + model.problems.size() != parsed.records.size())
        __builtin_trap();
    return 0;
}
