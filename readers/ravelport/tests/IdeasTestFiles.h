/*
 * Turns one description of a drawing into the bytes of an ASCII drafting file or of a binary
 * drawing file in either byte order. A Drawing carries views, definitions, groups and records, and
 * a writer appends them to a single string in file order, header first and records last. Both
 * writers choose block lengths from the version, partly through Level and partly by exact version
 * number. Nothing in the output marks where a block of fillers ends, so one line or word too many
 * shifts everything behind it.
 */
#pragma once
// I-DEAS test files written from their record layouts: one description of
// a drawing written as an ASCII drafting file or as a binary drawing file of
// either byte order, and Web Access model files line by line.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace ideastest {

// The number counts from 1 and picks the view's flag at number - 1. It must stay within the
// version's flag table, which neither writer checks: up to 32, 64 or 256 in ASCII, and one less in
// binary. Two views with the same number share a flag but get a block each.
struct View {
    int number = 1;
    double scale = 1.0;
    double xmin = -1000, ymin = -1000, xmax = 1000, ymax = 1000;
    double tx = 0.0, ty = 0.0;
    std::string name;
};

// The index is written as given, so it has to be the number that an Instance names in its
// definition field.
struct Def {
    int kind = 33;
    int index = 1;
    std::string name; // empty: the file gives none
    std::vector<double> members;
};

struct Point {
    double x = 0, y = 0;
};
struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct Arc {
    double cx = 0, cy = 0, r = 1, start = 0, sweep = 90;
};
struct Ellipse {
    double cx = 0, cy = 0, major = 2, minor = 1, rotation = 0, start = 0, sweep = 360;
};
// Bits 4 to 6 of the form hold the order less one: 0x30 gives 3 + 1 = 4. The points take three
// values each in xyw even when the weight is not written, and the writers expect one knot for each
// point plus the order.
struct Spline {
    int form = 0x30;
    std::vector<double> xyw; // x, y, w of each point (w written only when rational)
    std::vector<double> knots;
    bool rational = false;
};
struct Text {
    int font = 1, adjust = 1;
    double x = 0, y = 0, height = 5, width = 5, angle = 0, slant = 0;
    std::string text;
    // A length set by hand goes into the record as it stands, which lets a test state a length
    // that differs from the text.
    int length = -1; // -1: the text's size
};
struct Instance {
    int definition = 1, mirror = 0;
    double x = 0, y = 0, angle = 0, scale = 1;
};
// A dimension: the blocks as the file holds them (I[k], D[k]).
struct Dimension {
    // The writers index these blocks without a check, up to 32 integers and 140 reals, so a test
    // should change elements and not shrink the vectors.
    std::vector<int> ints = std::vector<int>(32, 0);
    std::vector<double> reals = std::vector<double>(140, 0.0);
    std::string text, upper, lower;
    bool dual = false;
    std::string dualTexts; // the binary form's dual-dimension bytes
};

using Body = std::variant<Point, Line, Arc, Ellipse, Spline, Text, Instance, Dimension>;

// The type is not derived from the body: the writers put the number down as given and choose the
// layout by the variant. A test that changes the body must set the matching type as well.
struct Record {
    int type = 2;
    int id = 1;
    int view = 1;
    int colour = 0, style = 1;
    Body body;
    int tag = 32200;
};

struct Drawing {
    int version = 16; // the file type (ASCII) or version word (binary)
    std::vector<View> views{View{}};
    std::vector<Def> defs;
    bool endTable = false; // a kind-30 entry after the definitions
    std::vector<Record> records;
    std::vector<std::string> groups; // named groups (flag sets)
};

// Groups the versions by the layout of their records, from 0 for the oldest to 3 for version 16.
// Versions such as 10, 12 and 14 fall through to 2; what sets them apart from one another is
// decided in the writers by exact number.
inline int Level(int version) {
    switch (version) {
    case 6:
    case 7:
        return 0;
    case 8:
        return 1;
    case 16:
        return 3;
    default:
        return 2;
    }
}

// to_chars without a precision gives the shortest text that reads back to the same double,
// whatever the locale, so a test can compare coordinates exactly. It writes no terminator, hence
// the string is built from the end pointer.
inline std::string Num(double v) {
    char b[64];
    auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

// ---- the ASCII drafting file ----

class Ascii {
public:
    // Only a reference is kept, so the drawing must outlive the writer. The output string is never
    // cleared, which makes a writer good for one Write.
    explicit Ascii(const Drawing& d) : d_(d), level_(Level(d.version)) {}

    std::string Write() {
        const int t = d_.version;
        // Mode 2 adds a header line here and one more filler line to each view block in ViewBlock,
        // so both places must agree.
        const int mode = (t == 10 || t == 14 || t == 16) ? 2 : 0;
        // With eight flags to a line this makes 32 flags up to version 7, 256 for version 16 and
        // 64 for the rest. The same count sizes the view flags, the group flags and each group's
        // own flags.
        const int flagLines = t <= 7 ? 4 : t == 16 ? 32 : 8;
        L(std::to_string(t) + " 0 " + std::to_string(mode));
        L("0 0");
        if (t == 10 || t == 14)
            L("0");
        L("1");
        // Lines the reader passes over; the fifth names the system.
        for (int i = 0; i < 3; ++i)
            L("I-DEAS Drafting");
        if (mode == 2)
            L("0 0");
        std::vector<int> views(std::size_t(8 * flagLines), 0);
        for (const View& v : d_.views)
            views[std::size_t(v.number - 1)] = 1;
        Flags(views, flagLines);
        // Named groups.
        L("0");
        // The groups take the first flags in their order, so there may be no more groups than
        // flags.
        std::vector<int> groups(std::size_t(8 * flagLines), 0);
        for (std::size_t g = 0; g < d_.groups.size(); ++g)
            groups[g] = 1;
        Flags(groups, flagLines);
        for (const std::string& g : d_.groups) {
            L(std::to_string(g.size()));
            L(g);
            Flags(std::vector<int>(std::size_t(8 * flagLines), 0), flagLines);
            if (level_ >= 2)
                Lines(4, "0");
        }
        Lines(3, "0");
        // The view blocks follow in ascending view number, matching the order of the flags above,
        // whatever order the drawing lists them in.
        for (int n = 1; n <= 8 * flagLines; ++n)
            for (const View& v : d_.views)
                if (v.number == n)
                    ViewBlock(v, mode);
        // Symbol count.
        Lines(12 + (level_ == 3 ? 24 : 0), "0");
        // The end table counts as a definition of its own. Two definitions and an end table make a
        // count of 3, and the file then gives 4.
        const std::size_t count = d_.defs.size() + (d_.endTable ? 1 : 0);
        L("0 " + std::to_string(count + 1));
        L("0");
        for (const Def& def : d_.defs) {
            L(std::to_string(def.kind) + " " + std::to_string(def.members.size()) + " " +
              std::to_string(def.name.size()) + " 0 0 0 0 0 " + std::to_string(def.index));
            // An empty name gets no line at all, its length of 0 having been given in the line
            // before; an empty line here would be read as the first member.
            if (!def.name.empty())
                L(def.name);
            for (double m : def.members)
                L(Num(m));
        }
        if (d_.endTable) {
            // The closing table takes the last index, equal to the count, so definitions numbered
            // from 1 upward do not collide with it.
            L("30 0 0 0 0 0 0 0 " + std::to_string(count));
            L("t : tag");
            L("e : end");
        }
        // Named values: one.
        L("1");
        L(level_ >= 2 ? "0 0 0 0 0" : "0 0 0");
        L("4");
        L("NAME");
        if (level_ == 3)
            Lines(2, "0");
        for (const Record& r : d_.records)
            RecordLines(r);
        return out_;
    }

private:
    void L(const std::string& s) { out_ += s + "\n"; }
    void Lines(int n, const std::string& s) {
        for (int i = 0; i < n; ++i)
            L(s);
    }
    void Flags(const std::vector<int>& f, int lines) {
        for (int l = 0; l < lines; ++l) {
            std::string s;
            for (int i = 0; i < 8; ++i)
                s += (i ? " " : "") + std::to_string(f[std::size_t(8 * l + i)]);
            L(s);
        }
    }
    void ViewBlock(const View& v, int mode) {
        L(Num(v.scale) + " " + Num(v.xmin) + " " + Num(v.ymin) + " 0 " + Num(v.xmax) + " " +
          Num(v.ymax));
        L("0 0");
        L("0 0 " + Num(v.tx) + " " + Num(v.ty) + " 0 0");
        Lines(9, "0");
        L("0 0 0 0 0 0 0 0 0 0 0");
        L(std::to_string(v.name.size()));
        // The name's length stands ahead of these fillers and the name itself behind them. At
        // level 1 in mode 0 there are 34 lines, at level 2 or 3 in mode 2 there are 35.
        Lines(33 + (level_ >= 1 ? 1 : 0) + (mode == 2 ? 1 : 0), "0 0 0 0 0 0 0 0");
        if (!v.name.empty())
            L(v.name);
    }
    std::string Common(const Record& r) {
        return std::to_string(r.view) + " 0 " + std::to_string(r.colour) + " " +
               std::to_string(r.style);
    }
    // The first line has the same three numbers for all bodies; what follows depends on the body
    // and, for texts and dimensions, on the level too. A text at level 0 is written without its
    // coordinates.
    void RecordLines(const Record& r) {
        L(std::to_string(r.type) + " " + std::to_string(r.tag) + " " + std::to_string(r.id));
        if (const auto* p = std::get_if<Point>(&r.body)) {
            L(Common(r) + " 0 0");
            L(Num(p->x) + " " + Num(p->y));
        } else if (const auto* l = std::get_if<Line>(&r.body)) {
            L(Common(r) + " 0 0 0 0 0 0");
            L(Num(l->x1) + " " + Num(l->y1) + " " + Num(l->x2) + " " + Num(l->y2));
        } else if (const auto* a = std::get_if<Arc>(&r.body)) {
            L(Common(r) + " 0 0 0 0 0 0");
            L(Num(a->cx) + " " + Num(a->cy) + " " + Num(a->r) + " " + Num(a->start) + " " +
              Num(a->sweep));
        } else if (const auto* e = std::get_if<Ellipse>(&r.body)) {
            L(Common(r) + " 0 0 0 0 0 0");
            L(Num(e->cx) + " " + Num(e->cy) + " " + Num(e->major) + " " + Num(e->minor) + " " +
              Num(e->rotation) + " " + Num(e->start));
            L(Num(e->sweep));
        } else if (const auto* s = std::get_if<Spline>(&r.body)) {
            L(Common(r) + " 0 0 0 0 0 0");
            const int n = int(s->xyw.size() / 3);
            const int order = ((s->form >> 4) & 7) + 1;
            // Four points of order 4 have eight knots. Plain, that makes 4 x 2 + 8 + 8 = 24 lines
            // against a threshold of 4 x 4 + 4 + 8 = 28; rational, 4 x 3 + 8 + 8 = 28 meets it. A
            // wrong number of knots can therefore turn one sort into the other.
            const int lines = n * (s->rational ? 3 : 2) + int(s->knots.size()) + 8;
            // A plain spline's line count stays below the rational threshold
            // (4n + order + 8), a rational one's meets it.
            (void)order;
            L(std::to_string(n) + " " + std::to_string(s->form) + " " + std::to_string(lines));
            for (int i = 0; i < n; ++i) {
                L(Num(s->xyw[std::size_t(3 * i)]));
                L(Num(s->xyw[std::size_t(3 * i + 1)]));
                if (s->rational)
                    L(Num(s->xyw[std::size_t(3 * i + 2)]));
            }
            for (double k : s->knots)
                L(Num(k));
            Lines(8, "0");
        } else if (const auto* t = std::get_if<Text>(&r.body)) {
            // Only the stated length follows the override. The text line below is still written
            // whole.
            const int length = t->length < 0 ? int(t->text.size()) : t->length;
            L(std::to_string(r.view) + " 0 " + std::to_string(r.colour) + " " +
              std::to_string(t->font) + " " + std::to_string(t->adjust) + " 0 " +
              std::to_string(length) + " 0 0");
            if (level_ == 1) {
                L(Num(t->x) + " " + Num(t->y) + " " + Num(t->height) + " " + Num(t->width) + " " +
                  Num(t->angle) + " " + Num(t->slant));
            } else if (level_ >= 2) {
                // From level 2 on a zero stands between width and angle, which pushes the slant
                // onto a line of its own.
                L(Num(t->x) + " " + Num(t->y) + " " + Num(t->height) + " " + Num(t->width) + " 0 " +
                  Num(t->angle));
                L(Num(t->slant));
            }
            L(t->text);
        } else if (const auto* in = std::get_if<Instance>(&r.body)) {
            L(std::to_string(r.view) + " 0 0 " + std::to_string(in->definition) + " " +
              std::to_string(in->mirror) + " 0 0");
            L(Num(in->x) + " " + Num(in->y) + " " + Num(in->angle) + " " + Num(in->scale));
        } else if (const auto* dm = std::get_if<Dimension>(&r.body)) {
            L(std::to_string(r.view) + " 0 " + std::to_string(r.colour) + " 0 " +
              std::to_string(dm->text.size()));
            // The flags are one unbroken run of digits, and the sixteenth marks a dual dimension.
            // The DUAL line at the end of the record is written under the same condition, so the
            // two stay in step.
            std::string flags(level_ == 2 ? 64 : 48, '0');
            if (dm->dual)
                flags[15] = '1';
            L(flags);
            if (level_ == 3)
                L("0");
            if (level_ == 1) {
                std::string s;
                for (int i = 0; i < 16; ++i)
                    s += (i ? " " : "") + std::to_string(dm->ints[std::size_t(i)]);
                L(s);
            } else {
                for (int l = 0; l < 4; ++l) {
                    std::string s;
                    for (int i = 0; i < 8; ++i)
                        s += (i ? " " : "") + std::to_string(dm->ints[std::size_t(8 * l + i)]);
                    L(s);
                }
            }
            // At level 1 the last 20 reals are dropped, and of the integers only the first 16 are
            // written.
            const int reals = level_ == 1 ? 120 : 140;
            for (int i = 0; i < reals; ++i)
                L(Num(dm->reals[std::size_t(i)]));
            if (level_ == 3)
                Lines(40, "0");
            // All three texts get a line even when empty, since the reader tells them apart by
            // position.
            L(dm->text);
            L(dm->upper);
            L(dm->lower);
            if (dm->dual)
                L("DUAL");
        }
    }

    const Drawing& d_;
    int level_;
    std::string out_;
};

// ---- the binary drawing file ----

class Binary {
public:
    Binary(const Drawing& d, bool big) : d_(d), big_(big), level_(Level(d.version)) {}

    std::string Write() {
        const int v = d_.version;
        // Here n counts groups of eight flags as in the ASCII form, but the tables hold 8n - 1
        // words: 31, 63 or 255.
        const int n = v <= 7 ? 4 : v == 16 ? 32 : 8;
        // Version 12 has a variant of its own: it shares the two extra header words and the extra
        // view word with variant 2, and the longer table entries with level 3.
        const int variant = v == 12 ? 12 : (v == 10 || v == 14 || v == 16) ? 2 : 0;
        // The second word marks the file as a drawing.
        Ints({v, 0x7FFF, 0, 0, 0});
        if (v == 10 || v == 12 || v == 14)
            Int(0);
        Int(0);
        const std::string system = "I-DEAS Drawing";
        Int(int(system.size()));
        out_ += system;
        Zero(12);
        if (variant == 2 || variant == 12)
            Ints({0, 0});
        // The last slot belongs to view 8n - 1; a view numbered 8n would write past the end.
        std::vector<int> views(std::size_t(8 * n - 1), 0);
        for (const View& vw : d_.views)
            views[std::size_t(vw.number - 1)] = 1;
        for (int f : views)
            Int(f);
        Int(0);
        for (int i = 0; i < 8 * n - 1; ++i)
            Int(i < int(d_.groups.size()) ? 1 : 0);
        for (const std::string& g : d_.groups) {
            Int(int(g.size()));
            out_ += g;
            // The bytes of one table of 8n - 1 words: for n = 8, 63 x 4 = 252. From level 2 on a
            // second table of the same size follows, 252 or, with n = 32, 1020.
            Zero(32 * n - 4);
            Zero(level_ == 2 ? 252 : level_ == 3 ? 1020 : 0);
        }
        Zero(120);
        // Blocks go out in ascending view number, in step with the flags, because nothing inside a
        // block says which view it is.
        for (int k = 1; k <= 8 * n - 1; ++k)
            for (const View& vw : d_.views)
                if (vw.number == k) {
                    // Fourteen doubles, with the view's offset in the eleventh and twelfth places.
                    Doubles({vw.scale, vw.xmin, vw.ymin, 0, vw.xmax, vw.ymax, 0, 0, 0, 0, vw.tx,
                             vw.ty, 0, 0});
                    Zero(80 + 224 + 20);
                    Ints({0, 0, 0, 0, int(vw.name.size())});
                    Zero(1024 + 32 + (level_ >= 1 ? 32 : 0) +
                         (variant == 2 || variant == 12 ? 4 : 0));
                    out_ += vw.name;
                }
        Zero(level_ == 3 ? 1084 : 316);
        const std::size_t count = d_.defs.size() + (d_.endTable ? 1 : 0);
        Ints({0, int(count + 1)});
        Doubles({0});
        for (const Def& def : d_.defs) {
            // Names have no terminator, so the third word is the only thing that tells where a
            // name ends and the member doubles begin.
            Ints({def.kind, int(def.members.size()), int(def.name.size()), 0, 0, 0, 0, 0,
                  def.index});
            out_ += def.name;
            for (double m : def.members)
                Doubles({m});
        }
        // Applies to both text entries of the end table, giving each 73 or 248 filler bytes behind
        // its seven characters.
        const int extra = level_ == 3 || variant == 12 ? 175 : 0;
        if (d_.endTable) {
            Ints({30, 0, 0, 0, 0, 0, 0, 0, int(count)});
            out_ += "t : tag";
            Zero(extra + 73);
            Int(3);
            out_ += "abc";
            out_ += "e : end";
            Zero(extra + 73);
        }
        Int(0); // no points
        if (level_ == 3 || variant == 12)
            Zero(8);
        for (const Record& r : d_.records)
            RecordBytes(r);
        return out_;
    }

private:
    // Going through an unsigned value keeps the shifts well defined for negative numbers. The
    // bytes are cut out by shifting, so the result does not depend on the machine: 16 becomes 00
    // 00 00 10 in big order and 10 00 00 00 in little.
    void Int(int v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out_ += char((u >> (8 * (big_ ? 3 - i : i))) & 0xFF);
    }
    void Ints(std::initializer_list<int> v) {
        for (int x : v)
            Int(x);
    }
    // Copies the bits of each double into an integer and writes them as Int does, most significant
    // byte first in big order.
    void Doubles(std::initializer_list<double> v) {
        for (double x : v) {
            std::uint64_t u;
            std::memcpy(&u, &x, 8);
            for (int i = 0; i < 8; ++i)
                out_ += char((u >> (8 * (big_ ? 7 - i : i))) & 0xFF);
        }
    }
    // The count must not be negative: converted to an unsigned size it would become enormous. Zero
    // appends nothing, which the callers use to leave a block out.
    void Zero(int n) { out_.append(std::size_t(n), '\0'); }
    // Four shared words and then fillers: six words in all for a point and ten for the curves, the
    // same numbers as in the ASCII lines.
    void Common(const Record& r, int more) {
        Ints({r.view, 0, r.colour, r.style});
        for (int i = 0; i < more; ++i)
            Int(0);
    }
    void RecordBytes(const Record& r) {
        Ints({r.type, r.tag, r.id});
        if (const auto* p = std::get_if<Point>(&r.body)) {
            Common(r, 2);
            Doubles({p->x, p->y});
        } else if (const auto* l = std::get_if<Line>(&r.body)) {
            Common(r, 6);
            Doubles({l->x1, l->y1, l->x2, l->y2});
        } else if (const auto* a = std::get_if<Arc>(&r.body)) {
            Common(r, 6);
            Doubles({a->cx, a->cy, a->r, a->start, a->sweep});
        } else if (const auto* e = std::get_if<Ellipse>(&r.body)) {
            Common(r, 6);
            Doubles({e->cx, e->cy, e->major, e->minor, e->rotation, e->start, e->sweep});
        } else if (const auto* s = std::get_if<Spline>(&r.body)) {
            Common(r, 6);
            const int n = int(s->xyw.size() / 3);
            // Counts the doubles that follow, taking the knots as points plus order and not from
            // the vector. Four plain points of order 4 give 12 + 4 + 8 = 24: eight coordinates,
            // eight knots and the eight zeros at the end. A spline with another number of knots
            // would contradict its own count.
            const int count = n * (s->rational ? 4 : 3) + ((s->form >> 4) & 7) + 1 + 8;
            Ints({n, s->form, count});
            for (int i = 0; i < n; ++i) {
                Doubles({s->xyw[std::size_t(3 * i)], s->xyw[std::size_t(3 * i + 1)]});
                if (s->rational)
                    Doubles({s->xyw[std::size_t(3 * i + 2)]});
            }
            for (double k : s->knots)
                Doubles({k});
            for (int i = 0; i < 8; ++i)
                Doubles({0});
        } else if (const auto* t = std::get_if<Text>(&r.body)) {
            const int length = t->length < 0 ? int(t->text.size()) : t->length;
            Ints({r.view, 0, r.colour, t->font, t->adjust, 0, length, 0, 0});
            if (level_ == 3)
                Int(0);
            if (level_ == 1)
                Doubles({t->x, t->y, t->height, t->width, t->angle, t->slant});
            else if (level_ >= 2)
                Doubles({t->x, t->y, t->height, t->width, 0, t->angle, t->slant});
            // Cuts the text to the stated length. A length beyond the text writes only what there
            // is, so the record then claims more bytes than it has.
            out_ += t->text.substr(0, std::size_t(length));
        } else if (const auto* in = std::get_if<Instance>(&r.body)) {
            Ints({r.view, 0, 0, in->definition, in->mirror, 0, 0});
            if (level_ == 3)
                Int(0);
            Doubles({in->x, in->y, in->angle, in->scale});
        } else if (const auto* dm = std::get_if<Dimension>(&r.body)) {
            Ints({r.view, 0, r.colour, 0, int(dm->text.size())});
            // At level 0 a dimension has no flags and no blocks, just its header words and texts.
            if (level_ >= 1) {
                std::string flags(level_ == 2 ? 64 : 48, '0');
                if (dm->dual)
                    flags[15] = '1';
                out_ += flags;
                Zero(level_ == 3 ? 48 : 0);
                std::vector<int> ints = dm->ints;
                // The three texts run together without separators, so the lengths of the upper and
                // lower ones go into I[3] and I[4]. The copy leaves the test's description as it
                // was.
                ints[3] = int(dm->upper.size());
                ints[4] = int(dm->lower.size());
                for (int i = 0; i < (level_ == 1 ? 16 : 32); ++i)
                    Int(ints[std::size_t(i)]);
                Zero(level_ == 3 ? 64 : 0);
                std::vector<double> reals = dm->reals;
                if (dm->dual) {
                    // D[104] gets the length of all the dual bytes and the next two are cleared,
                    // so the whole run counts as the first piece. These places lie below 120 and
                    // so are written at level 1 as well.
                    reals[104] = double(dm->dualTexts.size());
                    reals[105] = reals[106] = 0;
                }
                for (int i = 0; i < (level_ == 1 ? 120 : 140); ++i)
                    Doubles({reals[std::size_t(i)]});
                Zero(level_ == 3 ? 320 : 0);
            }
            out_ += dm->text + dm->upper + dm->lower;
            if (dm->dual)
                out_ += dm->dualTexts;
        }
    }

    const Drawing& d_;
    bool big_;
    int level_;
    std::string out_;
};

// Each call makes a new writer, so the same drawing can be written repeatedly and in several
// forms.
inline std::string AsciiFile(const Drawing& d) {
    return Ascii(d).Write();
}
inline std::string BinaryFile(const Drawing& d, bool big) {
    return Binary(d, big).Write();
}

} // namespace ideastest
