#pragma once
// What the layout tables of the dimension sources tell one another.

namespace flatwork::detail {

// The rows of the dimension arc's table.
int ArcLayoutRows();

} // namespace flatwork::detail
