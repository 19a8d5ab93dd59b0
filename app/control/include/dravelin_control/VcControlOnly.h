#pragma once
// Every header of the control includes this first. The control stands on
// the view and the document frame: a file of either that reads a header of
// the control, by any path, does not compile.
#ifdef DRAVELIN_VIEW_BUILD
#error "the view reaches the window that holds it only through VcViewHost"
#endif
#ifdef DRAVELIN_DOCFRAME_BUILD
#error "the document frame reaches what holds it only through VcFrameHost"
#endif
