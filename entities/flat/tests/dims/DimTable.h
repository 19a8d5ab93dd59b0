#pragma once
// A small text file of dimension records for the tests, read the way a
// drawing reader reads its file: every record field given by key, the text
// built with the text functions, the dimension made by its kind's
// constructor and placed by Move.
//
// One dimension per line: the kind's word, then key=value words (no blanks
// inside a value; "~" stands for a blank in a text). Lines starting with #
// and blank lines are skipped.
//
// Every kind:
//   name=ROW arrow=K1,K2,SIZE
//   value=T upper=T lower=T prefix=T suffix=T flags=F decimals=D fixed=0|1
//   height=H wf=W colour=C widths=MAIN,PREFIX,SUFFIX,TOL tol=UPPER,LOWER
//   box=X0,Y0,X1,Y1 (the text block, axis-aligned, as a reader gives it)
//   notext=1 (no text record)
//   place=rotate:DEG:X:Y | mirror:X0:Y0:X1:Y1 | shift:DX:DY (repeatable, in
//   order)
// The kinds:
//   linear   kind=201..205 p1= p2= at= dir= length= scale= gap= over=
//            textgap= oblique= loc= ext=1,1 box=measure (measured with
//            VgFindBoxPts about `at`)
//   diameter kind=206|207 centre= radius= mode=3|2 start= end= leader=
//            dimvalue= scale= inside= orient= loc= textgap=
//   arc      centre= start= end= radius= at= dimvalue= scale= gap= over=
//            textgap= loc=
//   angle    vertex= s0= e0= s1= e1= at= dimvalue= scale= gap= over=
//            textgap= loc=
//   leader   points=X,Y,X,Y,... (any number)
//   label    lkind= centre= arrowpt= knee= size= offset= box=update
//   bigradius centre= radius= dir= start= textpt= reserved= scale= textgap=
//            loc= box=update
//   chamfer  edge=X0,Y0,X1,Y1 cursor= distance= scale= textgap= loc= align=
//            box=update
//   origin   at= oname= id= count= (the text placed by its builder)
//   nc       end= offset= coordx= coordy= origin=ROW (linked to that origin
//            row and appended to its list) box=update
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "flatwork/VcDim.h"

namespace dimtable {

struct Row {
    std::string name;
    std::unique_ptr<VcDim> dim;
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
