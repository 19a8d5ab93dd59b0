/*
 * Reads a binary drawing from front to back into an IdeasParse. Run calls the section readers in
 * file order, because none can find its own start: the cursor must stand where the section before
 * it stopped. Header finds the byte order and sets the level, the variant and the table size, on
 * which later record sizes depend. A failure before the entities ends the reading, while the
 * entity loop can leave out a bad record and go on.
 */
#include "ideasfile/IdeasDwgParser.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "IdeasParseBase.h"

namespace ravelport::detail {

namespace {

bool KnownVersion(std::uint32_t v) {
    switch (v) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 14:
    case 16:
        return true;
    default:
        return false;
    }
}

// The file's bytes taken in order, every number in the file's byte order.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : b_(bytes) {}

    std::size_t At() const { return at_; }
    // Each move forward is checked against this first, so at_ never passes the end and the
    // subtraction cannot wrap.
    std::size_t Left() const { return b_.size() - at_; }
    std::size_t Size() const { return b_.size(); }
    void Back(std::size_t n) { at_ = n <= at_ ? at_ - n : 0; }
    bool big = false;

    // A length that is negative or longer than what is left moves nothing, so lengths from the
    // file can be passed in untested.
    bool Skip(long long n) {
        if (n < 0 || static_cast<unsigned long long>(n) > Left())
            return false;
        at_ += static_cast<std::size_t>(n);
        return true;
    }

    // Shifts the bytes in from most to least significant, so the host's own byte order plays no
    // part: 06 00 00 00 gives 6 with big false, 00 00 00 06 with big true.
    std::uint64_t Load(const char* p, int n) const {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            const int k = big ? i : n - 1 - i;
            v = (v << 8) | static_cast<unsigned char>(p[k]);
        }
        return v;
    }

    bool Int(int& v) {
        if (Left() < 4)
            return false;
        v = static_cast<int>(static_cast<std::int32_t>(Load(b_.data() + at_, 4)));
        at_ += 4;
        return true;
    }

    // Tests the length for all n at once: a short file leaves the cursor and v untouched, and the
    // Int calls below cannot fail.
    bool Ints(int* v, int n) {
        if (Left() < std::size_t(4) * std::size_t(n))
            return false;
        for (int i = 0; i < n; ++i)
            Int(v[i]);
        return true;
    }

    bool Doubles(double* v, int n) {
        if (Left() < std::size_t(8) * std::size_t(n))
            return false;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t bits = Load(b_.data() + at_, 8);
            // Copies the bit pattern, where a cast would convert the integer's value. NaN and
            // infinity come through; Views tests for them itself.
            std::memcpy(&v[i], &bits, 8);
            at_ += 8;
        }
        return true;
    }

    bool Text(long long n, std::string& out) {
        if (n < 0 || static_cast<unsigned long long>(n) > Left())
            return false;
        out.assign(b_.data() + at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return true;
    }

private:
    std::string_view b_;
    std::size_t at_ = 0;
};

// The base is a friend so that its ReadByKind can call the private record readers, such as Point
// and Arc.
class DwgParser : IdeasParseBase {
    friend class IdeasParseBase;

public:
    DwgParser(std::string_view bytes, IdeasParse& out)
        : IdeasParseBase(out), bytes_(bytes), c_(bytes) {}

    void Run() {
        d_.form = IdeasForm::Binary;
        // The first section that fails stops the chain, and then neither Entities nor Index runs.
        // A cut entity section still gets its Index.
        if (!Header() || !Flags() || !Views() || !Definitions() || !Points())
            return;
        Entities();
        d_.Index();
    }

private:
    bool Ends(const char* section) {
        return Fail(std::string("the file ends inside its ") + section);
    }

    bool Skip(long long n, const char* section) {
        if (n < 0)
            return Fail(std::string("its ") + section + " give a length of " + std::to_string(n));
        return c_.Skip(n) || Ends(section);
    }

    bool Int(int& v, const char* section) { return c_.Int(v) || Ends(section); }

    bool Header() {
        if (c_.Size() < 20)
            return Fail("it is shorter than a drawing's header", IdeasParseStatus::NotThisFormat);
        // The byte order in which the version word is a known one.
        c_.big = false;
        int w[5];
        c_.Ints(w, 5);
        if (!KnownVersion(std::uint32_t(w[0]))) {
            // A new cursor goes back to the first byte but starts with big false, so the order is
            // set after it. A 6 read in the wrong order is 0x06000000, which is no known version.
            c_ = Cursor(bytes_);
            c_.big = true;
            c_.Ints(w, 5);
            if (!KnownVersion(std::uint32_t(w[0])))
                return Fail("its version word is none of 6 to 10, 12, 14 and 16",
                            IdeasParseStatus::NotThisFormat);
        }
        d_.bigEndian = c_.big;
        d_.fileVersion = w[0];
        // The level picks the record layouts, variant_ the extra blocks and n_ the size of the
        // flag tables. Versions 6 to 9 take the variant from the third word; the others have a
        // fixed one.
        switch (w[0]) {
        case 6:
        case 7:
            d_.level = 0, variant_ = w[2], n_ = 4;
            break;
        case 8:
            d_.level = 1, variant_ = w[2], n_ = 8;
            break;
        case 9:
            d_.level = 2, variant_ = w[2], n_ = 8;
            break;
        case 10:
        case 14:
            d_.level = 2, variant_ = 2, n_ = 8;
            break;
        case 12:
            d_.level = 2, variant_ = 12, n_ = 8;
            break;
        default:
            d_.level = 3, variant_ = 2, n_ = 32;
            break;
        }
        if (w[0] == 10 || w[0] == 12 || w[0] == 14)
            if (!Skip(4, "header"))
                return false;
        int length = 0;
        if (!Skip(4, "header") || !Int(length, "header") || !Skip(length, "header") ||
            !Skip(12, "header"))
            return false;
        if (variant_ == 2 || variant_ == 12) {
            int m[2];
            // The second number counts blocks of 240 bytes; 240LL keeps the product from
            // overflowing an int.
            if (!Int(m[0], "header") || !Int(m[1], "header") || !Skip(240LL * m[1], "header"))
                return false;
        }
        return true;
    }

    // 8n - 1 integers: flags[i] for i from 1 is '1' where the file says 1.
    bool FlagTable(std::vector<char>& flags, const char* section) {
        // n_ of 4, 8 and 32 gives 31, 63 and 255 flags. Slot 0 stays '0', so an index into the
        // table is the number itself.
        const int count = 8 * n_ - 1;
        flags.assign(std::size_t(count + 1), '0');
        for (int i = 1; i <= count; ++i) {
            int v = 0;
            if (!Int(v, section))
                return false;
            flags[std::size_t(i)] = v == 1 ? '1' : '0';
        }
        return true;
    }

    // Keeps the view flags for Views. The named sets are walked just to find where the views
    // begin.
    bool Flags() {
        if (!FlagTable(viewFlags_, "view flags"))
            return false;
        int kept = 0;
        std::vector<char> sets, unused;
        if (!Int(kept, "named flag sets") || !FlagTable(sets, "named flag sets"))
            return false;
        for (std::size_t s = 1; s < sets.size(); ++s) {
            if (sets[s] != '1')
                continue;
            // Behind its counted block a set has 32n - 4 bytes, the size of 8n - 1 integers: 252
            // for n of 8, 1020 for 32. Levels 2 and 3 have as much again.
            int length = 0;
            if (!Int(length, "named flag sets") || !Skip(length, "named flag sets") ||
                !Skip(32LL * n_ - 4, "named flag sets") ||
                !Skip(d_.level == 2   ? 252
                      : d_.level == 3 ? 1020
                                      : 0,
                      "named flag sets"))
                return false;
        }
        return Skip(120, "views");
    }

    // A view has a block in the file when its flag is set, so v is both slot and view number. At
    // the end this reads the head of the definition table, which gives count_.
    bool Views() {
        for (std::size_t v = 1; v < viewFlags_.size(); ++v) {
            if (viewFlags_[v] != '1')
                continue;
            double a[14];
            int h[5];
            if (!c_.Doubles(a, 14))
                return Ends("views");
            if (!Skip(80 + 224 + 20, "views") || !c_.Ints(h, 5))
                return Ends("views");
            if (!Skip(1024 + 32 + (d_.level >= 1 ? 32 : 0) +
                          (variant_ == 2 || variant_ == 12 ? 4 : 0),
                      "views"))
                return false;
            IdeasView view;
            if (h[4] != 0 && !c_.Text(h[4], view.name))
                return Fail(std::string("view ") + std::to_string(v) + " gives a name of " +
                            std::to_string(h[4]) + " bytes");
            // Tested after the whole block is read, so that a view left out for a NaN does not
            // shift the start of the next one.
            bool finite = true;
            for (double x : a)
                finite = finite && std::isfinite(x);
            KeepView(v, std::move(view), finite, "is no number", a, a[10], a[11]);
        }
        int t[2];
        if (!Skip(d_.level == 3 ? 1084 : 316, "definition table"))
            return false;
        if (!c_.Ints(t, 2) || !c_.Skip(8))
            return Ends("definition table");
        // The table counts its entry 0, so count_ is the highest index: 5 entries give 4.
        count_ = t[1] > 0 ? t[1] - 1 : 0;
        return true;
    }

    // Each entry goes to the slot its own index names, whatever its place in the file, and a later
    // one with the same index replaces the earlier. An entry of kind kDefEnd ends the table early
    // and leads on to Tags.
    bool Definitions() {
        if (count_ < 0)
            count_ = 0;
        // An entry takes at least nine words, 36 bytes, so this bounds the count before memory is
        // set aside for it.
        if (std::size_t(count_) > c_.Left() / 36)
            return Fail("its definition table gives " + std::to_string(count_ + 1) +
                        " entries, more than the file holds");
        d_.definitions.resize(std::size_t(count_) + 1);
        for (int k = 1; k <= count_; ++k) {
            int h[9];
            if (!c_.Ints(h, 9))
                return Ends("definition table");
            IdeasDefinition def;
            def.kind = h[0];
            def.index = h[8];
            const int count = h[1], length = h[2];
            if (length != 0) {
                if (!c_.Text(length, def.name))
                    return Fail("definition " + std::to_string(k) + " gives a name of " +
                                std::to_string(length) + " bytes");
            } else {
                def.name = "__PL_" + std::to_string(def.index);
            }
            if (def.kind == kDefEnd)
                return Tags();
            // Bounds the resize, and makes the read of the doubles below certain to succeed.
            if (count < 0 || std::size_t(count) > c_.Left() / 8)
                return Fail("definition " + def.name + " gives " + std::to_string(count) +
                            " members");
            def.members.resize(std::size_t(count));
            c_.Doubles(def.members.data(), count);
            KeepDefinition(std::move(def), count_, true, "definition");
        }
        return true;
    }

    // The tags after the table's end, up to "e : end".
    bool Tags() {
        const long long extra = d_.level == 3 || variant_ == 12 ? 175 : 0;
        for (;;) {
            std::string tag;
            if (!c_.Text(7, tag))
                return Ends("definition tags");
            if (tag == "e : end")
                return Skip(extra + 73, "definition tags");
            int m = 0;
            if (!Skip(extra + 73, "definition tags") || !Int(m, "definition tags"))
                return false;
            // A word from 0 to 9999 is the length of more data to pass over. Any other is taken as
            // the first four bytes of the next tag and given back: "e : " read as a number is far
            // above 9999 in either byte order.
            if (m > 9999 || m < 0)
                c_.Back(4);
            else if (!Skip(m, "definition tags"))
                return false;
        }
    }

    // Nothing of this table is kept. It is walked because its entries vary in length and the
    // entities start behind it.
    bool Points() {
        int count = 0;
        if (!Int(count, "point table"))
            return false;
        if (count < 0)
            return Fail("its point table gives " + std::to_string(count) + " points");
        const int size = d_.level == 1 ? 24 : d_.level >= 2 ? 40 : 0;
        for (int i = 0; i < count; ++i) {
            int length = 0;
            if (!Skip(size, "point table") || !Int(length, "point table") ||
                !Skip(length, "point table"))
                return false;
        }
        return Skip(d_.level == 3 || variant_ == 12 ? 8 : 0, "point table");
    }

    // ---- the entity section ----

    Got Geometry(IdeasRecord& r, int ints, double* v, int doubles) {
        // Place reads the first four, so ints must be from 4 to 10.
        int h[10];
        if (!c_.Ints(h, ints) || !c_.Doubles(v, doubles))
            return Cut(r);
        Place(r, h);
        return Got::Ok;
    }

    Got Point(IdeasRecord& r) {
        double v[2];
        const Got g = Geometry(r, 6, v, 2);
        if (g == Got::Ok)
            r.data = IdeasPointData{v[0], v[1]};
        return g;
    }

    Got LineRecord(IdeasRecord& r) {
        double v[4];
        const Got g = Geometry(r, 10, v, 4);
        if (g == Got::Ok)
            r.data = IdeasLineData{v[0], v[1], v[2], v[3]};
        return g;
    }

    Got Arc(IdeasRecord& r) {
        double v[5];
        const Got g = Geometry(r, 10, v, 5);
        if (g == Got::Ok)
            r.data = IdeasArcData{v[0], v[1], v[2], v[3], v[4]};
        return g;
    }

    Got Ellipse(IdeasRecord& r) {
        double v[7];
        const Got g = Geometry(r, 10, v, 7);
        if (g == Got::Ok)
            r.data = IdeasEllipseData{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        return g;
    }

    // The whole block is taken before its shape is judged, so a Bad spline leaves the cursor at
    // the next record. A count the file cannot hold ends the section instead.
    Got Spline(IdeasRecord& r) {
        int h[10], c[3];
        if (!c_.Ints(h, 10) || !c_.Ints(c, 3))
            return Cut(r);
        Place(r, h);
        const int n = c[0], count = c[2];
        if (count < 0 || std::size_t(count) > c_.Left() / 8)
            return Cut(r, "it gives " + std::to_string(count) + " numbers");
        std::vector<double> block(static_cast<std::size_t>(count));
        c_.Doubles(block.data(), count);
        IdeasSplineData s;
        // The count tells whether weights are present: four points of order 4 need 3 * 4 + 4 + 8 =
        // 24 numbers without them and 4 * 4 + 4 + 8 = 28 with them. An Ok here also keeps the
        // reads below inside the block.
        if (const Got g = SplineShape(r, n, c[1], count, "numbers", s); g != Got::Ok)
            return g;
        std::size_t at = 0;
        s.points.reserve(std::size_t(3 * n));
        // A point without a weight gets 1.0, so s.points holds triples in both cases.
        for (int i = 0; i < n; ++i) {
            const double x = block[at++], y = block[at++];
            const double w = s.rational ? block[at++] : 1.0;
            s.points.insert(s.points.end(), {x, y, w});
        }
        // The n + order knots follow the points; numbers behind them are not kept.
        s.knots.assign(block.begin() + long(at), block.begin() + long(at) + n + s.order);
        r.data = std::move(s);
        return Got::Ok;
    }

    Got Text(IdeasRecord& r) {
        int v[10];
        if (!c_.Ints(v, d_.level == 3 ? 10 : 9))
            return Cut(r);
        IdeasTextData t;
        double a[7] = {};
        if (d_.level == 1) {
            if (!c_.Doubles(a, 6))
                return Cut(r);
            t.x = a[0], t.y = a[1], t.height = a[2], t.width = a[3], t.angle = a[4];
            t.slant = a[5];
        } else if (d_.level >= 2) {
            if (!c_.Doubles(a, 7))
                return Cut(r);
            // From level 2 on, a[4] is one more number, not kept, so angle and slant stand one
            // place later than at level 1.
            t.x = a[0], t.y = a[1], t.height = a[2], t.width = a[3], t.angle = a[5];
            t.slant = a[6];
        }
        t.placed = d_.level >= 1;
        if (!c_.Text(v[6], t.text))
            return Cut(r, "its text length " + std::to_string(v[6]) + " runs past the file");
        TextNumbers(r, v, t);
        r.data = std::move(t);
        return Got::Ok;
    }

    Got InstanceRecord(IdeasRecord& r) {
        int v[8];
        double a[4];
        if (!c_.Ints(v, d_.level == 3 ? 8 : 7) || !c_.Doubles(a, 4))
            return Cut(r);
        Instance(r, v, a);
        return Got::Ok;
    }

    // The texts stand behind the blocks in a fixed order: main text, upper and lower tolerance,
    // dual texts. The blocks give the lengths of all but the first, so they must be read before
    // them.
    Got Dimension(IdeasRecord& r) {
        int h[5];
        if (!c_.Ints(h, 5))
            return Cut(r);
        IdeasDimensionData dim;
        if (d_.level >= 1) {
            dim.blocks = true;
            const int chars = d_.level == 2 ? 64 : 48;
            const int ints = d_.level == 1 ? 16 : 32;
            const int reals = d_.level == 1 ? 120 : 140;
            dim.ints.resize(std::size_t(ints));
            dim.reals.resize(std::size_t(reals));
            if (!c_.Text(chars, dim.flags) || !c_.Skip(d_.level == 3 ? 48 : 0) ||
                !c_.Ints(dim.ints.data(), ints) || !c_.Skip(d_.level == 3 ? 64 : 0) ||
                !c_.Doubles(dim.reals.data(), reals) || !c_.Skip(d_.level == 3 ? 320 : 0))
                return Cut(r);
        }
        if (!c_.Text(h[4], dim.text))
            return Cut(r, "its text length " + std::to_string(h[4]) + " runs past the file");
        if (dim.I(3) > 0 && !c_.Text(dim.I(3), dim.upperTol))
            return Cut(r, "its tolerance text length " + std::to_string(dim.I(3)) +
                              " runs past the file");
        if (dim.I(4) > 0 && !c_.Text(dim.I(4), dim.lowerTol))
            return Cut(r, "its tolerance text length " + std::to_string(dim.I(4)) +
                              " runs past the file");
        dim.dual = dim.flags.size() > 15 && dim.flags[15] == '1';
        if (dim.dual) {
            const double skip = dim.D(104) + dim.D(105) + dim.D(106);
            // The sum comes from doubles in the file. The negated test also catches NaN, and the
            // limit is checked before the cast, which is undefined for a value too large for the
            // integer type.
            if (!(skip >= 0.0) || skip > double(c_.Left()) || !c_.Skip((long long)skip))
                return Cut(r, "its dual-dimension texts run past the file");
        }
        FinishDimension(r, h, dim);
        return Got::Ok;
    }

    // Looks for headers of three words, type, tag and id, 12 bytes at a time. After an unknown
    // record the loop steps through its body in the same way until a tag stands in the middle word
    // again.
    void Entities() {
        while (c_.Left() > 12) {
            IdeasRecord r;
            r.where = c_.At();
            int h[3];
            c_.Ints(h, 3);
            if (h[1] != kIdeasTag && h[1] != kIdeasTagAlt)
                continue;
            r.type = h[0];
            r.id = h[2];
            Got g = Got::Ok;
            if (!ReadByKind(*this, r, g))
                continue; // a type no reader knows: the next 12 bytes are a header
            // False after Cut alone; a Bad record is dropped and the loop goes on.
            if (!Keep(g, r))
                return;
        }
    }

    std::string_view bytes_;
    Cursor c_;
    int variant_ = 0;
    int n_ = 0;
    int count_ = 0;
    std::vector<char> viewFlags_;
};

} // namespace

IdeasParse ParseIdeasDrawing(std::string_view bytes) {
    IdeasParse p;
    DwgParser(bytes, p).Run();
    return p;
}

} // namespace ravelport::detail
