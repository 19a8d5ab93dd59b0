#pragma once
// Every header of the program includes this first: only the program and its
// tests (DRAVELIN_PROGRAM_BUILD, which the program's library passes on to
// what links it) read them. The view library is built under
// DRAVELIN_VIEW_BUILD and reaches its frame and the application only
// through its host; the document frame (DRAVELIN_DOCFRAME_BUILD) reaches the
// application only through its frame host; the embeddable control
// (DRAVELIN_CONTROL_BUILD) holds the view and the document frame beside the
// program, never the program itself. A file of any of them, or of any other
// library, that reads a header of the program, by any path, does not
// compile.
#if defined(DRAVELIN_VIEW_BUILD)
#error "the view reaches its frame and the application only through VcViewHost"
#elif defined(DRAVELIN_DOCFRAME_BUILD)
#error "the document frame reaches the application only through VcFrameHost"
#elif defined(DRAVELIN_CONTROL_BUILD)
#error "the control stands beside the program and reads none of its headers"
#elif !defined(DRAVELIN_PROGRAM_BUILD)
#error "a header of the program, which only the program and its tests read"
#endif
