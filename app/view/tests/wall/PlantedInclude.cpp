// A file compiled as a source of one of the libraries under the program
// (the view, the document frame, the control) that reaches for what it must
// not see, one case at a time. Each library's own headers and the public
// ones of those below it compile; the program's fail in all three, by name
// and by path, the document frame's and the control's in the view, the
// control's in the document frame, and every private header of another
// library in each, by name and by path.
#if defined(DV_CASE_VIEW_HEADERS)
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "VcEHNavigate.h"
#elif defined(DV_CASE_DOCFRAME_HEADERS)
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcView.h"
#include "VcModelListDlg.h"
#elif defined(DV_CASE_CONTROL_HEADERS)
#include "dravelin_control/DravelinX.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_view/VcExportTarget.h"
#include "dravelin_view/VcViewKit.h"
#elif defined(DV_CASE_APP_BY_NAME)
#include "VcApp.h"
#elif defined(DV_CASE_APP_BY_PATH)
#include "../../../frames/src/VcApp.h"
#elif defined(DV_CASE_MAIN_FRAME_BY_PATH)
#include "../../../frames/src/VcMainFrame.h"
#elif defined(DV_CASE_CHILD_FRAME_BY_NAME)
#include "dravelin_docframe/VcChildFrame.h"
#elif defined(DV_CASE_CHILD_FRAME_BY_PATH)
#include "../../../docframe/include/dravelin_docframe/VcChildFrame.h"
#elif defined(DV_CASE_PANES_BY_PATH)
#include "../../../docframe/include/dravelin_docframe/VcPanes.h"
#elif defined(DV_CASE_VIEW_PRIVATE_BY_NAME)
#include "VcSectionPlaneDlgs.h"
#elif defined(DV_CASE_VIEW_PRIVATE_BY_PATH)
#include "../../src/VcSectionDlg.h"
#elif defined(DV_CASE_CONTROL_BY_NAME)
#include "dravelin_control/DravelinX.h"
#elif defined(DV_CASE_CONTROL_BY_PATH)
#include "../../../control/include/dravelin_control/DravelinX.h"
#elif defined(DV_CASE_CONTROL_PRIVATE_BY_NAME)
#include "VcControlFrame.h"
#elif defined(DV_CASE_CONTROL_PRIVATE_BY_PATH)
#include "../../../control/src/VcControlFrame.h"
#elif defined(DV_CASE_DOCFRAME_PRIVATE_BY_NAME)
#include "VcModelListDlg.h"
#elif defined(DV_CASE_DOCFRAME_PRIVATE_BY_PATH)
#include "../../../docframe/src/VcModelListDlg.h"
#endif
