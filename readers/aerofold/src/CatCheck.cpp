#include "aerofold/VcCATIA.h"

short VcCATIA::CatCheckCurveList(double, double) {
    return 0;
}
