// A hand-written scanner and recursive-descent parser of VRML97. The
// scanner reads whole field values: the parser tells it the type it
// expects.
#include "Parser.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "SceneDetail.h"
#include "dvplatform/DvStack.h"
#include "vrmlscene/VrmlNodeProto.h"
#include "vrmlscene/VrmlNodeScript.h"

namespace vrmlscene::detail {
namespace {

bool gTrace = std::getenv("VRML_SCANNER_TRACE") != nullptr;

struct SyntaxError {};

class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(VrmlNode* n) : n_(n) {
        if (n_)
            n_->retain();
    }
    NodeRef(const NodeRef& o) : NodeRef(o.n_) {}
    NodeRef& operator=(const NodeRef& o) {
        NodeRef copy(o);
        std::swap(n_, copy.n_);
        return *this;
    }
    ~NodeRef() {
        if (n_)
            n_->release();
    }
    VrmlNode* get() const { return n_; }

private:
    VrmlNode* n_ = nullptr;
};

enum Tok {
    T_END,
    T_IDENT,
    T_DEF,
    T_USE,
    T_PROTO,
    T_EXTERNPROTO,
    T_TO,
    T_IS,
    T_ROUTE,
    T_NULL,
    T_EVENTIN,
    T_EVENTOUT,
    T_FIELD,
    T_EXPOSEDFIELD,
    T_CHAR
};

const struct {
    const char* text;
    Tok tok;
} kKeywords[] = {{"DEF", T_DEF},         {"USE", T_USE},
                 {"PROTO", T_PROTO},     {"EXTERNPROTO", T_EXTERNPROTO},
                 {"TO", T_TO},           {"IS", T_IS},
                 {"ROUTE", T_ROUTE},     {"NULL", T_NULL},
                 {"eventIn", T_EVENTIN}, {"eventOut", T_EVENTOUT},
                 {"field", T_FIELD},     {"exposedField", T_EXPOSEDFIELD}};

bool IdFirst(unsigned char c) {
    if (c >= 0x7F)
        return true;
    if (c <= 0x20 || (c >= '0' && c <= '9'))
        return false;
    return !std::strchr("\"'#+,-.[\\]{}", c);
}
bool IdRest(unsigned char c) {
    return IdFirst(c) || (c >= '0' && c <= '9') || c == '+' || c == '-';
}

struct Entry {
    NodeRef node;
    VrmlNodeType* type = nullptr;
    std::string field;
    int fieldType = 0;
};

class Parser {
public:
    Parser(const std::string& text, bool header, VrmlNameTable* ns, Doc* doc)
        : s_(text), header_(header), table_(ns), doc_(doc) {}

    VrmlMFNode* run() {
        try {
            if (header_)
                readHeader();
            declarations(false);
        } catch (const SyntaxError&) {
        }
        for (VrmlNodeType* t : protos_)
            t->release();
        if (top_.empty())
            return nullptr;
        std::vector<VrmlNode*> nodes;
        for (const NodeRef& n : top_)
            nodes.push_back(n.get());
        return new VrmlMFNode(int(nodes.size()), nodes.data());
    }

private:
    // ------------------------------------------------------------ scanning

    // One level of any recursive path (nodes, prototypes and the nodes of
    // their defaults): the parse ends where the thread's stack would not
    // hold another.
    class Nested {
    public:
        explicit Nested(Parser& p) {
            if (!dvp::StackHasRoom()) {
                p.error("nodes nested too deeply for the reader's stack");
                throw SyntaxError{};
            }
        }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    };

    void error(const char* msg) {
        theVrmlServices->reportError("Error near line %d: %s\n", line_, msg);
    }
    void errorf(const char* fmt, const char* a, const char* b = "") {
        char buf[1024];
        std::snprintf(buf, sizeof buf, fmt, a, b);
        error(buf);
    }
    [[noreturn]] void syntax() {
        error("parse error");
        throw SyntaxError{};
    }

    bool atEnd() const { return p_ >= s_.size(); }
    unsigned char peek(size_t k = 0) const { return p_ + k < s_.size() ? s_[p_ + k] : 0; }

    void skipBlank() {
        while (!atEnd()) {
            unsigned char c = peek();
            if (c == '\n') {
                ++line_;
                ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == ',') {
                ++p_;
            } else if (c == '#') {
                while (!atEnd() && peek() != '\n')
                    ++p_;
            } else {
                break;
            }
        }
    }

    void readHeader() {
        static const char kHeader[] = "#VRML V2.0 utf8";
        // Before the header only blanks and comments; anything else is a
        // syntax error at its first character.
        while (true) {
            while (!atEnd() && std::strchr(" \t\r\v\f,\n", peek())) {
                if (peek() == '\n')
                    ++line_;
                ++p_;
            }
            if (atEnd())
                return;
            if (s_.compare(p_, sizeof kHeader - 1, kHeader) == 0) {
                while (!atEnd() && peek() != '\n')
                    ++p_;
                line_ = 2;
                if (!atEnd())
                    ++p_;
                return;
            }
            if (peek() != '#')
                syntax();
            while (!atEnd() && peek() != '\n')
                ++p_;
        }
    }

    // The next token in the NODE state.
    Tok next() {
        skipBlank();
        text_.clear();
        if (atEnd()) {
            trace("--EOF");
            return T_END;
        }
        unsigned char c = peek();
        if (IdFirst(c)) {
            size_t b = p_++;
            while (!atEnd() && IdRest(peek()))
                ++p_;
            text_.assign(s_, b, p_ - b);
            trace(text_.c_str());
            for (const auto& k : kKeywords)
                if (text_ == k.text)
                    return k.tok;
            return T_IDENT;
        }
        ++p_;
        ch_ = char(c);
        text_.assign(1, char(c));
        trace(text_.c_str());
        return T_CHAR;
    }

    void trace(const char* what) {
        if (gTrace)
            std::fprintf(stderr, "--accepting \"%s\" at line %d\n", what, line_);
    }

    bool isChar(Tok t, char c) const { return t == T_CHAR && ch_ == c; }
    void expectChar(char c) {
        if (!isChar(next(), c))
            syntax();
    }
    std::string ident() {
        if (next() != T_IDENT)
            syntax();
        return text_;
    }

    // "IS" ahead (in a value state it goes back to the parser).
    bool isAhead() {
        skipBlank();
        return s_.compare(p_, 2, "IS") == 0 && !IdRest(peek(2));
    }

    bool readInt(std::int32_t& out) {
        skipBlank();
        size_t b = p_;
        int base = 10;
        bool neg = false;
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X') && std::isxdigit(peek(2))) {
            p_ += 2;
            base = 16;
        } else {
            if (peek() == '+' || peek() == '-')
                neg = peek() == '-', ++p_;
            if (!std::isdigit(peek())) {
                p_ = b;
                return false;
            }
            if (peek() == '0' && std::isdigit(peek(1)))
                base = 8;
        }
        size_t d = p_;
        while (!atEnd() && (base == 16 ? std::isxdigit(peek()) : std::isdigit(peek())))
            ++p_;
        unsigned long long v = 0;
        auto r = std::from_chars(s_.data() + d, s_.data() + p_, v, base);
        if (r.ec == std::errc::result_out_of_range || v > 0xFFFFFFFFull)
            v = neg ? 0x80000000ull : 0x7FFFFFFFull;
        else if (r.ptr != s_.data() + p_) // an 8 or 9 in an octal number ends it
            p_ = size_t(r.ptr - s_.data());
        out = std::int32_t(neg ? -(long long)v : (long long)(std::uint32_t)v);
        return true;
    }

    bool readDouble(double& out) {
        skipBlank();
        size_t b = p_;
        if (peek() == '+' || peek() == '-')
            ++p_;
        size_t digits = p_;
        while (std::isdigit(peek()))
            ++p_;
        bool intPart = p_ > digits, frac = false;
        if (peek() == '.') {
            size_t dot = p_++;
            while (std::isdigit(peek()))
                ++p_;
            frac = p_ > dot + 1;
            if (!frac && !intPart) {
                p_ = b;
                return false;
            }
        }
        if (!intPart && !frac) {
            p_ = b;
            return false;
        }
        bool barePoint = intPart && !frac && s_[p_ - 1] == '.';
        if (!barePoint && (peek() == 'e' || peek() == 'E')) {
            size_t e = p_++;
            if (peek() == '+' || peek() == '-')
                ++p_;
            if (std::isdigit(peek()))
                while (std::isdigit(peek()))
                    ++p_;
            else
                p_ = e;
        }
        const char* first = s_.data() + b + (s_[b] == '+' ? 1 : 0);
        auto r = std::from_chars(first, s_.data() + p_, out);
        if (r.ec == std::errc::result_out_of_range) {
            // Beyond the range of a double: infinite, or zero for a tiny one.
            std::string t(first, s_.data() + p_);
            size_t e = t.find_first_of("eE");
            bool tiny = e != std::string::npos && e + 1 < t.size() && t[e + 1] == '-';
            out = tiny ? 0.0 : HUGE_VAL;
            if (t[0] == '-')
                out = -out;
        }
        return true;
    }

    float readFloat() {
        double d;
        if (!readDouble(d))
            syntax();
        return float(d);
    }

    // A double-quoted string; false when the next text is not one.
    bool readString(std::string& out) {
        skipBlank();
        if (peek() != '"')
            return false;
        ++p_;
        out.clear();
        while (true) {
            if (atEnd())
                syntax();
            unsigned char c = peek();
            ++p_;
            if (c == '"')
                return true;
            if (c == '\\') {
                unsigned char e = peek();
                if (e == '"' || e == '\\') {
                    out += char(e);
                    ++p_;
                } else if (e == 'n') {
                    out += "\\n";
                    ++p_;
                } else {
                    syntax();
                }
            } else {
                if (c == '\n')
                    ++line_;
                out += char(c);
            }
        }
    }

    void skipBadToken() {
        skipBlank();
        if (atEnd())
            return;
        if (IdRest(peek()))
            while (!atEnd() && IdRest(peek()))
                ++p_;
        else
            ++p_;
    }

    // One value of a type other than SFNode and MFNode; none after a
    // reported error that the parse goes on from.
    std::unique_ptr<VrmlField> value(int type, bool coordIndex) {
        switch (type) {
        case SFBOOL: {
            if (next() == T_IDENT && (text_ == "TRUE" || text_ == "FALSE"))
                return std::make_unique<VrmlSFBool>(text_ == "TRUE");
            syntax();
        }
        case SFINT32: {
            std::int32_t v;
            if (!readInt(v))
                syntax();
            return std::make_unique<VrmlSFInt32>(v);
        }
        case SFFLOAT:
            return std::make_unique<VrmlSFFloat>(readFloat());
        case SFTIME: {
            double d;
            if (!readDouble(d))
                syntax();
            return std::make_unique<VrmlSFTime>(d);
        }
        case SFVEC2F: {
            float x = readFloat(), y = readFloat();
            return std::make_unique<VrmlSFVec2f>(x, y);
        }
        case SFVEC3F:
        case SFCOLOR: {
            float x = readFloat(), y = readFloat(), z = readFloat();
            if (type == SFCOLOR)
                return std::make_unique<VrmlSFColor>(x, y, z);
            return std::make_unique<VrmlSFVec3f>(x, y, z);
        }
        case SFROTATION: {
            float x = readFloat(), y = readFloat(), z = readFloat(), a = readFloat();
            return std::make_unique<VrmlSFRotation>(x, y, z, a);
        }
        case SFSTRING: {
            std::string s;
            if (readString(s))
                return std::make_unique<VrmlSFString>(s.c_str());
            error("SFString missing open-quote");
            skipBadToken();
            return nullptr;
        }
        case SFIMAGE:
            return image();
        case MFSTRING:
            return strings();
        case MFCOLOR:
        case MFFLOAT:
        case MFINT32:
        case MFROTATION:
        case MFVEC2F:
        case MFVEC3F:
            return numbers(type, coordIndex);
        default:
            error("ACK: Bad expectToken");
            return nullptr;
        }
    }

    std::unique_ptr<VrmlField> image() {
        std::int32_t w, h, nc;
        if (!readInt(w) || !readInt(h) || !readInt(nc))
            syntax();
        if (w < 0 || h < 0 || nc < 0 || nc > 4)
            syntax();
        // Every pixel needs text of its own: a size beyond what is left of
        // the input cannot be right.
        unsigned long long count = (unsigned long long)w * (unsigned long long)h;
        if (count > s_.size() - std::min(p_, s_.size()))
            syntax();
        size_t bytes = size_t(count) * size_t(nc);
        auto* pixels = new unsigned char[bytes ? bytes : 1]();
        auto img = std::make_unique<VrmlSFImage>(w, h, nc, pixels);
        for (unsigned long long i = 0; i < count; ++i) {
            std::int32_t v;
            if (!readInt(v))
                syntax();
            for (int k = 0; k < nc; ++k)
                pixels[i * nc + k] = (unsigned char)((std::uint32_t)v >> (8 * (nc - 1 - k)));
        }
        return img;
    }

    std::unique_ptr<VrmlField> strings() {
        std::vector<std::string> list;
        skipBlank();
        bool bracket = peek() == '[';
        if (!bracket) {
            std::string s;
            if (readString(s))
                return std::make_unique<VrmlMFString>(s.c_str());
            if (peek() == ']') {
                ++p_;
                error("Unmatched ]");
                return nullptr;
            }
            error("MFString missing open-quote");
            skipBadToken();
            return nullptr;
        }
        ++p_;
        while (true) {
            skipBlank();
            if (atEnd())
                syntax();
            if (peek() == ']') {
                ++p_;
                break;
            }
            if (peek() == '[') {
                error("Double [");
                ++p_;
                list.clear();
                continue;
            }
            std::string s;
            if (!readString(s)) {
                error("MFString missing open-quote");
                skipBadToken();
                return nullptr;
            }
            list.push_back(std::move(s));
        }
        std::vector<const char*> ptrs;
        for (const std::string& s : list)
            ptrs.push_back(s.c_str());
        return std::make_unique<VrmlMFString>(int(ptrs.size()), ptrs.data());
    }

    std::unique_ptr<VrmlField> numbers(int type, bool coordIndex) {
        int per = type == MFCOLOR || type == MFVEC3F ? 3
                  : type == MFVEC2F                  ? 2
                  : type == MFROTATION               ? 4
                                                     : 1;
        std::vector<float> f;
        std::vector<std::int32_t> ints;
        auto element = [&] {
            for (int k = 0; k < per; ++k) {
                if (type == MFINT32) {
                    std::int32_t v;
                    if (!readInt(v))
                        syntax();
                    ints.push_back(v);
                } else {
                    f.push_back(readFloat());
                }
            }
        };
        skipBlank();
        if (peek() == ']') {
            ++p_;
            error("Unmatched ]");
            return nullptr;
        }
        if (peek() != '[') {
            element();
        } else {
            ++p_;
            while (true) {
                skipBlank();
                if (atEnd())
                    syntax();
                if (peek() == ']') {
                    ++p_;
                    break;
                }
                if (peek() == '[') {
                    error("Double [");
                    ++p_;
                    f.clear();
                    ints.clear();
                    continue;
                }
                element();
            }
            if (type == MFINT32 && coordIndex && !ints.empty() && ints.back() != -1)
                ints.push_back(-1);
        }
        // The numbers read become the field's own: a large array is not
        // copied.
        switch (type) {
        case MFCOLOR:
            return std::make_unique<VrmlMFColor>(std::move(f));
        case MFFLOAT:
            return std::make_unique<VrmlMFFloat>(std::move(f));
        case MFINT32:
            return std::make_unique<VrmlMFInt32>(std::move(ints));
        case MFROTATION:
            return std::make_unique<VrmlMFRotation>(std::move(f));
        case MFVEC2F:
            return std::make_unique<VrmlMFVec2f>(std::move(f));
        default:
            return std::make_unique<VrmlMFVec3f>(std::move(f));
        }
    }

    // ------------------------------------------------------------ grammar

    VrmlNameTable* scope() const { return protos_.empty() ? table_ : protos_.back()->scope(); }

    void addTop(VrmlNode* n) {
        if (!n)
            return;
        if (!protos_.empty())
            bodies_.back().push_back(NodeRef(n));
        else if (topSeen_.insert(n).second)
            top_.emplace_back(n);
    }

    // declarations up to the end (top) or to "}" (a PROTO body).
    void declarations(bool body) {
        while (true) {
            Tok t = next();
            if (t == T_END) {
                if (body)
                    syntax();
                return;
            }
            if (body && isChar(t, '}'))
                return;
            if (t == T_PROTO || t == T_EXTERNPROTO)
                proto(t == T_EXTERNPROTO);
            else if (t == T_ROUTE)
                route();
            else {
                NodeRef n = nodeDeclaration(t);
                addTop(n.get());
            }
        }
    }

    NodeRef nodeDeclaration(Tok t) {
        if (t == T_DEF) {
            pendingDef_ = ident();
            hasPendingDef_ = true;
            return node(next());
        }
        if (t == T_USE) {
            std::string name = ident();
            VrmlNode* n = scope()->findNode(name.c_str());
            for (const Entry& e : stack_)
                if (n && e.node.get() == n) {
                    errorf("USE %s inside the definition of %s: refused", name.c_str(),
                           name.c_str());
                    return NodeRef();
                }
            return NodeRef(n);
        }
        return node(t);
    }

    NodeRef node(Tok t) {
        if (t != T_IDENT)
            syntax();
        std::string typeName = text_;
        expectChar('{');
        Nested level(*this);
        Entry e;
        e.type = scope()->findType(typeName.c_str());
        if (!e.type)
            errorf("Unknown node type '%s'", typeName.c_str());
        else
            e.node = NodeRef(e.type->newNode(nullptr));
        if (hasPendingDef_ && e.node.get())
            e.node.get()->setName(pendingDef_.c_str(), scope());
        hasPendingDef_ = false;
        stack_.push_back(std::move(e));
        nodeBody();
        NodeRef n = stack_.back().node;
        stack_.pop_back();
        return n;
    }

    void nodeBody() {
        while (true) {
            Tok t = next();
            if (isChar(t, '}'))
                return;
            switch (t) {
            case T_IDENT:
                field(text_);
                break;
            case T_ROUTE:
                route();
                break;
            case T_PROTO:
            case T_EXTERNPROTO:
                proto(t == T_EXTERNPROTO);
                break;
            case T_EVENTIN:
            case T_EVENTOUT:
            case T_FIELD:
                scriptDeclaration(t);
                break;
            default:
                syntax();
            }
        }
    }

    void field(const std::string& name) {
        Entry& e = stack_.back();
        e.field = name;
        e.fieldType = 0;
        bool expectNothing = false;
        if (!e.type || e.type->hasEventIn(name.c_str()) || e.type->hasEventOut(name.c_str())) {
            expectNothing = true;
        } else {
            e.fieldType = e.type->hasField(name.c_str());
            if (!e.fieldType) {
                errorf("%s nodes do not have %s fields/eventIns/eventOuts", e.type->getName(),
                       name.c_str());
                expectNothing = true;
            }
        }
        std::unique_ptr<VrmlField> v =
            expectNothing ? noValue() : fieldValue(e.fieldType, name == "coordIndex");
        Entry& top = stack_.back();
        if (v && top.node.get())
            top.node.get()->setField(top.field.c_str(), *v);
        top.field.clear();
        top.fieldType = 0;
    }

    // Where no value is expected only IS may follow.
    std::unique_ptr<VrmlField> noValue() {
        if (next() != T_IS)
            syntax();
        return isStatement();
    }

    std::unique_ptr<VrmlField> fieldValue(int type, bool coordIndex) {
        if (type == SFNODE || type == MFNODE) {
            Tok t = next();
            if (t == T_IS)
                return isStatement();
            if (type == SFNODE) {
                if (t == T_NULL)
                    return nullptr;
                NodeRef n = nodeDeclaration(t);
                return std::make_unique<VrmlSFNode>(n.get());
            }
            if (isChar(t, '[')) {
                std::vector<NodeRef> nodes;
                while (true) {
                    Tok k = next();
                    if (isChar(k, ']'))
                        break;
                    nodes.push_back(nodeDeclaration(k));
                }
                if (nodes.empty())
                    return nullptr;
                auto mf = std::make_unique<VrmlMFNode>(int(nodes.size()), nullptr);
                for (size_t i = 0; i < nodes.size(); ++i)
                    mf->replace(int(i), nodes[i].get());
                return mf;
            }
            // A USE of an unknown name gives no value at all.
            NodeRef n = nodeDeclaration(t);
            if (!n.get())
                return nullptr;
            return std::make_unique<VrmlMFNode>(n.get());
        }
        if (isAhead()) {
            next();
            return isStatement();
        }
        return value(type, coordIndex);
    }

    std::unique_ptr<VrmlField> isStatement() {
        std::string name = ident();
        if (stack_.empty()) {
            errorf("IS statement (%s) without field declaration", name.c_str());
            return nullptr;
        }
        Entry& e = stack_.back();
        if (!protos_.empty()) {
            VrmlNodeType* t = protos_.back();
            if (e.field.empty())
                errorf("invalid IS interface name (%s) in PROTO %s", name.c_str(), t->getName());
            else
                t->addIS(name.c_str(), e.node.get(), e.field.c_str());
            return nullptr;
        }
        if (e.type && std::strcmp(e.type->getName(), "Script") == 0)
            return std::make_unique<VrmlSFNode>(scope()->findNode(name.c_str()));
        errorf("IS statement (%s) must be in a PROTO or Script.", name.c_str());
        return nullptr;
    }

    void scriptDeclaration(Tok kind) {
        std::string typeName = ident();
        std::string name = ident();
        int type = VrmlField::fieldTypeFromName(typeName.c_str());
        Entry& e = stack_.back();
        VrmlNodeScript* script =
            e.type && std::strcmp(e.type->getName(), "Script") == 0 && e.node.get()
                ? e.node.get()->toScript()
                : nullptr;
        bool isScript = e.type && std::strcmp(e.type->getName(), "Script") == 0;
        if (!isScript)
            error("interface declaration outside of Script");
        if (kind == T_FIELD) {
            if (isScript && !type)
                errorf("invalid Script field %s type: %s", name.c_str(), typeName.c_str());
            e.field = name;
            e.fieldType = isScript ? type : 0;
            std::unique_ptr<VrmlField> v = e.fieldType ? fieldValue(e.fieldType, false) : noValue();
            Entry& top = stack_.back();
            if (script)
                script->addField(name.c_str(), type, v.get());
            top.field.clear();
            top.fieldType = 0;
            return;
        }
        if (isScript) {
            if (!type)
                errorf(kind == T_EVENTIN ? "invalid eventIn type: %s" : "invalid eventOut type: %s",
                       typeName.c_str());
            if (script)
                kind == T_EVENTIN ? script->addEventIn(name.c_str(), type)
                                  : script->addEventOut(name.c_str(), type);
        }
        // An IS may follow a Script event.
        if (isAhead()) {
            next();
            e.field = name;
            isStatement();
            stack_.back().field.clear();
        }
    }

    void proto(bool external) {
        Nested level(*this);
        std::string name = ident();
        auto* t = new VrmlNodeType(name.c_str(), nullptr);
        t->retain();
        t->setScope(scope());
        protos_.push_back(t);
        bodies_.emplace_back();
        expectChar('[');
        while (true) {
            Tok k = next();
            if (isChar(k, ']'))
                break;
            if (k != T_EVENTIN && k != T_EVENTOUT && k != T_FIELD && k != T_EXPOSEDFIELD)
                syntax();
            std::string typeName = ident();
            std::string entry = ident();
            int type = VrmlField::fieldTypeFromName(typeName.c_str());
            static const char* const kInvalid[] = {
                "invalid eventIn type: %s", "invalid eventOut type: %s", "invalid field type: %s",
                "invalid exposedField type: %s"};
            int which = k == T_EVENTIN ? 0 : k == T_EVENTOUT ? 1 : k == T_FIELD ? 2 : 3;
            if (!type)
                errorf(kInvalid[which], typeName.c_str());
            else if (which == 0)
                t->addEventIn(entry.c_str(), type);
            else if (which == 1)
                t->addEventOut(entry.c_str(), type);
            else if (which == 2)
                t->addField(entry.c_str(), type);
            else
                t->addExposedField(entry.c_str(), type);
            if (which >= 2 && !external) {
                // The default; a field of an invalid type has no value syntax.
                if (!type)
                    syntax();
                std::unique_ptr<VrmlField> v = defaultValue(type, entry);
                t->setFieldDefault(entry.c_str(), v.get());
            }
        }
        std::unique_ptr<VrmlField> urls;
        if (external) {
            urls = value(MFSTRING, false);
        } else {
            expectChar('{');
            declarations(true);
        }
        std::vector<VrmlNode*> body;
        for (const NodeRef& n : bodies_.back())
            body.push_back(n.get());
        t->addNodes(body);
        bodies_.pop_back();
        protos_.pop_back();
        if (urls)
            t->setUrl(urls->toMFString(), doc_);
        scope()->addNodeType(t);
        t->release();
    }

    // A PROTO field's default: its nodes are parsed outside any node entry.
    std::unique_ptr<VrmlField> defaultValue(int type, const std::string& name) {
        std::vector<Entry> saved;
        saved.swap(stack_);
        std::unique_ptr<VrmlField> v;
        try {
            if (type == SFNODE || type == MFNODE) {
                v = fieldValue(type, false);
            } else {
                v = value(type, name == "coordIndex");
            }
        } catch (...) {
            stack_.swap(saved);
            throw;
        }
        stack_.swap(saved);
        return v;
    }

    void route() {
        std::string from = ident();
        expectChar('.');
        std::string out = ident();
        if (next() != T_TO)
            syntax();
        std::string to = ident();
        expectChar('.');
        std::string in = ident();
        VrmlNode* a = scope()->findNode(from.c_str());
        VrmlNode* b = scope()->findNode(to.c_str());
        if (!a) {
            char buf[512];
            std::snprintf(buf, sizeof buf, "invalid %s node name \"%s\" in ROUTE statement.",
                          "source", from.c_str());
            error(buf);
        } else if (!b) {
            char buf[512];
            std::snprintf(buf, sizeof buf, "invalid %s node name \"%s\" in ROUTE statement.",
                          "destination", to.c_str());
            error(buf);
        } else {
            a->addRoute(out.c_str(), b, in.c_str());
        }
    }

    const std::string& s_;
    size_t p_ = 0;
    int line_ = 1;
    bool header_;
    VrmlNameTable* table_;
    Doc* doc_;
    std::string text_;
    char ch_ = 0;
    std::vector<NodeRef> top_; // the top-level nodes, each once
    std::unordered_set<const VrmlNode*> topSeen_;
    std::vector<VrmlNodeType*> protos_;
    std::vector<std::vector<NodeRef>> bodies_; // of protos_, taken whole at their end
    std::vector<Entry> stack_;
    std::string pendingDef_;
    bool hasPendingDef_ = false;
};

} // namespace

VrmlMFNode* Parse(const std::string& text, bool header, VrmlNameTable* ns, Doc* doc) {
    return Parser(text, header, ns, doc).run();
}

void SetScannerTrace(bool on) {
    gTrace = on;
}

} // namespace vrmlscene::detail
