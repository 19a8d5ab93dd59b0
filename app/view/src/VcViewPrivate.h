#pragma once
// Every private header of the view includes this first: only the view's own
// sources (DRAVELIN_VIEW_BUILD) and the tests that look inside it
// (DRAVELIN_VIEW_INTERNALS) read them. The document frame, the control, the
// program or any other library that reads one, by any path, does not
// compile: they reach the view through app/view/include/.
#if !defined(DRAVELIN_VIEW_BUILD) && !defined(DRAVELIN_VIEW_INTERNALS)
#error "a private header of the view, which others reach through dravelin_view/"
#endif
