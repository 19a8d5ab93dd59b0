#pragma once
// Names the entries share.
namespace paramport::detail {

extern const char* const kPlugin;
inline constexpr const char* kGraniteName = "the Granite kit (granite)";

} // namespace paramport::detail
