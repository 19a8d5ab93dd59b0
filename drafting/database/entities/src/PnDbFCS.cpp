/*
 * Keeps, draws, picks, transforms, explodes and files a frame of text boxes: four corner points, a
 * cell width, a row height, an angle in degrees and a list of boxes the frame owns. TextStart and
 * Outline turn the column and row grid of the boxes into positions along the unit vectors U and V.
 * Draw and Explode walk the same characters and the same outline, so the pieces land where the
 * frame was drawn. Code that moves the corners must keep the bounding box in step, usually through
 * SetMBox. The archive, database and undo paths share WriteBody and ReadBody, whose field orders
 * must match.
 */
#include "pnstore/PnDbFCS.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
// UPWARD PnDbPart.h
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

PN_IMPLEMENT_SERIAL(PnDbFCS, PnDbEntity, 0)

namespace {

// Share of the cell width and row height that a character fills. TextStart holds half of it as
// 0.375, so the two must change together to keep texts centred in their rows.
constexpr double kTextScale = 0.75;
// Gap after a character, as a share of the cell width.
constexpr double kGapScale = 0.075;
// Texts are stored with an i16 length.
constexpr std::size_t kMaxStoredText = 32767;

// While this is null, Explode breaks characters into strokes instead of asking for text entities.
PnFcsTextMaker gvFcsTextMaker = nullptr;

// Characters of a box text: one byte, or two from a lead byte above 0x7F.
template <class Visit> void ForEachChar(const FCS_BOX& box, Visit visit) {
    // The font lists run parallel to the bytes, not the characters, so both need an entry at every
    // byte offset where a character starts. Bytes B0 A1 41 give two visits: the pair with fonts
    // from index 0 and next A1, then 'A' with fonts from index 2 and next zero. A lead byte that
    // ends the text is visited alone.
    const std::string& t = box.text;
    for (std::size_t i = 0; i < t.size();) {
        const bool pair = static_cast<unsigned char>(t[i]) > 0x7F && i + 1 < t.size();
        const std::size_t n = pair ? 2 : 1;
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        visit(t.substr(i, n), next, box.engFonts[i], box.korFonts[i]);
        i += n;
    }
}

bool SegmentsMeet(const PnGeLine& a, const PnGeLine& b) {
    int count = 0;
    PnGePoint pts[2];
    // The count says whether the carriers' crossing lies on both.
    a.IntersectWith(b, count, pts);
    return count > 0;
}

// The fonts a drawing stored by index found again among the loaded ones by
// the names its font table (or the loaded fonts) give. A Korean font's
// index never becomes a Latin one.
void RemapFonts(FCS_BOX& box, const PnDbModel* model) {
    // The font table holds the Latin fonts first and the Korean ones from kVectorFontRow on, while
    // a box stores its Korean indexes without that offset.
    PnTableModelLink* link = GfTableModelLink();
    const std::vector<std::string>* table = model && link ? &link->FontTable(model) : nullptr;
    auto name = [table](int at, short korean, int index) {
        if (table && at >= 0 && at < static_cast<int>(table->size()))
            return (*table)[static_cast<std::size_t>(at)];
        // Without a model, a link or a matching table entry, the name comes from the loaded fonts.
        return GfVectorFontName(korean, index);
    };
    for (std::int16_t& e : box.engFonts) {
        if (e < 0)
            continue;
        const int loaded = GfLoadVectorFont(name(e, 0, e));
        // A font that fails to load, or that loads in the Korean range, leaves the stored index as
        // it was.
        if (loaded >= 0 && loaded < kVectorFontRow)
            e = static_cast<std::int16_t>(loaded);
    }
    for (std::int16_t& k : box.korFonts) {
        if (k < 0)
            continue;
        // The offset is added for the lookup and taken off again for storage: index 3 looks up
        // entry kVectorFontRow + 3, and a font loaded at kVectorFontRow + 5 is stored as 5.
        const int loaded = GfLoadVectorFont(name(k + kVectorFontRow, 1, k));
        if (loaded >= kVectorFontRow)
            k = static_cast<std::int16_t>(loaded - kVectorFontRow);
    }
}

// Remapping applies to drawings read from files, not to undo data.
bool RemapOnArchiveRead(const PnDbModel* model) {
    PnTableModelLink* link = GfTableModelLink();
    // Without a model or link there is no version to judge by, so the indexes stay as read, as
    // they do for versions that compare below 1.62.
    if (!model || !link || link->Version(model) < "1.62")
        return false;
    PnDbModelLink* current = GfModelLink();
    PnUndo* journal = current ? current->Journal() : nullptr;
    const bool undoData = journal && journal->UndoDataWriteFlag() != 0;
    // Command 102 remaps even while the journal's undo data flag is set.
    return (gp && gp->m_nCurCommand == 102) || !undoData;
}

void FreeList(PnFcsBoxList& list) {
    // GetNext moves p on before the box is deleted, so the walk does not depend on the freed box.
    // RemoveAll then drops the pointers left dangling in the list.
    for (POSITION p = list.GetHeadPosition(); p;)
        delete list.GetNext(p);
    list.RemoveAll();
}

// The model's style for an exploded character: "FCS" for the tolerance
// symbol font, else the first of the same fonts; made when missing.
PnDbTextStyleTableRecord* StyleFor(std::int16_t eng, std::int16_t kor, bool symbol, double w,
                                   double h) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbTextStyleTable* table =
        static_cast<PnDbTextStyleTable*>(GfTableOf(model, PnTableModelLink::Table::TextStyles));
    if (!table)
        return nullptr;
    if (symbol) {
        if (auto* s = table->Style("FCS"))
            return s;
    } else if (PnObList* records = table->RecordList()) {
        for (POSITION p = records->GetHeadPosition(); p;) {
            auto* s = dynamic_cast<PnDbTextStyleTableRecord*>(records->GetNext(p));
            // Only the fonts are compared, so the style found may have another height or width.
            // Explode therefore passes the height and width factor beside the style.
            if (s && s->EngFont() == eng && s->KorFont() == kor)
                return s;
        }
    }
    auto* made = new PnDbTextStyleTableRecord(nullptr, symbol ? "FCS" : "");
    // The indexes as the frame holds them, loaded or not.
    if (symbol)
        made->Set(kor, eng, kTextScale * h, kTextScale * w, 0, 0.0, 0.0, 0.0, 1, 0);
    else
        made->Set(kor, eng, h, w, 0, 0.0, 0.0, 0.0, 1, 0);
    // The symbol style needs its fixed name so that the lookup above finds it next time; other
    // styles get a unique name from the table. A record the table refuses still belongs to this
    // function and is deleted.
    if (!(symbol ? table->Add(made) : table->AddWithUniqueName(made))) {
        delete made;
        return nullptr;
    }
    return made;
}

// Without a text maker a character becomes its glyph's strokes.
void ExplodeStrokes(const PnDbFCS& frame, const std::string& c, std::int16_t eng, std::int16_t kor,
                    const PnGePoint& start, double w, double h, const PnDbObject* owner,
                    PnObList& out) {
    // Declared before the glyph list so that it is destroyed after it.
    PnGlyphPoolScope pool;
    PnGeoEntList glyph;
    PnGePoint lo, hi;
    GfGetVectorFontTextGeoList(0, c, eng, kor, PnGePoint(), 0.0, 0.0, 0.0, lo, hi, &glyph);
    // The factors apply from right to left: the glyph, built at the origin without rotation, is
    // scaled to the text size, turned by the frame angle and then moved to the start point.
    // Another order would skew the strokes or swing them away from their place.
    const PnGeMatrix place = PnGeMatrix::Translation(PnGeVector(start.x, start.y, 0.0)) *
                             PnGeMatrix::Rotation(frame.Angle(), PnGePoint()) *
                             PnGeMatrix(kTextScale * w, 0.0, 0.0, 0.0, kTextScale * h, 0.0);
    PnDbEntityList made;
    PnGL().DrawTextGeoList(place, &glyph, 0, 0, frame.Color(), &made);
    for (POSITION p = made.GetHeadPosition(); p;) {
        PnDbEntity* e = made.GetNext(p);
        e->SetOwner(owner);
        e->SetLineType(frame.LineType(), 0);
        e->SetLineWidth(frame.LineWidth(), 0);
        e->SetLineScale(frame.LineScale(), 0);
        if (frame.Layer())
            frame.Layer()->AddEntity(e);
        else if (e->Layer())
            e->Layer()->SubtractEntity(e);
        out.AddTail(e);
    }
}

} // namespace

// Returns the previous maker so that a caller can put it back; passing null brings back the
// strokes.
PnFcsTextMaker GfSetFcsTextMaker(PnFcsTextMaker maker) {
    const PnFcsTextMaker old = gvFcsTextMaker;
    gvFcsTextMaker = maker;
    return old;
}

PnDbFCS::PnDbFCS() = default;

PnDbFCS::PnDbFCS(std::int16_t colour, const PnDbObject* owner, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer)
    : PnDbEntity(owner, colour, ltype, width, scale, layer) {}

PnDbFCS::PnDbFCS(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer,
                 const PnGePoint& origin, double angle, double cellWidth, double rowHeight,
                 short flag, int k, int m, const PnGePoint* points, FCS_BOX* boxes,
                 const TextRow* texts, const FontRow* engFonts, const FontRow* korFonts,
                 short justification)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_dWidth(cellWidth),
      m_dHeight(rowHeight), m_dAngle(angle), m_nAdjust(justification) {
    PnGePoint at = origin;
    if (points) {
        const double x0 = points[0].x, x1 = points[1].x, y0 = points[0].y, y3 = points[3].y;
        if (justification >= 1 && justification <= 9) {
            const int column = (justification - 1) % 3, line = (justification - 1) / 3;
            if (column == 1)
                at.x -= (x0 + x1) / 2;
            else if (column == 2)
                at.x -= x1;
            if (line == 1)
                at.y -= flag ? (y0 + y3) / 2 : y3;
            else if (line == 2)
                at.y -= flag ? y3 : y3 + (y3 - y0);
        }
        // The given points are offsets from the origin, not final positions.
        for (int i = 0; i < 4; ++i)
            m_pts[i] = points[i] + PnGeVector(at.x, at.y, at.z);
    }
    // The cell sizes must be set by now, because TakeBoxes measures the texts with them.
    TakeBoxes(flag, k, m, boxes, texts, engFonts, korFonts);
    SetMBox();
}

PnDbFCS::PnDbFCS(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, double angle,
                 double cellWidth, double rowHeight, short flag, int k, int m,
                 const PnGePoint* points, FCS_BOX* boxes, const TextRow* texts,
                 const FontRow* engFonts, const FontRow* korFonts, short justification)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_dWidth(cellWidth),
      m_dHeight(rowHeight), m_dAngle(angle), m_nAdjust(justification) {
    // Here the points are final positions: the justification is stored but moves nothing.
    if (points)
        std::copy(points, points + 4, m_pts);
    TakeBoxes(flag, k, m, boxes, texts, engFonts, korFonts);
    SetMBox();
}

PnDbFCS::~PnDbFCS() {
    FreeBoxes();
}

void PnDbFCS::FreeBoxes() {
    FreeList(m_boxes);
}

void PnDbFCS::TakeBoxes(short flag, int k, int m, FCS_BOX* boxes, const TextRow* texts,
                        const FontRow* engFonts, const FontRow* korFonts) {
    if (!boxes || !texts || !engFonts || !korFonts)
        return;
    // The rows hold two runs, k of the first and m of the second. With k = 3 and m = 2, a zero
    // flag takes rows 3 and 4, and a set flag takes rows 0 to 2. If m is zero the first run is
    // taken whatever the flag.
    int first = 0, end = k;
    if (!flag && m != 0) {
        first = k;
        end = k + m;
    }
    // The rows are the editor's: indexes outside them are not read.
    first = std::clamp(first, 0, kMaxBoxes);
    // Clamping from first keeps the range from running backwards; a negative count gives an empty
    // one.
    end = std::clamp(end, first, kMaxBoxes);
    for (int j = first; j < end; ++j) {
        // A text may fill its row without a terminator, so the length is bounded by the row size.
        const std::string_view text(texts[j], strnlen(texts[j], kTextBytes));
        if (text.empty())
            continue;
        // The size is written into the caller's box, which is then handed on, so the measuring has
        // to come before GfPutFCSBox.
        GfFindFCSBoxWH(text, engFonts[j], korFonts[j], kTextScale * m_dWidth,
                       kTextScale * m_dHeight, &boxes[j].width, &boxes[j].height);
        GfPutFCSBox(&m_boxes, nullptr, &boxes[j], text, engFonts[j], korFonts[j]);
    }
}

// Replaces the boxes, sizes and angle. The points are offsets from the origin with no shift for
// the justification, and null points keep the old corners. The sizes are assigned before
// TakeBoxes, which measures with them.
void PnDbFCS::Set(const PnGePoint& origin, double angle, double cellWidth, double rowHeight,
                  short flag, int k, int m, const PnGePoint* points, FCS_BOX* boxes,
                  const TextRow* texts, const FontRow* engFonts, const FontRow* korFonts) {
    m_dAngle = angle;
    m_dWidth = cellWidth;
    m_dHeight = rowHeight;
    FreeBoxes();
    TakeBoxes(flag, k, m, boxes, texts, engFonts, korFonts);
    if (points)
        for (int i = 0; i < 4; ++i)
            m_pts[i] = points[i] + PnGeVector(origin.x, origin.y, origin.z);
    SetMBox();
}

PnDbObject& PnDbFCS::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* f = dynamic_cast<const PnDbFCS*>(other);
    // Copying from itself must stop here, or FreeBoxes below would delete the boxes about to be
    // copied.
    if (!f || f == this)
        return *this;
    std::copy(f->m_pts, f->m_pts + 4, m_pts);
    m_dWidth = f->m_dWidth;
    m_dHeight = f->m_dHeight;
    m_dAngle = f->m_dAngle;
    FreeBoxes();
    SetFCSBoxList(&f->m_boxes);
    return *this;
}

PnDbObject* PnDbFCS::_Copy() const {
    auto* copy = new PnDbFCS(-9, Owner(), nullptr, 0.0, 1.0, nullptr);
    copy->SetDataFrom(this);
    return copy;
}

// One box that spans two or more rows makes the type 2; a frame without boxes is type 1.
short PnDbFCS::GetType() const {
    for (POSITION p = m_boxes.GetHeadPosition(); p;)
        if (m_boxes.GetNext(p)->rowSpan >= 2)
            return 2;
    return 1;
}

// Replaces the corners alone; the bounding box keeps its values until it is set separately.
void PnDbFCS::SetBoxPt(const PnGePoint* points) {
    if (points)
        std::copy(points, points + 4, m_pts);
}

// Appends deep copies to the boxes already held, so a caller that wants a replacement empties the
// list first, as SetDataFrom does. FitFonts runs before the copy joins the list because
// ForEachChar indexes the fonts by byte.
void PnDbFCS::SetFCSBoxList(const PnFcsBoxList* boxes) {
    if (!boxes)
        return;
    for (POSITION p = boxes->GetHeadPosition(); p;) {
        auto* box = new FCS_BOX;
        GfCopyFCSBox(box, boxes->GetNext(p));
        box->FitFonts();
        m_boxes.AddTail(box);
    }
}

// The text sizes grow with the cells because TextStart centres a text from its stored width;
// scaling just the cells would push the texts off centre.
void PnDbFCS::UpdateWithDrawScale(double k) {
    for (POSITION p = m_boxes.GetHeadPosition(); p;) {
        FCS_BOX* b = m_boxes.GetNext(p);
        b->width *= k;
        b->height *= k;
    }
    m_dHeight *= k;
    m_dWidth *= k;
    // A copy, since the scaling below writes to the array that holds this point. The bounding box
    // is scaled about the same base instead of being rebuilt.
    const PnGePoint base = m_pts[0];
    GfScalePoints(k, k, base, 4, m_pts);
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    SetBox(GfScalePoint(k, k, base, lo), GfScalePoint(k, k, base, hi));
}

// Starts from the first corner and widens over the four, so it holds for a turned or mirrored
// frame. The box is flat at z = 0 whatever the corners' z.
void PnDbFCS::SetMBox() {
    PnGePoint lo = m_pts[0], hi = m_pts[0];
    for (const PnGePoint& p : m_pts) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    lo.z = hi.z = 0.0;
    SetBox(lo, hi);
}

// Unit direction in which the columns run. At 90 degrees it is (0, 1), and V, the direction of the
// rows, is (-1, 0).
PnGeVector PnDbFCS::U() const {
    const double a = m_dAngle * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a), 0.0};
}

PnGeVector PnDbFCS::V() const {
    const double a = m_dAngle * std::numbers::pi / 180.0;
    return {-std::sin(a), std::cos(a), 0.0};
}

PnGePoint PnDbFCS::TextStart(const FCS_BOX& box) const {
    // Half the space left over in the spanned columns goes before the text. With W = 10, column 1,
    // a span of 2 and a width of 14, x = (20 - 14) / 2 + 10 = 13.
    const double x = (box.colSpan * m_dWidth - box.width) / 2 + box.col * m_dWidth;
    // Centred in the rows the box spans: 0.125 H up in one row, 0.625 H in
    // two.
    const double y = (box.row + box.rowSpan / 2.0 - 0.375) * m_dHeight;
    return m_pts[0] + U() * x + V() * y;
}

// Builds the left side, a middle line when there are two rows to part, the top, the bottom and
// then the right side of each box. Top and bottom may differ in length, so the outline can be
// stepped. Without boxes it gives the left, top and bottom lines between the corners.
std::vector<PnGeLine> PnDbFCS::Outline() const {
    const PnGePoint o = m_pts[0];
    const PnGeVector u = U(), v = V();
    // Frame coordinates from frame point 0 along the angle.
    auto local = [&](const PnGePoint& p) {
        const PnGeVector d = p - o;
        return PnGePoint(d.DotProduct(u), d.DotProduct(v), 0.0);
    };
    auto placed = [&](const PnGePoint& p) { return o + u * p.x + v * p.y; };
    const PnGePoint p1 = local(m_pts[1]), p2 = local(m_pts[2]), p3 = local(m_pts[3]);
    const double W = m_dWidth, H = m_dHeight;
    PnGePoint tStart = p3, tEnd = p2, bStart(0, 0, 0), bEnd = p1;
    PnGePoint mStart, mEnd;
    bool middle = false;
    // c0 and c1 add up the columns used in row 0 and row 1. The state s is 1 for a single row, 3
    // once a second row turns up beside a one-row first box, and 2 when the box in column 0 spans
    // rows.
    int c0 = 0, c1 = 0, s = 0;
    for (POSITION p = m_boxes.GetHeadPosition(); p;) {
        const FCS_BOX* b = m_boxes.GetNext(p);
        if (b->col != 0) {
            (b->row == 1 ? c1 : c0) += b->colSpan;
            continue;
        }
        if (b->rowSpan == 1) {
            tEnd = p2;
            bEnd = p1;
            s = 1;
            (b->row == 1 ? c1 : c0) = b->colSpan;
            // This loop uses up the rest of the list. The last box seen in a row sets where that
            // row's line ends, so the boxes of a row must come in column order.
            while (p) {
                const FCS_BOX* n = m_boxes.GetNext(p);
                const double x = (n->col + n->colSpan) * W;
                if (n->row == 1) {
                    c1 += n->colSpan;
                    tEnd.x = x;
                    s = 3;
                } else {
                    c0 += n->colSpan;
                    bEnd.x = x;
                }
            }
            break;
        }
        // Counting restarts here, so the boxes beside a spanning first box have to follow it in
        // the list. Alone, that box ends the top and bottom at its own right side.
        c0 = c1 = 0;
        mStart = mEnd = PnGePoint(b->colSpan * W, b->rowSpan * H / 2, 0.0);
        tEnd.x = bEnd.x = b->colSpan * W;
        s = 2;
    }
    // The middle line starts at the right side of the spanning box and follows the longer row.
    // With W = 10, a first box one column wide, c1 = 2 and c0 = 1, the top and middle end at x =
    // 30 and the bottom at 20. Equal rows end at the frame's own right side.
    if (s == 2 && (c0 != 0 || c1 != 0)) {
        middle = true;
        if (c1 > c0) {
            tEnd.x = mEnd.x = mStart.x + c1 * W;
            bEnd.x = mStart.x + c0 * W;
        } else if (c1 < c0) {
            bEnd.x = mEnd.x = mStart.x + c0 * W;
            tEnd.x = mStart.x + c1 * W;
        } else {
            tEnd.x = mEnd.x = bEnd.x = p1.x;
        }
    } else if (s == 3) {
        middle = true;
        // Halfway up both sides, which is the border between the rows because they are equally
        // high.
        mStart = PnGePoint(p3.x / 2, p3.y / 2, 0.0);
        mEnd = PnGePoint((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0.0);
    }
    std::vector<PnGeLine> out;
    out.emplace_back(m_pts[0], m_pts[3], kPeSegment);
    if (middle)
        out.emplace_back(placed(mStart), placed(mEnd), kPeSegment);
    out.emplace_back(placed(tStart), placed(tEnd), kPeSegment);
    out.emplace_back(placed(bStart), placed(bEnd), kPeSegment);
    for (POSITION p = m_boxes.GetHeadPosition(); p;) {
        const FCS_BOX* b = m_boxes.GetNext(p);
        // A box adds just its right side; its left side is already drawn by its neighbour or by
        // the frame's left line.
        const double x = (b->col + b->colSpan) * W;
        out.emplace_back(placed(PnGePoint(x, b->row * H, 0.0)),
                         placed(PnGePoint(x, (b->row + b->rowSpan) * H, 0.0)), kPeSegment);
    }
    return out;
}

short PnDbFCS::Draw(PnGL* gl) {
    if (!gl || SkipDispWDI(gl, 1) || BoxOutTest(gl))
        return 0;
    const DrawAttrib a = DrawAttributes(gl);
    // Colour -10 from the attributes means that nothing is drawn.
    if (a.colour == -10)
        return 0;
    const PnGeMatrix m = (gl->m_nFlag & PnGL::kMatrixOn) ? gl->m_matrix : PnGeMatrix();
    const double W = m_dWidth, H = m_dHeight;
    const PnGeVector u = U();
    // A style of the frame's own, so the model's current style is never
    // changed while drawing.
    PnDbRegistrationOff off;
    PnDbTextStyleTableRecord style(nullptr, "");
    for (POSITION p = m_boxes.GetHeadPosition(); p;) {
        const FCS_BOX* box = m_boxes.GetNext(p);
        PnGePoint start = TextStart(*box);
        ForEachChar(*box, [&](const std::string& c, char next, std::int16_t eng, std::int16_t kor) {
            // Set again for each character, since the fonts can change within one text.
            style.Set(kor, eng, kTextScale * H, kTextScale * W, 1, 0.0, 0.0, 0.0, 4, 0);
            gl->DrawDbText(c, &style, m_dAngle, 0, start, start, m_pts, m, a.colour);
            double w = 0.0, h = 0.0;
            GfCalcCharBoxWH(c[0], next, kTextScale * W, kTextScale * H, eng, kor, &w, &h);
            // The step is the measured width plus the gap: with W = 10 and w = 6 the next
            // character starts 6.75 further along. Explode must use the same step, or its
            // characters would drift from the drawn ones.
            start = start + u * (w + kGapScale * W);
        });
    }
    for (const PnGeLine& l : Outline())
        gl->DrawLine(l, m, a.colour, nullptr, 0.0, 1.0);
    return 1;
}

short PnDbFCS::IsOn(const PnGePoint& p, double tol) {
    if (pnent::OutsideBox(*this, p, tol))
        return 0;
    return GfCheckPointINBox(&p, m_pts, tol) ? 1 : 0;
}

int PnDbFCS::RectPick(int mode, PnGePoint& a, PnGePoint& b, PnGePoint& c, int&,
                      unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    const int kind = mode & 0x30;
    // A result of zero or more from the box test is final; a negative one means that the edges
    // have to decide.
    if (const int box = pnent::BoxPick(*this, mode, a, b, c); box >= 0)
        return box;
    PnGeLine edges[4];
    // Picking uses the four corner points, not the possibly stepped lines of Outline.
    for (int k = 0; k < 4; ++k)
        edges[k] = PnGeLine(m_pts[k], m_pts[(k + 1) % 4], kPeSegment);
    auto crosses = [&](const PnGePoint& p, const PnGePoint& q) {
        // A side shorter than the tolerance has no usable direction, so it is not tried.
        if (p.DistanceTo(q) <= gvGeoTol)
            return false;
        const PnGeLine side(p, q, kPeSegment);
        for (const PnGeLine& e : edges)
            if (SegmentsMeet(side, e))
                return true;
        return false;
    };
    if (kind == 0x10) {
        // Fourth corner of the pick area: a = (0, 0), b = (4, 0) and c = (0, 3) give d = (4, 3).
        // The sides are therefore a-b, b-d, d-c and c-a.
        const PnGePoint d = b + (c - a);
        if (crosses(a, b) || crosses(b, d) || crosses(d, c) || crosses(c, a))
            return 1;
        // With no edge crossed, the frame lies wholly inside or wholly outside the area, so
        // testing one corner is enough.
        return GfIsInShearRect(m_pts[0], a, b, c) ? 1 : 0;
    }
    if (kind == 0x20)
        return crosses(a, b) ? 1 : 0;
    return 0;
}

short PnDbFCS::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                            double tol) {
    return pnent::Decided(PnDbEntity::TwoPointPick(mode, p1, p2, stretch, tol));
}

// The frame has no partial stretch: it moves as a whole, whichever points were picked.
short PnDbFCS::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    _Xform(PnGeMatrix::Translation(delta));
    return 1;
}

PnDbEntity* PnDbFCS::_Xform(const PnGeMatrix& m) {
    double s = 1.0, a = 0.0;
    const PnGeMatrix::TYPE type = m.CheckNormal(s, a);
    if (type != PnGeMatrix::kNotNormal) {
        // A rotation adds its angle, while the other shape-keeping kind reverses the sense of
        // turning. With a = 90 and a stored angle of 30, the first gives 120 and the second 60.
        m_dAngle = GfSpecificAngle(type == PnGeMatrix::kRotation ? a + m_dAngle : a - m_dAngle);
        m_dWidth *= s;
        m_dHeight *= s;
        for (POSITION p = m_boxes.GetHeadPosition(); p;) {
            FCS_BOX* b = m_boxes.GetNext(p);
            b->width *= s;
            b->height *= s;
        }
        for (PnGePoint& p : m_pts)
            p = m * p;
    } else {
        // A matrix that does not keep shapes only moves the frame.
        const PnGeVector d = (m * m_pts[0]) - m_pts[0];
        // The shift was taken before this loop, because the first pass already moves the corner it
        // is measured from. Angle and sizes stay unchanged in this case.
        for (PnGePoint& p : m_pts)
            p = p + d;
    }
    SetMBox();
    return nullptr;
}

// Adds one text entity or a set of strokes per character, then the outline as lines, all to the
// caller's list. The frame itself is left as it is.
short PnDbFCS::Explode(PnObList& out, const PnDbObject* owner) {
    const double W = m_dWidth, H = m_dHeight;
    const PnGeVector u = U(), v = V();
    const int symbolFont = gp ? gp->m_nMaxEngFont : -1;
    for (POSITION p = m_boxes.GetHeadPosition(); p;) {
        const FCS_BOX* box = m_boxes.GetNext(p);
        PnGePoint start = TextStart(*box);
        ForEachChar(*box, [&](const std::string& c, char next, std::int16_t eng, std::int16_t kor) {
            double w = 0.0, h = 0.0;
            GfCalcCharBoxWH(c[0], next, kTextScale * W, kTextScale * H, eng, kor, &w, &h);
            if (gvFcsTextMaker) {
                PsFcsText t;
                t.text = c;
                t.symbol = eng == symbolFont;
                t.style = StyleFor(eng, kor, t.symbol, W, H);
                t.height = kTextScale * H;
                // A row height of zero would divide by zero, so the factor falls back to 1.
                t.widthFactor = H != 0.0 ? W / H : 1.0;
                t.angle = m_dAngle;
                t.position = start;
                // The corners run from the start along the text, up, and back, in the same order
                // as the frame's own corners.
                t.box[0] = start;
                t.box[1] = start + u * w;
                t.box[2] = start + u * w + v * h;
                t.box[3] = start + v * h;
                // The maker may return null; the character then adds nothing, but the position
                // still moves on.
                if (PnDbEntity* e = gvFcsTextMaker(t, *this, owner))
                    out.AddTail(e);
            } else {
                ExplodeStrokes(*this, c, eng, kor, start, W, H, owner, out);
            }
            start = start + u * (w + kGapScale * W);
        });
    }
    for (const PnGeLine& l : Outline())
        out.AddTail(new PnDbLine(owner, Color(), LineType(), LineWidth(), LineScale(), Layer(),
                                 l.StartPt(), l.EndPt(), kPeSegment));
    return 1;
}

// ReadFields must take the fields in exactly this order. The mdb flag may be set only when ar
// really is a PnMdbFiler, because the cast for the string is unchecked.
void PnDbFCS::WriteBody(PnArchive& ar, bool withZ, bool mdb) const {
    for (const PnGePoint& p : m_pts)
        pnent::WritePoint(ar, p, withZ);
    ar << m_dWidth << m_dHeight << m_dAngle;
    // The count is stored in 16 bits, so boxes past 32767 are not written.
    const int count = std::min(m_boxes.GetCount(), 32767);
    ar << static_cast<std::int16_t>(count);
    POSITION p = m_boxes.GetHeadPosition();
    for (int i = 0; i < count; ++i) {
        const FCS_BOX* b = m_boxes.GetNext(p);
        ar << b->col << b->row << b->colSpan << b->rowSpan << b->width << b->height;
        const std::size_t n = std::min(b->text.size(), kMaxStoredText);
        const std::string text = b->text.substr(0, n);
        if (mdb)
            static_cast<PnMdbFiler&>(ar).SaveString(text);
        else {
            ar << static_cast<std::int16_t>(n);
            ar.Write(text.data(), static_cast<std::uint32_t>(n));
        }
        // No length precedes the font lists: the reader expects n entries in each, so a short list
        // is filled up with zeros. Outside the database form, a text of 2 bytes takes 2 for its
        // length, 2 for the bytes and 8 for the fonts.
        for (const auto* fonts : {&b->engFonts, &b->korFonts})
            for (std::size_t j = 0; j < n; ++j)
                ar << (j < fonts->size() ? (*fonts)[j] : std::int16_t{0});
    }
}

void PnDbFCS::ReadBody(PnArchive& ar, bool withZ, bool mdb, PnFcsBoxList& out) {
    try {
        ReadFields(ar, withZ, mdb, out);
    } catch (...) {
        // The list holds plain pointers, so boxes read before the failure would leak if they were
        // not freed before the exception goes on.
        FreeList(out);
        throw;
    }
}

void PnDbFCS::ReadFields(PnArchive& ar, bool withZ, bool mdb, PnFcsBoxList& out) {
    for (PnGePoint& p : m_pts)
        pnent::ReadPoint(ar, p, withZ, "frame point");
    m_dWidth = pnent::ReadFinite(ar, "frame cell width");
    m_dHeight = pnent::ReadFinite(ar, "frame row height");
    m_dAngle = pnent::ReadFinite(ar, "frame angle");
    std::int16_t count = 0;
    // The count is checked before a box is allocated. The least size of 26 bytes is 8 for the cell
    // and spans, 16 for the two sizes and 2 for the text length.
    ar >> count;
    if (count < 0)
        throw PnArchiveException(PnArchiveException::badData, "negative frame box count");
    // A box takes at least its cell, spans, size and text length.
    ar.CheckCount(static_cast<std::uint64_t>(count), 26, "frame boxes");
    for (int i = 0; i < count; ++i) {
        auto* b = new FCS_BOX;
        // The box joins the list before its fields are read, so that ReadBody can free it if one
        // of the reads throws.
        out.AddTail(b);
        ar >> b->col >> b->row >> b->colSpan >> b->rowSpan;
        b->width = pnent::ReadFinite(ar, "frame text width");
        b->height = pnent::ReadFinite(ar, "frame text height");
        if (mdb) {
            static_cast<PnMdbFiler&>(ar).LoadStringA(b->text);
            if (b->text.size() > kMaxStoredText)
                throw PnArchiveException(PnArchiveException::badData, "frame text too long");
        } else {
            std::int16_t n = 0;
            ar >> n;
            if (n < 0)
                throw PnArchiveException(PnArchiveException::badData, "negative frame text length");
            // Each byte of text brings two 16-bit font indexes with it, hence 5 bytes; after the
            // text is read, 4 of them are still to come.
            ar.CheckCount(static_cast<std::uint64_t>(n), 5, "frame text");
            b->text.resize(static_cast<std::size_t>(n));
            if (n)
                ar.ReadExact(b->text.data(), static_cast<std::uint32_t>(n));
        }
        ar.CheckCount(b->text.size(), 4, "frame font indexes");
        for (auto* fonts : {&b->engFonts, &b->korFonts}) {
            fonts->resize(b->text.size());
            for (std::int16_t& f : *fonts)
                ar >> f;
        }
    }
}

void PnDbFCS::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring()) {
        WriteBody(ar, withZ, false);
        return;
    }
    // The boxes gather in a local list and join the frame once the whole body has been read. A
    // failed read therefore adds none of them.
    PnFcsBoxList read;
    ReadBody(ar, withZ, false, read);
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    const bool remap = RemapOnArchiveRead(model);
    for (POSITION p = read.GetHeadPosition(); p;) {
        FCS_BOX* b = read.GetNext(p);
        if (remap)
            RemapFonts(*b, model);
        // Ownership passes to m_boxes; the local list deletes nothing when it goes.
        m_boxes.AddTail(b);
    }
    SetMBox();
}

Pelor::ErrorStatus PnDbFCS::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring()) {
        // The database form stores z and the string through the filer, whatever the archive
        // settings, and its font indexes are remapped on each load.
        WriteBody(*filer, true, true);
        return Pelor::eOk;
    }
    PnFcsBoxList read;
    ReadBody(*filer, true, true, read);
    const PnDbModel* model = filer->Model();
    for (POSITION p = read.GetHeadPosition(); p;) {
        FCS_BOX* b = read.GetNext(p);
        RemapFonts(*b, model);
        m_boxes.AddTail(b);
    }
    SetMBox();
    return Pelor::eOk;
}

void PnDbFCS::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op != PnUndo::kEntGeometry) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (ar.IsStoring()) {
        WriteBody(ar, true, false);
        return;
    }
    // The present geometry has to be journalled before ReadBody overwrites it, or the step could
    // not be reversed in turn.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    PnFcsBoxList read;
    ReadBody(ar, true, false, read);
    // The old boxes go only after the read has succeeded. The font indexes are taken as stored,
    // without the remapping done for drawings.
    FreeBoxes();
    m_boxes.AddTail(read);
    // Both lists hold the same pointers at this point; emptying the local one leaves m_boxes as
    // the sole owner.
    read.RemoveAll();
    SetMBox();
}
