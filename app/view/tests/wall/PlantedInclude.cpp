// A file compiled as a source of the view library that reaches for the
// program, one case at a time. Only the view's own headers compile; every
// header of the program fails, by name and by path.
#if defined(DV_CASE_VIEW_HEADERS)
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "VcEHNavigate.h"
#elif defined(DV_CASE_APP_BY_NAME)
#include "VcApp.h"
#elif defined(DV_CASE_CHILD_FRAME_BY_PATH)
#include "../../../frames/src/VcChildFrame.h"
#elif defined(DV_CASE_MAIN_FRAME_BY_PATH)
#include "../../../frames/src/VcMainFrame.h"
#elif defined(DV_CASE_PANES_BY_PATH)
#include "../../../frames/src/VcPanes.h"
#endif
