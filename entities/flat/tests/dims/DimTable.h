#pragma once
// A small text file of dimension records for the tests, read the way a
// drawing reader reads its file: every record field given by key, the text
// built with VgMakeTextAttribute, the dimension made by its kind's
// constructor and placed by Move.
//
// One dimension per line, "linear" then key=value words (no blanks inside a
// value; "~" stands for a blank in a text):
//   name=ROW kind=201 p1=X,Y p2=X,Y at=X,Y dir=X,Y length=L scale=S
//   gap=G over=O textgap=T oblique=A loc=N ext=1,1 arrow=K1,K2,SIZE
//   value=T upper=T lower=T prefix=T suffix=T flags=F decimals=D fixed=0|1
//   height=H wf=W colour=C widths=MAIN,PREFIX,SUFFIX,TOL tol=UPPER,LOWER
//   box=X0,Y0,X1,Y1 (the text block, as a reader gives it) or box=measure
//   (measured with VgFindBoxPts about `at`)
//   place=rotate:DEG:X:Y | mirror:X0:Y0:X1:Y1 | shift:DX:DY (repeatable, in
//   order)
// Lines starting with # and blank lines are skipped.
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "flatwork/VcDim.h"

namespace dimtable {

struct Row {
    std::string name;
    std::unique_ptr<VcDimSin> dim;
    double place[3][3]; // what Move applied
};

// A text record standing in the axis-aligned block from lowerLeft to
// upperRight, its value 12 wide, as a reader hands it to a dimension.
_DTEXT* BoxText(const char* value, VcPoint2D lowerLeft, VcPoint2D upperRight, short colour = 1,
                double height = 5.0, short fixed = 0);

// The rows of the file; false with a message naming the line for a word it
// does not know or a number it cannot read.
bool Read(std::istream& in, std::vector<Row>* rows, std::string* error);

} // namespace dimtable
