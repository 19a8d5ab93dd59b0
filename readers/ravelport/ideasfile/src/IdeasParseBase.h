#pragma once
// What both drawing parsers keep while they read: the header's failure, a
// record left out with its reason, and the end of a cut file; and what
// they do alike with what they read, whatever the form gave it in.
#include <climits>
#include <cstddef>
#include <string>
#include <utility>

#include "ideasfile/IdeasDrawing.h"

namespace ravelport::detail {

enum class Got { Ok, Bad, Cut };

class IdeasParseBase {
protected:
    explicit IdeasParseBase(IdeasParse& out) : p_(out), d_(out.drawing) {}

    // The first failure of the header sections stands; false.
    bool Fail(const std::string& why, IdeasParseStatus status = IdeasParseStatus::HeaderCut) {
        if (p_.status == IdeasParseStatus::Ok) {
            p_.status = status;
            p_.why = why;
        }
        return false;
    }

    Got Bad(const IdeasRecord& r, const std::string& why) {
        d_.problems.push_back("record " + std::to_string(r.id) + " (" + d_.Where(r.where) +
                              "): " + why + "; it is left out");
        return Got::Bad;
    }

    // The record ends the entity section, and the records after it are lost.
    Got Cut(const IdeasRecord& r, const std::string& why = "the file ends inside it") {
        d_.problems.push_back("record " + std::to_string(r.id) + " (" + d_.Where(r.where) +
                              "): " + why + ": the rest of the file is left out");
        d_.cut = true;
        return Got::Cut;
    }

    // A record read whole joins the drawing; false when the section ends.
    bool Keep(Got g, IdeasRecord& r) {
        if (g == Got::Ok)
            d_.records.push_back(std::move(r));
        return g != Got::Cut;
    }

    // A view read (readable: its scale, window and origin are numbers) joins
    // the drawing; one out of the slots or unreadable is left out and said.
    void KeepView(std::size_t v, IdeasView view, bool readable, const char* unreadable,
                  const double* window, double tx, double ty) {
        const std::string number = std::to_string(v);
        if (v >= std::size_t(kIdeasViewSlots)) {
            d_.problems.push_back("view " + number + ": views are numbered 1 to " +
                                  std::to_string(kIdeasViewSlots - 1) +
                                  "; the view and its entities are left out");
            return;
        }
        if (!readable) {
            d_.problems.push_back("view " + number + ": its scale, window or origin " + unreadable +
                                  "; the view is left out");
            return;
        }
        view.scale = window[0], view.xmin = window[1], view.ymin = window[2];
        view.xmax = window[4], view.ymax = window[5];
        view.tx = tx, view.ty = ty;
        d_.views[int(v)] = std::move(view);
    }

    // A definition of the table 0 to top joins it at its index; one that
    // names an entry outside is left out and said (what: the table's word).
    void KeepDefinition(IdeasDefinition def, int top, bool complete, const char* what) {
        if (!complete || def.index < 0 || def.index > top) {
            d_.problems.push_back(std::string(what) + " " + def.name + " names entry " +
                                  std::to_string(def.index) + " of a table of 0 to " +
                                  std::to_string(top) + ": it is left out");
            return;
        }
        const std::size_t at = std::size_t(def.index);
        d_.definitions[at] = std::move(def);
    }

    // The spline's form, order and weights from its header: n control
    // points in count numbers (unit: what the form counts them in).
    Got SplineShape(IdeasRecord& r, int n, int form, int count, const char* unit,
                    IdeasSplineData& s) {
        s.form = form;
        s.order = ((form >> 4) & 7) + 1;
        s.rational = (long long)count >= 4LL * n + s.order + 8;
        const long long need = (long long)n * (s.rational ? 4 : 3) + s.order + 8;
        if (n < 1 || need > count)
            return Bad(r, "its " + std::to_string(count) + " " + unit + " cannot hold " +
                              std::to_string(n) + " control points and their knots");
        return Got::Ok;
    }

    // The numbers of the geometry records' first numbers: view, a number,
    // colour and style.
    static void Place(IdeasRecord& r, const int* v) {
        r.view = v[0] < 0 ? 0 : v[0];
        r.colour = v[2];
        r.style = v[3];
    }

    // A text's numbers: view, a number, colour, font, adjustment, a number
    // and the text's length.
    static void TextNumbers(IdeasRecord& r, const int* v, IdeasTextData& t) {
        r.view = v[0] < 0 ? 0 : v[0];
        r.colour = v[2];
        t.font = v[3] == INT_MIN ? INT_MAX : (v[3] < 0 ? -v[3] : v[3]);
        t.adjust = v[4];
        t.length = v[6];
    }

    static void Instance(IdeasRecord& r, const int* v, const double* a) {
        r.view = v[0] < 0 ? 0 : v[0];
        r.data = IdeasInstanceData{v[3], v[4], a[0], a[1], a[2], a[3]};
    }

    // A dimension's header numbers and the lengths its blocks give; the
    // dimension joins the record.
    void FinishDimension(IdeasRecord& r, const int* h, IdeasDimensionData& dim) const {
        r.view = h[0] < 0 ? 0 : h[0];
        r.colour = h[2];
        dim.textLength = h[4];
        dim.suffixLength = dim.I(5);
        const double prefix = dim.D(115);
        dim.prefixLength =
            d_.level == 1 ? (prefix > 0 && prefix < 1e9 ? int(prefix) : 0) : dim.I(17);
        r.data = std::move(dim);
    }

    // The record read by the parser's reader of its kind into g; false for
    // a kind no reader knows (the record is passed over).
    template <class Parser> static bool ReadByKind(Parser& parser, IdeasRecord& r, Got& g) {
        switch (r.Kind()) {
        case kIdeasPoint:
            g = parser.Point(r);
            return true;
        case kIdeasLine:
            g = parser.LineRecord(r);
            return true;
        case kIdeasArc:
            g = parser.Arc(r);
            return true;
        case kIdeasEllipse:
            g = parser.Ellipse(r);
            return true;
        case kIdeasSpline:
            g = parser.Spline(r);
            return true;
        case kIdeasInstance:
            g = parser.InstanceRecord(r);
            return true;
        case kIdeasText:
            g = parser.Text(r);
            return true;
        case kIdeasDimension:
            g = parser.Dimension(r);
            return true;
        default:
            return false;
        }
    }

    IdeasParse& p_;
    IdeasDrawing& d_;
};

} // namespace ravelport::detail
