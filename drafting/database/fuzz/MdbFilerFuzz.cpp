// The fuzz target of the MDB filer. An input is read as a set of MDB
// records (class-name table, handle table, object list, dictionary, entity
// list) the way a model reads its file; whatever is read is described field
// by field and written again. A crash, a hang, a leak or a sanitizer report
// is a finding; a refusal is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PnRecordSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pntest::RecordModel reader;
    pntest::ReadOutcome read = pntest::ReadRecordSet(reader, bytes);
    pntest::Describer d;
    (void)d.Of(*read.set.objects);
    (void)d.Of(read.set.dictionary.get());
    (void)d.Of(*read.set.entities);
    if (read.set.dictionary) {
        reader.model.ClassManager()->Init();
        (void)pntest::WriteRecordSet(reader, read.set);
    }
    return 0;
}
