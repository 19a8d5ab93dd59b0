// The entity records of markup files: the writer of one layer's records, the
// reader of a whole file (the kernel reads the file's frame and hands every
// record line here), and the record forms of earlier versions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "flatwork/VcFloatPoly.h"
#include "redpen/VcMarkupCloud.h"
#include "redpen/VcMarkupGroup.h"
#include "redpen/VcMarkupHyperLink.h"
#include "redpen/VcMarkupPicture.h"
#include "redpen/VcMarkupText.h"
#include "MarkupLines.h"
#include "MarkupLoad.h"
#include "MarkupMetafile.h"
#include "MarkupRecordNames.h"
#include "MarkupText.h"

using namespace redpen::detail;

namespace {

// A full turn in radians. It is the end angle of a circle whose record gives no angles.
constexpr double kTwoPi = 6.283185307179586476925286766559;
// Counts beyond these are damage, not data.
constexpr long long kMaxPoints = 1000000;
constexpr long long kMaxLines = 100000;
// The cap on the bytes of one picture or icon, 268435456 of them. The byte readers clamp a stated
// size to one above this cap, so a size that is too large stays recognisable instead of shrinking
// to one that would be accepted.
constexpr long long kMaxBytes = 256ll << 20;
// A group at this depth skips its members instead of reading them, which bounds the recursion
// between ReadKind and ReadComplex however deep a file nests.
constexpr int kMaxNesting = 8;
constexpr int kMaxIconSide = 4096;
// Old picture symbols were scaled by this.
constexpr double kOldPictureScale = 0.08547008547008547;

// The notes of the load now running on this thread, null outside one. LoadMarkupEntity points it
// at a local of its own and clears it before that local goes, so code that reaches it must check
// for null and must not keep the pointer.
thread_local LoadNotes* tNotes = nullptr;

// The axes and the tolerance that the cloud, complex and facet arc readers take from a record's
// view. The defaults are the plan view, with tolerance 0.
struct Frame {
    VcPoint3D x{1, 0, 0}, y{0, 1, 0}, d{0, 0, 1};
    double tolerance = 0.0;
};

// The view frame of a record's view: D = EYE - ORG, X = unit(UPVEC x D),
// Y = unit(D x X); the plan view without one.
Frame FrameOf(const VS_DBINFO* view) {
    Frame f;
    if (!view)
        return f;
    // The depth axis keeps the length of EYE - ORG; x and y are made unit vectors but d is not.
    // Code that needs a unit direction from d has to normalise its own result, as ReadFacetArc
    // does.
    f.d = view->eye - view->org;
    f.x = view->upVec ^ f.d;
    f.x.UnitVec();
    f.y = f.d ^ f.x;
    f.y.UnitVec();
    f.tolerance = view->tolerance;
    return f;
}

// Reads the optional view block at the head of a record. A first line other than PAGE is put back,
// because it already belongs to the attributes, and null then means the record has no view. The
// fields have no names checked here, so the order of the reads is the file format.
std::unique_ptr<VS_DBINFO> ReadView(RecordLines& r) {
    const char* line = r.Next();
    if (!line)
        return nullptr;
    if (!Begins(line, "PAGE")) {
        r.PutBack();
        return nullptr;
    }
    auto v = std::make_unique<VS_DBINFO>();
    long long page = 0;
    Integers(line, &page, 1);
    // Clamped before the cast, so a negative page becomes 0 rather than wrapping round to a huge
    // one.
    v->page = static_cast<unsigned>(std::clamp<long long>(page, 0, UINT32_MAX));
    v->tolerance = r.Real();
    v->clipDist = r.Real();
    v->scale = r.Real();
    v->initScale = r.Real();
    v->fitScale = r.Real();
    v->width = static_cast<int>(std::clamp<long long>(r.Integer(), INT32_MIN, INT32_MAX));
    v->height = static_cast<int>(std::clamp<long long>(r.Integer(), INT32_MIN, INT32_MAX));
    v->eyeFactor = r.Real();
    v->eye = r.Point();
    v->org = r.Point();
    v->upVec = r.Point();
    v->boxMin = r.Point();
    v->boxMax = r.Point();
    v->boxCenter = r.Point();
    return v;
}

// Reads colour, width and line type. Records below VD_MARKUP_VERSION hold just three colour parts
// from 0 to 1, and their width and line type stay 0.
VS_ATTRIB ReadAttrib(RecordLines& r) {
    VS_ATTRIB a{0, 0.0, 0};
    if (r.Version() < VD_MARKUP_VERSION) {
        double rgb[3] = {0.0, 0.0, 0.0};
        r.Keyed(rgb, 3);
        uint32_t colour = 0;
        for (int i = 0; i < 3; ++i) {
            // The clamp keeps the cast to an integer defined for wild values; the mask then keeps
            // the low byte. The fraction is dropped and the first part lands in the lowest byte:
            // parts 1, 0.5, 0 give 255, 127, 0 and so the colour 0x007FFF.
            const double v = std::clamp(rgb[i] * 255.0, -1e9, 1e9);
            colour |= (static_cast<uint32_t>(static_cast<long long>(v)) & 0xFF) << (8 * i);
        }
        a.color = colour;
        return a;
    }
    a.color = static_cast<uint32_t>(r.Integer());
    a.width = r.Real();
    a.lineType = static_cast<short>(std::clamp<long long>(r.Integer(), INT16_MIN, INT16_MAX));
    return a;
}

std::string Str(const VcString& s) {
    return s.GetString() ? s.GetString() : "";
}

// Passes over up to n lines and stops early when there are no more, so a short record does no harm
// here.
void Skip(RecordLines& r, int n) {
    for (int i = 0; i < n && r.Next(); ++i) {
    }
}

// Reads a count and forces it into 0..limit: with a limit of 1000000, -5 becomes 0 and 2000000
// becomes 1000000. Callers can loop on the result without a check of their own, but must still
// stop when the lines run out.
long long Count(RecordLines& r, long long limit) {
    return std::clamp<long long>(r.Integer(), 0, limit);
}

// A whole-line text field; "(null)" is the form of an empty one.
std::string Field(RecordLines& r) {
    const char* line = r.Next();
    if (!line || std::strcmp(line, "(null)") == 0)
        return "";
    return line;
}

// Takes a pointer to member, so one helper serves the different lists of LoadNotes. Outside a load
// the text is dropped.
void Note(std::vector<std::string> LoadNotes::*list, const std::string& text) {
    if (tNotes)
        (tNotes->*list).push_back(text);
}

VcEntity* ReadKind(RecordLines& r, std::string_view name, VcGL* gl, int depth);

// ---- the kinds ------------------------------------------------------------------

VcEntity* ReadLine3D(RecordLines& r, VS_ATTRIB a) {
    // The declarators of one declaration are evaluated from left to right, so p takes the first
    // point line and q the second. Reads placed in the arguments of one call would have no such
    // order; the other readers rely on the same rule.
    VcPoint3D p = r.Point(), q = r.Point();
    return new VcMarkupPolyLine(&p, &q, a, VD_MRK_LINE);
}

VcEntity* ReadCircle(RecordLines& r, VS_ATTRIB a) {
    const VcPoint3D c = r.Point(), x = r.Point(), y = r.Point();
    const double radius = r.Real();
    // The angles are optional. Without an SA line the circle stays closed, from 0 to a full turn,
    // and the line that was looked at goes back for whoever reads next.
    double start = 0.0, end = kTwoPi;
    if (const char* line = r.Next()) {
        if (Begins(line, "SA")) {
            Numbers(line, &start, 1);
            end = r.Real(kTwoPi);
        } else {
            r.PutBack();
        }
    }
    return new VcMarkupCircle(radius, start, end, c, x, y, a);
}

// The vector grows with the lines that are really there, so a large count in a short record costs
// no memory up front. The result may hold fewer than n points, and callers go by its size.
std::vector<VcPoint3D> ReadPoints(RecordLines& r, long long n) {
    std::vector<VcPoint3D> points;
    for (long long i = 0; i < n && !r.Ended(); ++i) {
        const char* line = r.Next();
        if (!line)
            break;
        double v[3] = {0, 0, 0};
        Numbers(line, v, 3);
        points.emplace_back(v[0], v[1], v[2]);
    }
    return points;
}

// Builds the entity shared by leaders, plain polylines and old arc leaders; they differ just in
// the arrow mode and in where the points come from. SetMBox comes after the vertices are in place,
// since the box has to cover them.
VcMarkupPolyLine* Polyline(const std::vector<VcPoint3D>& points, VS_ATTRIB a, short arrows) {
    auto* poly = new VcMarkupPolyLine(VD_MRK_LEADER);
    poly->SetVertices(points.data(), static_cast<int>(points.size()));
    poly->arrowMode = arrows;
    poly->SetAttrib(a);
    poly->SetMBox();
    return poly;
}

// Old records have six lines to pass over and then a word that tells an arc from a list of points;
// both get an arrow at the first point. Newer ones give the count, the arrow mode and the points,
// in that order, so the count is read well before it is used.
VcEntity* ReadLeader(RecordLines& r, VS_ATTRIB a) {
    if (r.Version() < VD_MARKUP_VERSION) {
        Skip(r, 6);
        const char* kind = r.Next();
        std::string word = kind ? std::string(AfterKey(kind)) : "";
        if (Begins(word, "ARC")) {
            const double radius = r.Real(), start = r.Real(), end = r.Real();
            const VcPoint3D c = r.Point(), x = r.Point(), y = r.Point();
            // This circle is a helper that turns the arc into points. They are copied into the
            // vector while it is still alive, and the leader is built from the copy.
            VcMarkupCircle arc(radius, start, end, c, x, y, a);
            std::vector<VcPoint3D> polygon(arc.points, arc.points + arc.count);
            return Polyline(polygon, a, VD_MRK_ARROW_FIRST);
        }
        return Polyline(ReadPoints(r, Count(r, kMaxPoints)), a, VD_MRK_ARROW_FIRST);
    }
    const long long n = Count(r, kMaxPoints);
    const short arrows = static_cast<short>(std::clamp<long long>(r.Integer(), 0, 3));
    VcMarkupPolyLine* poly = Polyline(ReadPoints(r, n), a, arrows);
    // A rectangle is stored as a leader with an ENTTYPE line after its points, since both types
    // share one record name. Any other line is put back and the entity stays a leader.
    if (const char* line = r.Next()) {
        long long type = 0;
        if (Begins(line, "ENTTYPE") && Integers(line, &type, 1) && type == VD_MRK_RECT)
            poly->SetEntType(VD_MRK_RECT);
        else
            r.PutBack();
    }
    return poly;
}

VcEntity* ReadPolyline(RecordLines& r, VS_ATTRIB a) {
    return Polyline(ReadPoints(r, Count(r, kMaxPoints)), a, VD_MRK_ARROW_NONE);
}

std::string ReadTextLines(RecordLines& r, long long n) {
    std::vector<std::string> lines;
    for (long long i = 0; i < n; ++i) {
        const char* line = r.Next();
        if (!line)
            break;
        lines.emplace_back(line);
    }
    // Text without lines is joined as a single empty line, so JoinLines is not handed an empty
    // list.
    return JoinLines(lines.empty() ? std::vector<std::string>{""} : lines);
}

void SetFace(VS_FONTINFO& font, std::string_view face) {
    // A face name that fills the whole array leaves no room for the closing null, so it counts as
    // cut even when it is exactly as long as the array.
    if (face.size() >= sizeof font.faceName && tNotes)
        ++tNotes->cutFields;
    // The precision is needed because a string_view need not end in a null; without it the copy
    // could run on past the face name.
    std::snprintf(font.faceName, sizeof font.faceName, "%.*s",
                  static_cast<int>(std::min(face.size(), sizeof font.faceName - 1)), face.data());
}

VcEntity* ReadOldText(RecordLines& r, VS_ATTRIB a) {
    const long long n = Count(r, kMaxLines);
    std::string text;
    for (long long i = 0; i < n; ++i) {
        const char* line = r.Next();
        if (!line)
            break;
        text += line;
        // Each line gets its newline, the last one too, unlike the newer text records, which go
        // through JoinLines.
        text += '\n';
    }
    r.Next();
    const VcPoint3D at = r.Point();
    const double height = r.Real();
    Skip(r, 4 + 2);
    // The old record holds one position and no box, so the four corners all start at that point.
    // The font is the current markup text font, as none is read from the record.
    VcPoint3D corners[4] = {at, at, at, at};
    return new VcMarkupText(text.c_str(), corners, vgGVariable.markupTextFont, height, a, 0);
}

VcEntity* ReadText(RecordLines& r, VS_ATTRIB a) {
    if (r.Version() < VD_MARKUP_VERSION)
        r.Next();
    const std::string text = ReadTextLines(r, Count(r, kMaxLines));
    VcPoint3D corners[4];
    for (VcPoint3D& c : corners)
        c = r.Point();
    VS_FONTINFO font{};
    if (const char* line = r.Next()) {
        // The fixed offset is the length of the key with its colon and blank. It keeps everything
        // after them, so a face name of several words survives in newer records; in older ones
        // just its first word is taken.
        const std::string_view value =
            Begins(line, "FONTNAME: ") ? std::string_view(line + 10) : AfterKey(line);
        SetFace(font, r.Version() < VD_MARKUP_VERSION ? FirstWord(value) : value);
    }
    // Reads the next integer line and clamps it before the caller narrows it: an italic value of
    // 300 becomes 255, where a bare cast to a byte would give 44. Since each call moves on by a
    // line, the assignments below must keep their order.
    auto small = [&](long long lo, long long hi) {
        return std::clamp<long long>(r.Integer(), lo, hi);
    };
    font.height = static_cast<int32_t>(small(INT32_MIN, INT32_MAX));
    font.italic = static_cast<uint8_t>(small(0, 255));
    font.strikeOut = static_cast<uint8_t>(small(0, 255));
    font.charSet = static_cast<uint8_t>(small(0, 255));
    font.underline = static_cast<uint8_t>(small(0, 255));
    font.size = static_cast<int32_t>(small(INT32_MIN, INT32_MAX));
    const double height = r.Real();
    // The weight line is optional. When it is absent the weight stays 0 from the font's
    // initialisation and the line goes back.
    if (const char* line = r.Next()) {
        long long weight = 0;
        if (Begins(line, "TextWeight") && Integers(line, &weight, 1) && weight != 0)
            font.weight = static_cast<int32_t>(std::clamp<long long>(weight, 0, 1000));
        else
            r.PutBack();
    }
    return new VcMarkupText(text.c_str(), corners, font, height, a, 0);
}

// Reads a placed picture or plot: its name, its placement, a word for the kind of content, then
// the content itself. An unknown kind gives null.
VcEntity* ReadSymbol(RecordLines& r, VS_ATTRIB a) {
    const char* line = r.Next();
    const std::string name = line ? std::string(AfterKey(line)) : "";
    double scale = 1.0;
    VcPoint3D at, maxCorner;
    bool minmax = false;
    // The placement has three forms: SCALE with a point, MINMAX with a point and the far corner of
    // the picture's box, or a line that is itself the point, which leaves the scale at 1.
    if ((line = r.Next())) {
        if (Begins(line, "SCALE")) {
            Numbers(line, &scale, 1);
            at = r.Point();
        } else if (Begins(line, "MINMAX")) {
            Numbers(line, &scale, 1);
            at = r.Point();
            maxCorner = r.Point();
            minmax = true;
        } else {
            double v[3] = {0, 0, 0};
            Numbers(line, v, 3);
            at = VcPoint3D(v[0], v[1], v[2]);
        }
    }
    line = r.Next();
    const std::string kind = line ? std::string(AfterKey(line)) : "";
    auto same = [&](const char* word) { return strcasecmp(kind.c_str(), word) == 0; };
    if (same("FILE_IMAGE")) {
        r.Next();
        const long long n = std::clamp<long long>(r.Integer(-1), -1, kMaxBytes + 1);
        std::vector<uint8_t> bytes;
        // The size is checked before any byte is read. A negative size, one above the cap or a
        // short read gives up the whole symbol, because the lines after the bytes could no longer
        // be found.
        if (n < 0 || n > kMaxBytes || r.Ended() || !r.Bytes(static_cast<size_t>(n), &bytes))
            return nullptr;
        // "\nEOD\n" closes the bytes.
        if (const char* end = r.Next()) {
            // The newline after the last byte reads as an empty line, with EOD expected on the
            // next one. EOD directly after the bytes is taken as well, and any other line is put
            // back.
            if (end[0] == '\0') {
                if (const char* eod = r.Next(); eod && std::strcmp(eod, "EOD") != 0)
                    r.PutBack();
            } else if (std::strcmp(end, "EOD") != 0) {
                r.PutBack();
            }
        }
        VcImage picture;
        if (!picture.LoadBytes(bytes.data(), bytes.size())) {
            // Kept as read, so it is written back whole, and shown as its frame.
            picture.metafile = bytes;
            Note(&LoadNotes::unshownPictures, name.empty() ? "(no name)" : name);
        }
        picture.path = name.c_str();
        if (minmax)
            picture.mbox.max = maxCorner;
        // A minimum above the maximum marks a box that holds nothing yet. It is rebuilt from the
        // origin to the far corner of the record, or to 100 by 100 without one, so that an
        // undecoded picture still has a frame to show.
        if (picture.mbox.min.x > picture.mbox.max.x) {
            picture.mbox.InitValue();
            picture.mbox.AddToMinMax(VcPoint3D(0, 0, 0));
            picture.mbox.AddToMinMax(minmax ? maxCorner : VcPoint3D(100, 100, 0));
        }
        if (r.Version() < VD_MARKUP_VERSION)
            scale *= kOldPictureScale;
        return new VcMarkupSymbol(&at, scale, &picture, a);
    }
    if (same("FILE_HPGL")) {
        VcHPGL plot;
        plot.path = name.c_str();
        // Takes polylines until a line with another first word, which is put back. The record
        // gives no count of them.
        while ((line = r.Next())) {
            if (FirstWord(line) != "FLOATPOLYLINE") {
                r.PutBack();
                break;
            }
            uint32_t colour = 0;
            if (r.Version() >= VD_MARKUP_VERSION) {
                const char* c = r.Next();
                long long v = 0;
                if (c) {
                    // Integers and Numbers expect a key before the values, as in the PAGE line.
                    // These lines are bare numbers, so a dummy key is put in front; without it the
                    // first number would be taken for the key.
                    Integers(std::string("x ") + c, &v, 1);
                    colour = static_cast<uint32_t>(v);
                }
            }
            long long count = 0;
            if (const char* c = r.Next())
                Integers(std::string("x ") + c, &count, 1);
            count = std::clamp<long long>(count, 0, kMaxPoints);
            std::vector<VS_FLOAT_PNT> points;
            for (long long i = 0; i < count; ++i) {
                const char* p = r.Next();
                if (!p)
                    break;
                std::string t = std::string("x ") + p;
                // A point line may separate its values with commas: "1.5,2,1" becomes "x 1.5 2 1"
                // and gives x 1.5, y 2 and pen 1.
                std::replace(t.begin(), t.end(), ',', ' ');
                double v[3] = {0, 0, 0};
                Numbers(t, v, 3);
                short pen = static_cast<short>(std::clamp(v[2], -32768.0, 32767.0));
                // Old records use another pen code: their 1 becomes 0, and any other value becomes
                // 1.
                if (r.Version() < VD_MARKUP_VERSION)
                    pen = pen == 1 ? 0 : 1;
                // Clamped to just inside the range of a float, since converting a double beyond it
                // is undefined.
                points.push_back({static_cast<float>(std::clamp(v[0], -3e38, 3e38)),
                                  static_cast<float>(std::clamp(v[1], -3e38, 3e38)), pen});
            }
            auto* poly = new VcFloatPolyLine(points.data(), static_cast<int32_t>(points.size()));
            poly->attrib.color = colour;
            poly->SetMBox();
            plot.AddEntity(poly);
        }
        plot.SetMBox();
        return new VcMarkupSymbol(&at, scale, &plot, a);
    }
    return nullptr;
}

// Serves both HYPERLINK and 3D_BITMAP_LIST records. The link gets two members in a fixed order,
// first the icon and then its name as text, and its box is set once both are in. The unique_ptr
// frees the link if the record turns out to be unusable.
VcEntity* ReadHyperLink(RecordLines& r, VS_ATTRIB a) {
    auto link = std::make_unique<VcMarkupHyperLink>();
    link->VcEntity::SetAttrib(a);
    link->insertion = r.Point();
    link->name = Field(r).c_str();
    if (r.Version() >= VD_MARKUP_VERSION) {
        const long long n = Count(r, kMaxLines);
        std::vector<std::string> lines;
        for (long long i = 0; i < n; ++i) {
            const char* line = r.Next();
            if (!line)
                break;
            // Empty note lines are written as "(null)" and are left out here, so a note made up of
            // nothing else becomes an empty one.
            if (std::strcmp(line, "(null)") != 0)
                lines.emplace_back(line);
        }
        link->note = lines.empty() ? "" : JoinLines(lines).c_str();
    } else {
        link->note = Field(r).c_str();
    }
    link->iconPath = Field(r).c_str();
    const char* line = r.Next();
    // The TYPE line is required. Without it the fields that follow can't be told apart, and the
    // link is dropped.
    if (!line || !Begins(line, "TYPE"))
        return nullptr;
    long long kind = 0;
    Integers(line, &kind, 1);
    link->kind = static_cast<int>(std::clamp<long long>(kind, INT32_MIN, INT32_MAX));
    link->target = Field(r).c_str();
    link->parameters = Field(r).c_str();
    long long size[2] = {0, 0};
    if ((line = r.Next()))
        Integers(line, size, 2);
    const long long w = std::clamp<long long>(size[0], 0, kMaxIconSide);
    const long long h = std::clamp<long long>(size[1], 0, kMaxIconSide);
    // A side outside 0..4096 is clamped and noted once for the pair: 5000 by 32 becomes 4096 by 32
    // and adds one to the cut fields.
    if ((w != size[0] || h != size[1]) && tNotes)
        ++tNotes->cutFields;
    link->iconWidth = static_cast<int>(w);
    link->iconHeight = static_cast<int>(h);
    const long long n = std::clamp<long long>(r.Integer(), -1, kMaxBytes + 1);
    // A hyperlink always holds its icon member, an empty one when it has no
    // bitmap, as one made by the tool does.
    auto* icon = new VcImageEntity();
    icon->mbox.AddToMinMax(link->insertion);
    link->AddEntity(icon);
    if (n > 0 && n <= kMaxBytes) {
        std::vector<uint8_t> bytes;
        if (r.Bytes(static_cast<size_t>(n), &bytes)) {
            // The newline that closes the bytes reads as an empty line and is used up; a line with
            // text belongs to what follows and is put back.
            if (const char* end = r.Next(); end && end[0] != '\0')
                r.PutBack();
            if (icon->FillImageFromBuffer(bytes.data(), bytes.size(), nullptr) != 0)
                Note(&LoadNotes::unshownPictures,
                     std::string("the icon of \"") + Str(link->name) + "\"");
        }
    }
    VcPoint3D corners[4] = {link->insertion, link->insertion, link->insertion, link->insertion};
    link->AddEntity(new VcMarkupText(link->name.GetString(), corners, vgGVariable.markupTextFont,
                                     link->iconHeight, a, 1));
    link->SetMBox();
    const std::string label = link->name.IsEmpty() ? "(no name)" : Str(link->name);
    // Links are not refused on load. Those with a kind other than 0 and those that leave the
    // folder are listed for the message after the load, and one link can appear in both lists.
    if (link->kind != 0)
        Note(&LoadNotes::programLinks, label + " (" + Str(link->target) + ")");
    if (link->LeavesFolder())
        Note(&LoadNotes::outsideLinks, label + " (" + Str(link->target) + ")");
    return link.release();
}

// A cloud record is nine arcs with no count in front. An arc holds no axes of its own, so all nine
// lie in the x and y of the record's view.
VcEntity* ReadCloud(RecordLines& r, VS_ATTRIB a, const Frame& f) {
    auto* cloud = new VcMarkupCloud();
    for (int i = 0; i < 9; ++i) {
        const VcPoint3D c = r.Point();
        const double start = r.Real(), end = r.Real(), radius = r.Real();
        cloud->AddEntity(new VcMarkupCircle(radius, start, end, c, f.x, f.y, a));
    }
    cloud->SetAttrib(a);
    return cloud;
}

// The old list form is not kept arc by arc. Two opposite corners are worked out from its six arcs
// and the cloud is created afresh between them.
VcEntity* ReadCloudList(RecordLines& r, VS_ATTRIB a, const Frame& f, VcGL* gl) {
    VcPoint3D p[6];
    double an[6] = {}, bn[6] = {};
    for (int i = 0; i < 6; ++i) {
        p[i] = r.Point();
        double v[6] = {};
        for (double& x : v)
            x = r.Real();
        an[i] = v[2];
        bn[i] = v[3];
    }
    // Creating the cloud needs the view. The check stands after the reads, so the lines of the
    // record are used up either way.
    if (!gl)
        return nullptr;
    // Two of the arcs widen each corner outwards. With p[0].x = 10 and bn[0] = 2 the first x is 8;
    // with p[5].y = 50 and an[5] = 3 the first y is 53. Both corners take their z from the first
    // arc.
    VcPoint3D first(p[0].x - bn[0], p[5].y + an[5], p[0].z);
    VcPoint3D second(p[3].x + bn[3], p[2].y - an[2], p[0].z);
    auto* cloud = new VcMarkupCloud();
    cloud->Create(gl, &first, &second, f.x, f.y, f.d, a);
    cloud->SetAttrib(a);
    return cloud;
}

VcEntity* ReadComplex(RecordLines& r, VS_ATTRIB a, const Frame& f, VcGL* gl, int depth) {
    const long long n = Count(r, kMaxPoints);
    std::vector<VcPoint3D> points = ReadPoints(r, n);
    // A complex without points may be a group: both share the name 3D_COMPLEX, and the MEMBERS
    // line tells them apart. Without that line the result is an empty complex.
    if (points.empty()) {
        const char* line = r.Next();
        if (!line || !Begins(line, "MEMBERS")) {
            if (line)
                r.PutBack();
            return new VcMarkupComplex();
        }
        long long k = 0;
        Integers(line, &k, 1);
        auto* group = new VcMarkupGroup(a, VD_MRK_GROUP);
        for (long long i = 0; i < std::clamp<long long>(k, 0, kMaxPoints) && !r.Ended(); ++i) {
            const char* type = r.Next();
            if (!type)
                break;
            // The member's type line has already been read, as ReadKind expects. An unknown type
            // comes back null with its lines unread, and the loop below moves on to the member's
            // end.
            if (depth < kMaxNesting)
                group->AddEntity(ReadKind(r, type, gl, depth + 1));
            // The member's end; lines its reader left are skipped.
            while (const char* rest = r.Next())
                if (std::strcmp(rest, "MEMBER_END") == 0)
                    break;
        }
        return group;
    }
    VcList list;
    for (const VcPoint3D& p : points)
        list.AddTail(new VcPoint3D(p));
    auto* complex = new VcMarkupComplex(&list, f.x, f.y, a);
    // The points in the list belong to this function and are freed once the complex has been built
    // from them.
    VgForEach<VcPoint3D>(list, [](VcPoint3D* p) { delete p; });
    return complex;
}

// Tells whether the record is of an earlier version and, if so, also passes over the 17 lines that
// stand before its points. Because of that side effect it must be called exactly once per record,
// before the first point is read.
bool Old(RecordLines& r) {
    if (r.Version() >= VD_MARKUP_VERSION)
        return false;
    Skip(r, 17);
    return true;
}

VcEntity* ReadDimLinear(RecordLines& r, VS_ATTRIB a) {
    const bool old = Old(r);
    VS_MARKUP_DIM_LIN_3D d;
    // The order of this list is the order of the points in the file, not that of the struct.
    // Changing it would assign the points wrongly without any error.
    for (VcPoint3D* p : {&d.CP, &d.ELP, &d.EP, &d.EXP, &d.SLP, &d.SP, &d.SXP})
        *p = r.Point();
    if (old)
        Skip(r, 3);
    d.TYPE = static_cast<short>(std::clamp<long long>(r.Integer(), INT16_MIN, INT16_MAX));
    d.ENDPT = r.Point();
    return new VcMarkupDimLin(&d, a);
}

VcEntity* ReadDimDia(RecordLines& r, VS_ATTRIB a) {
    VS_MARKUP_DIM_DIA_3D d;
    if (Old(r)) {
        VcPoint3D p[5];
        for (VcPoint3D& q : p)
            q = r.Point();
        Skip(r, 4);
        d.SXP = p[0];
        d.SP = p[1];
        d.NZ = p[4];
        // Old records hold no centre. It is the middle of the second and fourth points: (0,0,0)
        // and (10,0,0) give (5,0,0). The third point is read just to keep the place.
        d.CP = (d.SP + p[3]) / 2.0;
        d.TYPE = 0;
    } else {
        d.CP = r.Point();
        d.SP = r.Point();
        d.SXP = r.Point();
        d.NZ = r.Point();
        d.TYPE = static_cast<short>(std::clamp<long long>(r.Integer(), INT16_MIN, INT16_MAX));
    }
    return new VcMarkupDimDia(&d, a);
}

VcEntity* ReadDimRadius(RecordLines& r, VS_ATTRIB a) {
    const bool old = Old(r);
    VS_MARKUP_DIM_RAD_3D d;
    d.CP = r.Point();
    d.SXP = r.Point();
    d.SLP = r.Point();
    d.NZ = r.Point();
    if (old)
        Skip(r, 4);
    return new VcMarkupDimRad(&d, a);
}

VcEntity* ReadDimAngle(RecordLines& r, VS_ATTRIB a) {
    VS_MARKUP_DIM_ANG_3D d;
    // The old form has its own order of points and some extra fields. The reads whose result is
    // dropped keep the later ones on the right lines.
    if (Old(r)) {
        d.EXP = r.Point();
        d.SXP = r.Point();
        r.Point();
        d.CP = r.Point();
        d.SLP = r.Point();
        d.ELP = r.Point();
        d.SP = r.Point();
        d.EP = r.Point();
        r.Real();
        r.Real();
        d.R = r.Real();
        r.Real();
        r.Point();
    } else {
        for (VcPoint3D* p : {&d.CP, &d.ELP, &d.EP, &d.EXP, &d.SLP, &d.SP, &d.SXP})
            *p = r.Point();
        d.R = r.Real();
    }
    return new VcMarkupDimAng(&d, a);
}

VcEntity* ReadFacetVertex(RecordLines& r, VS_ATTRIB a) {
    // Called for the lines it skips; the answer is not needed, as the points are the same in both
    // forms.
    Old(r);
    const VcPoint3D sp = r.Point(), ep = r.Point();
    return new VcMarkupDimFctVtx(sp, ep, a);
}

VcEntity* ReadFacetArc(RecordLines& r, VS_ATTRIB a, const Frame& f) {
    Old(r);
    const VcPoint3D sp = r.Point(), ep = r.Point(), cp = r.Point();
    if (const char* line = r.Next()) {
        double v[3] = {0, 0, 0};
        // A leader point counts only with all three coordinates. Otherwise the line is put back
        // and the point is worked out below.
        if (Begins(line, "LP") && Numbers(line, v, 3) == 3)
            return new VcMarkupDimFctArc(sp, ep, cp, VcPoint3D(v[0], v[1], v[2]), a);
        r.PutBack();
    }
    // The leader point lies off cp, halfway between the in-plane normal of the chord and its
    // backward direction. With sp to ep along x and the view along z, u is (1,0,0), v is (0,1,0)
    // and w about (-0.707,0.707,0); a tolerance of 0.5 puts the point 30 units out. Without a view
    // the tolerance is 0 and the point falls on cp.
    VcPoint3D u = ep - sp;
    u.UnitVec();
    VcPoint3D v = f.d ^ u;
    v.UnitVec();
    VcPoint3D w = v - u;
    w.UnitVec();
    return new VcMarkupDimFctArc(sp, ep, cp, cp + w * (60.0 * f.tolerance), a);
}

// The record names in the order the reader compares them, with the number
// of characters compared (0: the whole line).
struct Kind {
    const char* name;
    size_t compared;
    int id;
};
// Ids private to the reader, which join kKinds to the switch in ReadKind. They are not the VD_MRK
// type codes of the entities.
enum {
    kLine,
    kCircle,
    kPolyline,
    kLeader,
    kOldText,
    kComplex,
    kCloud,
    kCloudList,
    kText,
    kDimLin,
    kDimDia,
    kDimRad,
    kFacetVertex,
    kFacetArc,
    kDimAng,
    kBitmapList,
    kHyperLink,
    kWrapper,
    kSymbol
};
// A new name must not be caught by the prefix of an earlier row, as the first match wins. The
// compared length can be shorter than the name: 3D_DIM_LINEAR is matched on its first 11
// characters, 3D_DIM_LINE.
constexpr Kind kKinds[] = {
    {"3D_LINE", 7, kLine},
    {"3D_CIRCLE", 9, kCircle},
    {"3D_POLYLINE", 11, kPolyline},
    {"3D_LEADER", 9, kLeader},
    {"3D_TEXT", 7, kOldText},
    {"3D_COMPLEX", 10, kComplex},
    {"CLOUD", 5, kCloud},
    {"3D_CLOUD_LIST", 0, kCloudList},
    {"3D_TTF_TEXT", 11, kText},
    {"3D_DIM_LINEAR", 11, kDimLin},
    {"3D_DIM_DIA", 10, kDimDia},
    {"3D_DIM_RADIUS", 13, kDimRad},
    {"3D_DIM_FACET_VERTEX", 19, kFacetVertex},
    {"3D_DIM_FACET_ARC", 16, kFacetArc},
    {"3D_DIM_ANGLE", 12, kDimAng},
    {"3D_BITMAP_LIST", 14, kBitmapList},
    {"HYPERLINK", 9, kHyperLink},
    {"3D_WRAPPER", 10, kWrapper},
    {"SYMBOL", 6, kSymbol},
};

// Finds the id for a type line, or -1. Text after the compared characters is ignored, so "3D_LINE
// 2" is still a line, while a line shorter than the prefix can't match. 3D_CLOUD_LIST has to match
// in full.
int KindOf(std::string_view line) {
    for (const Kind& k : kKinds) {
        if (k.compared == 0
                ? line == k.name
                : line.substr(0, k.compared) == std::string_view(k.name).substr(0, k.compared))
            return k.id;
    }
    return -1;
}

// Reads one record after its type line: the optional view, the attributes, then the body of its
// kind. That order holds for every kind, which is why the body readers get the attributes and the
// frame ready made. Null means an unknown type or a body that could not be used.
VcEntity* ReadKind(RecordLines& r, std::string_view line, VcGL* gl, int depth) {
    const int kind = KindOf(line);
    if (kind < 0)
        return nullptr;
    std::unique_ptr<VS_DBINFO> view = ReadView(r);
    const Frame frame = FrameOf(view.get());
    const VS_ATTRIB a = ReadAttrib(r);
    VcEntity* e = nullptr;
    switch (kind) {
    case kLine:
        e = ReadLine3D(r, a);
        break;
    case kCircle:
        e = ReadCircle(r, a);
        break;
    case kPolyline:
        e = ReadPolyline(r, a);
        break;
    case kLeader:
        e = ReadLeader(r, a);
        break;
    case kOldText:
        e = ReadOldText(r, a);
        break;
    case kComplex:
        e = ReadComplex(r, a, frame, gl, depth);
        break;
    case kCloud:
        e = ReadCloud(r, a, frame);
        break;
    case kCloudList:
        e = ReadCloudList(r, a, frame, gl);
        break;
    case kText:
        e = ReadText(r, a);
        break;
    case kDimLin:
        e = ReadDimLinear(r, a);
        break;
    case kDimDia:
        e = ReadDimDia(r, a);
        break;
    case kDimRad:
        e = ReadDimRadius(r, a);
        break;
    case kFacetVertex:
        e = ReadFacetVertex(r, a);
        break;
    case kFacetArc:
        e = ReadFacetArc(r, a, frame);
        break;
    case kDimAng:
        e = ReadDimAngle(r, a);
        break;
    case kBitmapList:
    case kHyperLink:
        e = ReadHyperLink(r, a);
        break;
    case kWrapper:
    case kSymbol:
        e = ReadSymbol(r, a);
        break;
    }
    if (e && view) {
        // The view is handed on only after the body has made an entity. The record itself stays
        // owned here and is freed on return.
        e->SetViewRecord(view.get());
    }
    return e;
}

// The callback that LoadMarkupEntity gives the kernel for each record. Nesting starts at 0 here
// and grows only through the members of groups.
VcEntity* ReadRecord(VcMarkupReader& in, const char* line, VcGL* gl) {
    RecordLines r(in);
    return ReadKind(r, line, gl, 0);
}

} // namespace

namespace redpen::detail {

// The names returned must be ones that kKinds recognises, or a saved record could not be read
// back. Rectangles share the name of leaders and groups that of complexes; the reader separates
// them by the ENTTYPE and MEMBERS lines.
const char* RecordNameOf(short type) {
    switch (type) {
    case VD_MRK_LINE:
        return "3D_LINE";
    case VD_MRK_CIRCLE:
        return "3D_CIRCLE";
    case VD_MRK_LEADER:
    case VD_MRK_RECT:
        return "3D_LEADER";
    case VD_MRK_TEXT:
        return "3D_TTF_TEXT";
    case VD_MRK_SYMBOL:
        return "SYMBOL";
    case VD_MRK_HYPERLINK:
        return "HYPERLINK";
    case VD_MRK_CLOUD:
        return "CLOUD";
    case VD_MRK_GROUP:
        return "3D_COMPLEX";
    case VD_MRK_DIM_LIN:
        return "3D_DIM_LINEAR";
    case VD_MRK_DIM_DIA:
        return "3D_DIM_DIA";
    case VD_MRK_DIM_RAD:
        return "3D_DIM_RADIUS";
    case VD_MRK_DIM_ANG:
        return "3D_DIM_ANGLE";
    case VD_MRK_DIM_FCT_VTX:
        return "3D_DIM_FACET_VERTEX";
    case VD_MRK_DIM_FCT_ARC:
        return "3D_DIM_FACET_ARC";
    default:
        return nullptr;
    }
}

LoadNotes* CurrentNotes() {
    return tNotes;
}

// Builds one message from all that was noted, a sentence for each kind of note. With nothing noted
// it returns an empty string, without the heading, and the caller takes that as nothing to show.
std::string LoadNotes::Text(const std::string& path) const {
    std::string text;
    auto list = [](const std::vector<std::string>& items) {
        std::string s;
        for (const std::string& i : items)
            s += (s.empty() ? "" : ", ") + i;
        return s;
    };
    if (!programLinks.empty())
        text += std::to_string(programLinks.size()) +
                " hyperlink(s) name a program: " + list(programLinks) +
                ". Following them opens only documents and web addresses, after asking; no "
                "program is started and no parameters are passed.\n";
    if (!outsideLinks.empty())
        text += std::to_string(outsideLinks.size()) +
                " hyperlink(s) lead out of the markup file's folder: " + list(outsideLinks) +
                ". Their full targets are shown before they open.\n";
    if (!unshownPictures.empty())
        text +=
            std::to_string(unshownPictures.size()) +
            " picture(s) could not be decoded and show only their frame: " + list(unshownPictures) +
            ". They are kept and saved as they were.\n";
    if (cutFields)
        text += std::to_string(cutFields) + " field(s) too long or too large were cut to fit.\n";
    if (!text.empty())
        text = "The markup file " + path + ":\n" + text;
    return text;
}

} // namespace redpen::detail

// Writes the visible entities of a layer, each between its begin and end lines. Missing arguments
// write nothing and still return 0.
DV_PLUGIN_ENTRY(SaveMarkupEntity)(std::FILE* f, VcMarkupLayer* layer) {
    if (!f || !layer)
        return 0;
    VgForEach<VcEntity>(layer->entList, [&](VcEntity* e) {
        // Leaves just this entity out: the return ends the lambda, not the walk. Hidden entities
        // are therefore absent from the saved file.
        if (e->visible == 0)
            return;
        std::fputs("ENTITY_BEGIN\n", f);
        // An entity of another class writes no body, but its begin and end lines still stand as a
        // pair.
        if (auto* markup = dynamic_cast<VcMarkupEnt*>(e))
            markup->SaveEntity(f);
        std::fputs("ENTITY_END\n", f);
    });
    return 0;
}

// Loads a whole markup file through the kernel, with ReadRecord for the records, and collects what
// the user should know on the way. The result is the kernel's; 1 is returned for a missing file.
DV_PLUGIN_ENTRY(LoadMarkupEntity)(VcMarkupFile* file, VcGL* gl) {
    if (!file)
        return 1;
    LoadNotes notes;
    VcString path;
    if (VgFindMarkupPath(file->document, &path) == 0 && path.GetString()) {
        const std::string p = path.GetString();
        // The folder is the path up to the last slash: "/work/set/a.mrk" gives "/work/set", and a
        // bare "a.mrk" gives ".". It has to be in the notes before the load starts, as links are
        // judged while they are read.
        const size_t cut = p.find_last_of('/');
        notes.folder = cut == std::string::npos ? "." : p.substr(0, cut);
    }
    // Set just around the load, since the notes live on this stack frame. The message is built
    // from the local afterwards and does not need the pointer.
    tNotes = &notes;
    const short result = VcMarkupReader::Load(file, gl, ReadRecord);
    tNotes = nullptr;
    const std::string text = notes.Text(path.GetString() ? path.GetString() : "");
    // One message for the whole file, after the load, and only when it succeeded; on a failure the
    // result alone reports it.
    if (result == 0 && !text.empty())
        VgMessageBox(const_cast<char*>(text.c_str()));
    return result;
}
