#pragma once
// Every private header of the document frame includes this first: only the
// frame's own sources (DRAVELIN_DOCFRAME_BUILD) and the tests and fuzz
// targets that look inside it (DRAVELIN_DOCFRAME_INTERNALS) read them. The
// program, the control or any other library that reads one, by any path,
// does not compile: they reach the frame through dravelin_docframe/.
#if !defined(DRAVELIN_DOCFRAME_BUILD) && !defined(DRAVELIN_DOCFRAME_INTERNALS)
#error "a private header of the document frame, which others reach through dravelin_docframe/"
#endif
