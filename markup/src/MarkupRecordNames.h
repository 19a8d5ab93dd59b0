#pragma once
// The record names of the markup types.
namespace redpen::detail {

// The type line of a markup type code; null for any other code.
const char* RecordNameOf(short type);

} // namespace redpen::detail
