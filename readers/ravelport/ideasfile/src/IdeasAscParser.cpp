/*
 * Reads the lines through one cursor, lines_, which each section step leaves at the start of the
 * next section, so the steps of Run depend on their order. Header turns the file type into a
 * level, a flag table size and a symbol mode, and the later steps use these to know how many lines
 * to read or pass over. A section step that returns false ends the parse. A record reader returns
 * a Got instead, which Entities hands to Keep to learn whether to go on.
 */
#include "ideasfile/IdeasAscParser.h"

#include <climits>

#include "IdeasLines.h"
#include "IdeasParseBase.h"

namespace ravelport::detail {

namespace {

class AscParser : IdeasParseBase {
    // Gives the base access to the private record readers, since Entities passes *this to
    // ReadByKind.
    friend class IdeasParseBase;

public:
    AscParser(std::string_view bytes, IdeasParse& out) : IdeasParseBase(out), lines_(bytes) {}

    void Run() {
        d_.form = IdeasForm::Ascii;
        if (!Header())
            return;
        // After a failed step the drawing keeps what was filled so far, but it has no entity
        // records and no index, so Record finds nothing.
        if (!Views() || !Definitions() || !NamedValues())
            return;
        Entities();
        // Runs even when Entities stopped early, so the records kept before a cut can still be
        // looked up.
        d_.Index();
    }

private:
    // ---- the header sections: any failure there stops the file ----

    bool Line(std::string_view& line, const char* section) {
        if (lines_.Next(line))
            return true;
        return Fail(std::string("the file ends inside its ") + section);
    }

    bool Skip(long long n, const char* section) {
        // The count stays signed up to here: cast to size_t first, -1 would become a huge number
        // of lines.
        if (n < 0)
            return Fail(std::string("its ") + section + " give a count of " + std::to_string(n));
        if (lines_.Skip(static_cast<std::size_t>(n)))
            return true;
        return Fail(std::string("the file ends inside its ") + section);
    }

    // A line holding at least `need` whole numbers.
    bool HeaderInts(int* out, int n, int need, const char* section) {
        std::string_view line;
        if (!Line(line, section))
            return false;
        // Numbers the line does not hold read as 0 rather than as whatever the caller's array
        // held.
        for (int i = 0; i < n; ++i)
            out[i] = 0;
        if (ReadInts(line, out, n) >= need)
            return true;
        return Fail("line " + std::to_string(lines_.Number()) + " of its " + section +
                    " does not hold its numbers");
    }

    // flagLines_ lines of eight 0/1 flags; flags[i] for i from 1.
    bool Flags(std::vector<char>& flags, const char* section) {
        // Entry 0 stands for no view, hence the + 1: four flag lines give 33 entries, and the
        // third flag of the second line (l = 1, i = 2) sets flags[11].
        flags.assign(std::size_t(8 * flagLines_ + 1), '0');
        for (int l = 0; l < flagLines_; ++l) {
            std::string_view line;
            if (!Line(line, section))
                return false;
            int v[8] = {};
            // A line with fewer than eight numbers is accepted; its remaining flags stay '0', as
            // does a flag of any value but 1.
            const int got = ReadInts(line, v, 8);
            for (int i = 0; i < got; ++i)
                if (v[i] == 1)
                    flags[std::size_t(8 * l + i + 1)] = '1';
        }
        return true;
    }

    bool Header() {
        int h[3] = {};
        std::string_view line;
        // One number is enough here; a missing symbol mode stays 0.
        if (!lines_.Next(line) || ReadInts(line, h, 3) < 1)
            return Fail("its first line holds no file type", IdeasParseStatus::NotThisFormat);
        const int t = h[0];
        symbolMode_ = h[2];
        switch (t) {
        case 6:
        case 7:
            d_.level = 0, flagLines_ = 4;
            break;
        case 8:
            d_.level = 1, flagLines_ = 8;
            break;
        case 9:
            d_.level = 2, flagLines_ = 8;
            break;
        case 10:
        case 14:
            // Types 10, 14 and 16 have symbol mode 2 whatever their first line says.
            d_.level = 2, symbolMode_ = 2, flagLines_ = 8;
            break;
        case 16:
            d_.level = 3, symbolMode_ = 2, flagLines_ = 32;
            break;
        default:
            return Fail("file type " + std::to_string(t) + " is none of 6 to 10, 14 and 16",
                        IdeasParseStatus::NotThisFormat);
        }
        d_.fileVersion = t;
        if (!Skip(t == 10 || t == 14 ? 2 : 1, "header"))
            return false;
        int n = 0;
        // 1LL makes the sum 64-bit, so a count near the largest int cannot overflow; n = 3 passes
        // over 5 lines.
        if (!HeaderInts(&n, 1, 1, "header") || !Skip(1LL + n + 1, "header"))
            return false;
        if (symbolMode_ == 2) {
            int k[2] = {};
            if (!HeaderInts(k, 2, 2, "header") || !Skip(3LL * k[1], "header"))
                return false;
        }
        return Flags(viewFlags_, "view flags");
    }

    // Passes over the named groups, keeps the flagged views, then sizes the definition table that
    // Definitions fills.
    bool Views() {
        int kept = 0;
        std::vector<char> groups, unused;
        if (!HeaderInts(&kept, 1, 1, "named groups") || !Flags(groups, "named groups"))
            return false;
        for (std::size_t g = 1; g < groups.size(); ++g) {
            if (groups[g] != '1')
                continue;
            // The group's contents are read only to move past them. Each flagged group takes two
            // lines and a full flag table, plus four lines from level 2 on.
            if (!Skip(2, "named groups") || !Flags(unused, "named groups") ||
                !Skip(d_.level >= 2 ? 4 : 0, "named groups"))
                return false;
        }
        if (!Skip(3, "views"))
            return false;
        for (std::size_t v = 1; v < viewFlags_.size(); ++v) {
            if (viewFlags_[v] != '1')
                continue;
            std::string_view line;
            double a[6] = {}, b[6] = {};
            if (!Line(line, "views"))
                return false;
            // Unreadable numbers do not stop the header: the result goes to KeepView below, and
            // the block's remaining lines are still consumed so that the next view starts at the
            // right line.
            const bool windowRead = ReadReals(line, a, 6) == 6;
            if (!Skip(1, "views") || !Line(line, "views"))
                return false;
            const bool originRead = ReadReals(line, b, 6) >= 4;
            int nameLength = 0;
            // The length of the tail depends on level and symbol mode: 33 lines at level 0 in mode
            // 0, 35 at level 1 in mode 2. A wrong sum here would shift every later section.
            if (!Skip(10, "views") || !HeaderInts(&nameLength, 1, 1, "views") ||
                !Skip(33 + (d_.level >= 1 ? 1 : 0) + (symbolMode_ == 2 ? 1 : 0), "views"))
                return false;
            IdeasView view;
            // The length only tells whether a name line follows; the name is that whole line, not
            // cut to the length.
            if (nameLength != 0) {
                if (!Line(line, "views"))
                    return false;
                view.name = std::string(line);
            }
            KeepView(v, std::move(view), windowRead && originRead, "cannot be read", a, b[2], b[3]);
        }
        int counts[2] = {};
        if (!Skip(12 + (d_.level == 3 ? 24 : 0), "symbol count") ||
            !HeaderInts(counts, 2, 2, "symbol count") || !Skip(1, "symbol count"))
            return false;
        // The file's count is one more than the definitions to read: 5 gives symbolCount_ 4, and a
        // table of 5 entries, 0 to 4. A count of 0 or less gives no definitions.
        symbolCount_ = counts[1] > 0 ? counts[1] - 1 : 0;
        if (symbolCount_ < 0)
            symbolCount_ = 0;
        // Every definition takes a line at least.
        if (std::size_t(symbolCount_) > lines_.Count() - lines_.Position())
            return Fail("its symbol count " + std::to_string(counts[1]) +
                        " is larger than the file");
        // Sized only after the count was held to the lines left, so a corrupt count cannot ask for
        // a huge table.
        d_.definitions.resize(std::size_t(symbolCount_) + 1);
        return true;
    }

    bool Definitions() {
        for (int k = 1; k <= symbolCount_; ++k) {
            int h[9] = {};
            std::string_view line;
            if (!Line(line, "symbol definitions"))
                return false;
            const int got = ReadInts(line, h, 9);
            // Three numbers are enough to find the end of this definition. The index is the ninth,
            // so whether it was there is passed to KeepDefinition once the member lines are
            // consumed.
            if (got < 3)
                return Fail("line " + std::to_string(lines_.Number()) +
                            " of its symbol definitions does not hold its numbers");
            const int kind = h[0], count = h[1], nameLength = h[2], index = h[8];
            IdeasDefinition def;
            def.kind = kind;
            def.index = index;
            if (nameLength != 0) {
                if (!Line(line, "symbol definitions"))
                    return false;
                def.name = std::string(line);
            } else {
                // An unnamed definition with index 7 is called "__PL_7".
                def.name = "__PL_" + std::to_string(index);
            }
            // Tested after the name, so that an end entry's name line is consumed too. An end
            // entry can come before symbolCount_ entries are read.
            if (kind == kDefEnd) {
                // The table ends here, and its tags with "e : end".
                while (lines_.Next(line))
                    if (line.substr(0, 7) == "e : end")
                        return true;
                return Fail("the file ends inside its symbol definitions");
            }
            // Held to the lines left, one line a member, which is why the loop below need not test
            // Next.
            if (count < 0 || std::size_t(count) > lines_.Count() - lines_.Position())
                return Fail("symbol definition " + std::to_string(k) + " gives " +
                            std::to_string(count) + " members");
            def.members.reserve(std::size_t(count));
            for (int m = 0; m < count; ++m) {
                lines_.Next(line);
                double id = 0.0;
                // An unreadable member counts as 0, so members keeps one entry per line.
                if (!ReadRealPrefix(line, &id))
                    id = 0.0;
                def.members.push_back(id);
            }
            KeepDefinition(std::move(def), symbolCount_, got >= 9, "symbol definition");
        }
        // All the counted entries were read without an end entry; no "e : end" line is looked for
        // then.
        return true;
    }

    // The values are only passed over: a line, a length and, when the length is not 0, a text line
    // for each.
    bool NamedValues() {
        int n = 0;
        if (!HeaderInts(&n, 1, 1, "named values"))
            return false;
        // Each value takes two lines at least.
        if (n < 0 || std::size_t(n) > (lines_.Count() - lines_.Position()) / 2)
            return Fail("its named values give a count of " + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            int length = 0;
            if (!Skip(1, "named values") || !HeaderInts(&length, 1, 1, "named values") ||
                !Skip(length != 0 ? 1 : 0, "named values"))
                return false;
        }
        return Skip(d_.level == 3 ? 2 : 0, "named values");
    }

    // ---- the entity section: a bad record is left out, a cut one ends it ----

    // The record's next n lines; false (the record is cut) when the file
    // ends first.
    bool Take(std::string_view* out, int n) {
        // The lines read before the end stay consumed; callers answer with Cut.
        for (int i = 0; i < n; ++i)
            if (!lines_.Next(out[i]))
                return false;
        return true;
    }

    static bool Ints(std::string_view line, int* out, int n, int need) {
        for (int i = 0; i < n; ++i)
            out[i] = 0;
        return ReadInts(line, out, n) >= need;
    }

    // Unlike Ints, which accepts a line from `need` numbers on, this wants all n.
    static bool Reals(std::string_view line, double* out, int n) {
        for (int i = 0; i < n; ++i)
            out[i] = 0.0;
        return ReadReals(line, out, n) == n;
    }

    // The first line of the geometry records: view, a number, colour,
    // style and `more` numbers the reader keeps.
    static bool Common(IdeasRecord& r, std::string_view line, int more) {
        // Room for ten numbers, so `more` may be at most 6. Only the first four must be there; the
        // others read as 0 when missing.
        int v[10];
        if (!Ints(line, v, 4 + more, 4))
            return false;
        Place(r, v);
        return true;
    }

    Got Unread(IdeasRecord& r) { return Bad(r, "a line of it does not hold its numbers"); }

    Got Point(IdeasRecord& r) {
        std::string_view l[2];
        double v[2];
        // All lines of the record are taken before any is parsed, here and in the other
        // fixed-length readers, so a bad record is still consumed and the scan goes on after it.
        if (!Take(l, 2))
            return Cut(r);
        if (!Common(r, l[0], 2) || !Reals(l[1], v, 2))
            return Unread(r);
        r.data = IdeasPointData{v[0], v[1]};
        return Got::Ok;
    }

    Got LineRecord(IdeasRecord& r) {
        std::string_view l[2];
        double v[4];
        if (!Take(l, 2))
            return Cut(r);
        if (!Common(r, l[0], 6) || !Reals(l[1], v, 4))
            return Unread(r);
        r.data = IdeasLineData{v[0], v[1], v[2], v[3]};
        return Got::Ok;
    }

    Got Arc(IdeasRecord& r) {
        std::string_view l[2];
        double v[5];
        if (!Take(l, 2))
            return Cut(r);
        if (!Common(r, l[0], 6) || !Reals(l[1], v, 5))
            return Unread(r);
        // The numbers stand in the order of IdeasArcData: centre, radius, start, sweep.
        r.data = IdeasArcData{v[0], v[1], v[2], v[3], v[4]};
        return Got::Ok;
    }

    Got Ellipse(IdeasRecord& r) {
        std::string_view l[3];
        double v[6], w[1];
        if (!Take(l, 3))
            return Cut(r);
        // The sweep stands alone on the third line.
        if (!Common(r, l[0], 6) || !Reals(l[1], v, 6) || !Reals(l[2], w, 1))
            return Unread(r);
        r.data = IdeasEllipseData{v[0], v[1], v[2], v[3], v[4], v[5], w[0]};
        return Got::Ok;
    }

    Got Spline(IdeasRecord& r) {
        std::string_view l[2];
        int c[3];
        if (!Take(l, 2))
            return Cut(r);
        // Only noted for now: the line count on the second line is needed first, to get past the
        // record even when its first line is bad.
        const bool common = Common(r, l[0], 6);
        if (!Ints(l[1], c, 3, 3))
            return Unread(r);
        const int n = c[0], form = c[1], count = c[2];
        if (count < 0)
            return Bad(r, "it gives " + std::to_string(count) + " lines");
        // The counted lines are skipped once to learn whether the file holds them all, then read
        // again from this position.
        const std::size_t first = lines_.Position();
        if (!lines_.Skip(std::size_t(count)))
            return Cut(r);
        if (!common)
            return Unread(r);
        IdeasSplineData s;
        // Must pass before the loops below, which take their sizes from n, s.order and s.rational.
        // Form 48 is order 4; with 6 points that makes 12 coordinate lines, or 18 when rational,
        // and 10 knot lines.
        if (const Got g = SplineShape(r, n, form, count, "lines", s); g != Got::Ok)
            return g;
        lines_.Seek(first);
        bool ok = true;
        // Takes one number from each line. Reals stands before `&& ok` so that the line is parsed,
        // and the number set, even after an earlier failure.
        auto real = [&](double* out) {
            std::string_view line;
            lines_.Next(line);
            ok = Reals(line, out, 1) && ok;
        };
        s.points.reserve(std::size_t(3 * n));
        for (int i = 0; i < n; ++i) {
            // The weight stays 1 when the spline is not rational, so points holds three numbers
            // per control point either way.
            double p[3] = {0.0, 0.0, 1.0};
            real(&p[0]);
            real(&p[1]);
            if (s.rational)
                real(&p[2]);
            s.points.insert(s.points.end(), p, p + 3);
        }
        s.knots.resize(std::size_t(n + s.order));
        for (double& k : s.knots)
            real(&k);
        // Goes to the end the record itself gives, however many lines the loops used.
        lines_.Seek(first + std::size_t(count));
        if (!ok)
            return Unread(r);
        r.data = std::move(s);
        return Got::Ok;
    }

    Got Text(IdeasRecord& r) {
        // Number of lines between the first line and the text: none at level 0, one at level 1,
        // two above.
        const int data = d_.level == 0 ? 0 : d_.level == 1 ? 1 : 2;
        std::string_view l[4];
        if (!Take(l, 2 + data))
            return Cut(r);
        int v[9];
        IdeasTextData t;
        if (!Ints(l[0], v, 9, 7))
            return Unread(r);
        double a[6];
        if (data == 1) {
            if (!Reals(l[1], a, 6))
                return Unread(r);
            t.angle = a[4], t.slant = a[5];
        } else if (data == 2) {
            double b[1];
            if (!Reals(l[1], a, 6) || !Reals(l[2], b, 1))
                return Unread(r);
            // From level 2 on the angle is the sixth number and the slant has its own line; at
            // level 1 they are the fifth and sixth of one line.
            t.angle = a[5], t.slant = b[0];
        }
        if (data > 0) {
            t.x = a[0], t.y = a[1], t.height = a[2], t.width = a[3];
            t.placed = true;
        }
        TextNumbers(r, v, t);
        // The text is the last line taken: l[1], l[2] or l[3] for 0, 1 or 2 data lines.
        t.text = std::string(l[1 + data]);
        r.data = std::move(t);
        return Got::Ok;
    }

    Got InstanceRecord(IdeasRecord& r) {
        std::string_view l[2];
        int v[7];
        double a[4];
        if (!Take(l, 2))
            return Cut(r);
        // Five of the seven whole numbers must be there; the last two read as 0 when missing.
        if (!Ints(l[0], v, 7, 5) || !Reals(l[1], a, 4))
            return Unread(r);
        Instance(r, v, a);
        return Got::Ok;
    }

    // The record's length follows from the level: 4 lines at level 0, 126 at level 1, 149 at level
    // 2 and 190 at level 3, with one more for dual texts.
    Got Dimension(IdeasRecord& r) {
        std::string_view line;
        int h[5];
        if (!lines_.Next(line))
            return Cut(r);
        // A bad line is only remembered in ok, and the reading goes on to the record's last line,
        // so that Entities resumes at the next record and not among this one's numbers.
        bool ok = Ints(line, h, 5, 5);
        IdeasDimensionData dim;
        if (d_.level >= 1) {
            dim.blocks = true;
            if (!lines_.Next(line))
                return Cut(r);
            // A shorter line gives shorter flags, so their size must be tested before indexing, as
            // for dual below.
            dim.flags = std::string(line.substr(0, d_.level == 2 ? 64 : 48));
            if (d_.level == 3 && !lines_.Skip(1))
                return Cut(r);
            // Level 1 has its 16 whole numbers on one line; the higher levels have 32, eight to a
            // line.
            const int rows = d_.level == 1 ? 1 : 4, perRow = d_.level == 1 ? 16 : 8;
            for (int l = 0; l < rows; ++l) {
                int v[16];
                if (!lines_.Next(line))
                    return Cut(r);
                ok = Ints(line, v, perRow, perRow) && ok;
                dim.ints.insert(dim.ints.end(), v, v + perRow);
            }
            // The reals stand one to a line.
            dim.reals.resize(d_.level == 1 ? 120 : 140);
            for (double& x : dim.reals) {
                if (!lines_.Next(line))
                    return Cut(r);
                ok = Reals(line, &x, 1) && ok;
            }
            if (d_.level == 3 && !lines_.Skip(40))
                return Cut(r);
        }
        std::string_view t[3];
        if (!Take(t, 3))
            return Cut(r);
        // At level 0 flags is empty, so dual is false and no further line is skipped.
        dim.dual = dim.flags.size() > 15 && dim.flags[15] == '1';
        if (dim.dual && !lines_.Skip(1))
            return Cut(r);
        if (!ok)
            return Unread(r);
        dim.text = std::string(t[0]);
        dim.upperTol = std::string(t[1]);
        dim.lowerTol = std::string(t[2]);
        FinishDimension(r, h, dim);
        return Got::Ok;
    }

    void Entities() {
        std::string_view line;
        while (lines_.Next(line)) {
            int h[3] = {};
            const int got = ReadInts(line, h, 3);
            // A header may lack its record number, which then is 0; without one of the two tags
            // the line is passed over.
            if (got < 2 || (h[1] != kIdeasTag && h[1] != kIdeasTagAlt))
                continue;
            IdeasRecord r;
            r.type = h[0];
            r.id = got == 3 ? h[2] : 0;
            // Taken before the reader moves on, so it names the header line.
            r.where = lines_.Number();
            Got g = Got::Bad;
            if (!ReadByKind(*this, r, g))
                continue; // a type no reader knows: the next header follows
            if (!Keep(g, r))
                return;
        }
    }

    TextLines lines_;
    // 2 means an extra block in the header and one more line in each view block.
    int symbolMode_ = 0;
    // Lines in a flag table, eight flags each; set by Header before the first call of Flags.
    int flagLines_ = 0;
    // Definitions to read, already one less than the file's count.
    int symbolCount_ = 0;
    // Filled by Header and used by Views to tell which view blocks the file holds.
    std::vector<char> viewFlags_;
};

} // namespace

IdeasParse ParseIdeasAscii(std::string_view bytes) {
    IdeasParse p;
    AscParser(bytes, p).Run();
    return p;
}

} // namespace ravelport::detail
