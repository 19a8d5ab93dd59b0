#pragma once
// Every private header of the control includes this first: only the
// control's own sources (DRAVELIN_CONTROL_BUILD) and the tests that look
// inside it (DRAVELIN_CONTROL_INTERNALS) read them; any other file that reads
// one, by any path, does not compile.
#if !defined(DRAVELIN_CONTROL_BUILD) && !defined(DRAVELIN_CONTROL_INTERNALS)
#error "a private header of the control, which others reach through dravelin_control/"
#endif
