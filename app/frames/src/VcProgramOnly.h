#pragma once
// Every header of the program includes this first. The view library is
// built under DRAVELIN_VIEW_BUILD and reaches its frame and the application
// only through its host; the document frame (DRAVELIN_DOCFRAME_BUILD)
// reaches the application only through its frame host; the embeddable
// control (DRAVELIN_CONTROL_BUILD) holds the view and the document frame
// beside the program, never the program itself. A file of any of them that
// reads a header of the program, by any path, does not compile.
#ifdef DRAVELIN_VIEW_BUILD
#error "the view reaches its frame and the application only through VcViewHost"
#endif
#ifdef DRAVELIN_DOCFRAME_BUILD
#error "the document frame reaches the application only through VcFrameHost"
#endif
#ifdef DRAVELIN_CONTROL_BUILD
#error "the control stands beside the program and reads none of its headers"
#endif
