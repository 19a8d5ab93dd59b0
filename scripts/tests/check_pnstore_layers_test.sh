#!/bin/sh
# check-pnstore-layers.sh over a small drafting database of its own: a clean
# one passes, and each planted include that reaches above its layer, out of
# the layers or to a library the layer does not link fails it with that
# reason and names the planted file.
set -u
check="$(cd "$(dirname "$0")/.." && pwd)/check-pnstore-layers.sh"
. "$(dirname "$0")/testlib.sh"

db=drafting/database
# core and model with a public and a private header each, a source of each
# including its own and the lower layer's, a core test on the shared test
# support and a model test on a core test header.
clean() {
    rm -rf "$work/tree"
    for layer in core model; do
        mkdir -p "$work/tree/$db/$layer/include/pnstore" "$work/tree/$db/$layer/src" \
            "$work/tree/$db/$layer/tests"
    done
    mkdir -p "$work/tree/$db/testsupport"
    for guard in core/include/pnstore/PnCoreLayer.h core/src/PnCorePrivate.h \
        model/include/pnstore/PnModelLayer.h model/src/PnModelPrivate.h; do
        printf '#pragma once\n' >"$work/tree/$db/$guard"
    done
    printf '#pragma once\n#include "PnCoreLayer.h"\n' >"$work/tree/$db/core/include/pnstore/PnCore.h"
    printf '#pragma once\n#include "PnCorePrivate.h"\n' >"$work/tree/$db/core/src/PnCoreForms.h"
    printf '#pragma once\n' >"$work/tree/$db/core/tests/CoreFixture.h"
    printf '#pragma once\n#include "PnModelLayer.h"\n#include "pnstore/PnCore.h"\n' \
        >"$work/tree/$db/model/include/pnstore/PnModel.h"
    printf '#pragma once\n#include "PnModelPrivate.h"\n' >"$work/tree/$db/model/src/PnModelForms.h"
    printf '#pragma once\n' >"$work/tree/$db/testsupport/PnTestModel.h"
    printf '#include "pnstore/PnCore.h"\n#include "PnCoreForms.h"\n#include <vector>\n#include <sys/stat.h>\n#include "pnshape/PnGePoint.h"\n' \
        >"$work/tree/$db/core/src/PnCore.cpp"
    printf '#include "pnstore/PnModel.h"\n#include "PnModelForms.h"\n#include <zlib.h>\n' \
        >"$work/tree/$db/model/src/PnModel.cpp"
    printf '#include <gtest/gtest.h>\n#include "PnCoreForms.h"\n#include "PnTestModel.h"\n' \
        >"$work/tree/$db/core/tests/CoreTest.cpp"
    printf '#include "CoreFixture.h"\n#include "PnModelForms.h"\n' >"$work/tree/$db/model/tests/ModelTest.cpp"
}

clean
out=$(sh "$check" "$work/tree" 2>&1) || fail "a clean tree fails: $out"

plant $db/core/src/PnCore.cpp '#include "pnstore/PnModel.h"' "a header of the model layer, above core"
plant $db/core/include/pnstore/PnCore.h '#include "pnstore/PnModel.h"' "above core"
plant $db/core/src/PnCore.cpp '#include "../../model/include/pnstore/PnModel.h"' "a path out of the layers up to core"
plant $db/core/src/PnCore.cpp '#include "PnModelForms.h"' "not a header of the core layer or below"
plant $db/model/src/PnModel.cpp '#include "PnCoreForms.h"' "not a header of the model layer or below"
plant $db/core/src/PnCore.cpp '#include <zlib.h>' "zlib.h is not linked by the core layer"
plant $db/core/src/PnCore.cpp '#include "dvpaint/DvPaint.h"' "dvpaint is not linked by the core layer"
plant $db/core/src/PnCore.cpp '#include "pnstore/PnNowhere.h"' "no layer holds this header"
plant $db/core/tests/CoreTest.cpp '#include "pnstore/PnModel.h"' "a header of the model layer, above core"
plant $db/core/tests/CoreTest.cpp '#include "../../model/tests/ModelTest.cpp"' "a path out of the layers up to core"
plant $db/core/src/PnCore.cpp '#include <gtest/gtest.h>' "gtest is not linked by the core layer"

# Every header includes its layer's guard, and a folder of headers holds it.
plant $db/core/include/pnstore/PnUndo.h '#pragma once' 'includes no "PnCoreLayer.h"'
plant $db/model/src/PnModelFiles.h '#pragma once
#include "PnCorePrivate.h"' 'includes no "PnModelPrivate.h"'
plant $db/core/include/pnstore/PnUndo.h '#pragma once
#include "PnModelLayer.h"' 'includes no "PnCoreLayer.h"'
plant $db/tables/src/PnTableForms.h '#pragma once' 'holds no PnTablesPrivate.h'

exit "$failures"
