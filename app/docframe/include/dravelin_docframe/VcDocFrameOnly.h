#pragma once
// Every header of the document frame includes this first. The frame sits
// above the view, which reaches it only through its host: a view file that
// reads a header of the frame, by any path, does not compile.
#ifdef DRAVELIN_VIEW_BUILD
#error "the view reaches its frame and the application only through VcViewHost"
#endif
