// A file compiled as a source of a lower layer of the drafting database that
// reaches for a higher one, one case at a time. Its own headers and those of
// the layers below compile; a public or private header of a higher layer,
// by name or by a path to it, does not.
#if defined(DV_CASE_CORE_AND_BELOW)
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnUndoTarget.h"
#elif defined(DV_CASE_ENTITIES_AND_BELOW)
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnUndo.h"
#elif defined(DV_CASE_MODEL_BY_NAME)
#include "pnstore/PnDbModel.h"
#elif defined(DV_CASE_TABLES_BY_NAME)
#include "pnstore/PnDbLayerTable.h"
#elif defined(DV_CASE_PICKS_BY_NAME)
#include "pnstore/PnPickList.h"
#elif defined(DV_CASE_DIMENSIONS_PRIVATE)
#include "PnDimKindForms.h"
#elif defined(DV_CASE_MODEL_BY_PATH)
#include "../model/include/pnstore/PnDbModel.h"
#endif
