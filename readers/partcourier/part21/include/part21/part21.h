#pragma once
// ISO 10303-21 exchange files read into a design: the entity instances of
// the file, typed by the schema table (schema.h), with their attributes
// reachable by position and by name.
//
// A design is read whole and owns everything it hands out: instances,
// values, lists and strings stay valid until the design is destroyed. One
// design belongs to one thread at a time; designs share nothing, so two
// loads can run at once. Nothing here writes to the standard streams or
// changes the current directory.
//
// Reading never fails hard: a malformed record is skipped with a diagnostic
// naming its line, a truncated file keeps every complete record before the
// cut, and the status says which of these happened.
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "part21/schema.h"

namespace partcourier::p21 {

class Design;
class Instance;
class List;
class Select;

enum class ValueKind : std::uint8_t {
    Missing, // no such attribute or element
    Null,    // $: not given
    Derived, // *: derived by the schema
    Integer,
    Real,
    String,  // decoded to UTF-8
    Binary,  // the hexadecimal text between the quotes
    Enum,    // the name between the dots, as written
    Ref,     // #n
    List,    // ( ... )
    Typed,   // TYPE(value)
    Keyword, // internal: the type name of a typed value
};

enum class Logical : std::uint8_t { False, True, Unknown };

// One parameter as the file gives it.
class Value {
public:
    constexpr Value() = default;

    ValueKind Kind() const { return kind_; }
    // A value is set unless it is $, * or missing.
    bool IsSet() const {
        return kind_ != ValueKind::Missing && kind_ != ValueKind::Null &&
               kind_ != ValueKind::Derived;
    }
    bool IsNull() const { return kind_ == ValueKind::Null; }
    bool IsDerived() const { return kind_ == ValueKind::Derived; }
    bool IsRef() const { return Unwrapped().kind_ == ValueKind::Ref; }
    bool IsList() const { return Unwrapped().kind_ == ValueKind::List; }
    bool IsNumber() const;

    // The readers below see through typed parameters: LENGTH_MEASURE(25.4)
    // reads as 25.4. Each gives its fallback (or empty) for another kind.
    double Real(double fallback = 0.0) const; // an integer reads as a real too
    std::int64_t Int(std::int64_t fallback = 0) const;
    std::string_view String() const;
    std::string_view Enum() const;
    Logical Logic() const;                  // .T. .F. .U.
    bool Bool(bool fallback = false) const; // .T. or .F.
    std::uint64_t Ref() const;              // the instance number, 0 when none
    std::string_view Binary() const;
    std::uint32_t Count() const;              // elements of an aggregate, 0 otherwise
    const Value& Item(std::uint32_t i) const; // Missing past the end
    std::span<const Value> Items() const;

    // Typed parameter: its type as written, and the value it wraps.
    bool IsTyped() const { return kind_ == ValueKind::Typed; }
    std::string_view TypeName() const;
    const Value& Inner() const;     // one level; itself when not typed
    const Value& Unwrapped() const; // every level

private:
    friend class Parser;
    friend class Design;

    ValueKind kind_ = ValueKind::Missing;
    std::uint8_t spare8_ = 0;
    std::uint16_t spare16_ = 0;
    std::uint32_t n_ = 0; // length of text, count of elements
    union Payload {
        double real;
        std::int64_t integer;
        std::uint64_t ref;
        const char* chars;
        const Value* items;
    } u_{};
};

inline constexpr Value kMissingValue{};

// An aggregate of a design: count and element i, references resolved.
class List {
public:
    List() = default;
    List(const Design* design, const Value& aggregate);

    std::uint32_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    const Value& Item(std::uint32_t i) const { return i < count_ ? items_[i] : kMissingValue; }
    // Past the end: null, 0 or 0.0.
    double GetReal(std::uint32_t i, double fallback = 0.0) const;
    std::int64_t GetInt(std::uint32_t i, std::int64_t fallback = 0) const;
    std::string_view GetString(std::uint32_t i) const;
    std::string_view GetEnum(std::uint32_t i) const;
    bool GetBool(std::uint32_t i, bool fallback = false) const;
    const Instance* GetRef(std::uint32_t i) const;
    List GetList(std::uint32_t i) const;
    Select GetSelect(std::uint32_t i) const;

    const Value* begin() const { return items_; }
    const Value* end() const { return items_ + count_; }

private:
    const Design* design_ = nullptr;
    const Value* items_ = nullptr;
    std::uint32_t count_ = 0;
};

// A value of a SELECT type: an entity reference, or a typed value such as
// PARAMETER_VALUE(0.5), or a bare value where the writer left the type out.
class Select {
public:
    Select() = default;
    Select(const Design* design, const Value& value);

    bool IsSet() const { return value_->IsSet(); }
    bool IsEntity() const { return value_->IsRef(); }
    // The referenced instance; null for other members and unresolved ones.
    const Instance* Entity() const;
    // Which member it holds: a typed value's type (without regard to case),
    // or the referenced entity's type (subtypes included).
    bool Holds(std::string_view typeName) const;
    bool Holds(TypeId type) const;
    // The typed value's type as written, or the entity's type name.
    std::string_view TypeName() const;
    // The held value with its type wrapper removed.
    const Value& Get() const { return value_->Unwrapped(); }
    double GetReal(double fallback = 0.0) const { return Get().Real(fallback); }
    std::string_view GetString() const { return Get().String(); }

private:
    const Design* design_ = nullptr;
    const Value* value_ = &kMissingValue;
};

// One partial record: a simple instance has one, a complex instance
// #5=(A(..)B(..)) one per entity type it carries.
struct Part {
    TypeId type;
    std::uint32_t count;
    const Value* values;
};

// An entity instance of a design. Its identity is the instance number the
// file gives it; created instances get numbers above the file's.
class Instance {
public:
    std::uint64_t Id() const { return id_; }
    const Design& GetDesign() const { return *design_; }
    bool IsComplex() const { return partCount_ > 1; }
    // The type of a simple instance (of a complex one: its first part's).
    TypeId Type() const { return parts_[0].type; }
    std::string_view TypeName() const;
    std::span<const Part> Parts() const { return {parts_, partCount_}; }
    // Line of the file where the record starts (0 for created instances).
    std::uint32_t Line() const;

    // Is of the type or one of its subtypes; a complex instance answers for
    // every type it carries. A name may join the types of a complex instance
    // with "_and_", as in "b_spline_curve_with_knots_and_rational_b_spline_curve".
    bool IsA(TypeId type) const;
    bool IsA(std::string_view typeName) const;
    // This instance when it is of the type, else null.
    const Instance* As(TypeId type) const { return IsA(type) ? this : nullptr; }
    const Instance* As(std::string_view typeName) const { return IsA(typeName) ? this : nullptr; }

    // Attributes by position: over all parts in order, as the file writes them.
    std::uint32_t AttrCount() const;
    const Value& Attr(std::uint32_t position) const;
    // Attributes by their lower-case ISO name. `scope` picks the attribute
    // that type sees where two supertypes declare one name. Missing when the
    // instance has no such attribute.
    const Value& Attr(std::string_view name, TypeId scope = kNoType) const;

    bool IsSet(std::string_view name) const { return Attr(name).IsSet(); }
    double GetReal(std::string_view name, double fallback = 0.0) const;
    std::int64_t GetInt(std::string_view name, std::int64_t fallback = 0) const;
    std::string_view GetString(std::string_view name) const;
    std::string_view GetEnum(std::string_view name) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    Logical GetLogical(std::string_view name) const;
    // The referenced instance, resolved on read; null when unset or when
    // the file holds no instance of that number.
    const Instance* GetRef(std::string_view name) const;
    // An unset aggregate reads as an empty one.
    List GetList(std::string_view name) const;
    Select GetSelect(std::string_view name) const;

    // Visit marks of the design's open mark pass.
    bool IsMarked() const;
    void Mark() const;
    void Unmark() const;

private:
    friend class Parser;
    friend class Design;

    const Design* design_;
    std::uint64_t id_;
    const Part* parts_;
    Part first_;
    std::uint64_t offset_; // of the record in the file
    std::uint32_t partCount_;
    mutable std::uint32_t mark_;
};

enum class Status : std::uint8_t {
    Ok,         // read whole
    Malformed,  // read, with records skipped (see the diagnostics)
    Truncated,  // the file ends before END-ISO-10303-21; what came before it was read
    NotPart21,  // not an ISO 10303-21 exchange structure
    Unreadable, // the file cannot be opened or read
};

std::string_view StatusText(Status status);

struct Diagnostic {
    std::uint32_t line; // 0 when not tied to a line
    std::string message;
};

// A walk over a design's instances in file order: all, or those of a type
// with its subtypes. Instances created during the walk are seen at its end.
class Walk {
public:
    std::size_t Count() const { return list_->size(); }
    const Instance* Next() { return pos_ < list_->size() ? (*list_)[pos_++] : nullptr; }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = const Instance*;
        using difference_type = std::ptrdiff_t;
        using pointer = const Instance* const*;
        using reference = const Instance*;
        const Instance* operator*() const { return (*list_)[pos_]; }
        Iterator& operator++() {
            ++pos_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return pos_ == other.pos_; }

    private:
        friend class Walk;
        Iterator(const std::vector<const Instance*>* list, std::size_t pos)
            : list_(list), pos_(pos) {}
        const std::vector<const Instance*>* list_;
        std::size_t pos_;
    };
    Iterator begin() const { return Iterator(list_, pos_); }
    Iterator end() const { return Iterator(list_, list_->size()); }

private:
    friend class Design;
    explicit Walk(const std::vector<const Instance*>* list) : list_(list) {}
    const std::vector<const Instance*>* list_;
    std::size_t pos_ = 0;
};

class Design {
public:
    // Never null: a file that cannot be read gives an empty design whose
    // status and message say why.
    static std::unique_ptr<Design> Read(const std::filesystem::path& path);
    static std::unique_ptr<Design> Parse(std::string_view text);
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    Status GetStatus() const;
    const std::vector<Diagnostic>& Diagnostics() const;
    // The first error with its line ("line 12: ..."), empty when read whole.
    std::string Message() const;

    // Header section: FILE_DESCRIPTION, FILE_NAME, FILE_SCHEMA and any others.
    std::span<const Instance* const> Header() const;
    const Instance* HeaderEntity(TypeId type) const;
    // The names FILE_SCHEMA lists, in order.
    std::vector<std::string_view> Schemas() const;

    // The schema in which the reader looks types up; only the schemas the
    // table serves can be selected.
    bool SelectSchema(std::string_view schemaName);
    std::string_view SelectedSchema() const;

    // Instances in file order (several DATA sections follow one another).
    std::size_t Count() const;
    const Instance* At(std::size_t index) const;
    const Instance* Find(std::uint64_t id) const;
    // A reference value (typed or not) to its instance; null otherwise.
    const Instance* Resolve(const Value& value) const;
    Walk Instances(TypeId type = kNoType) const;
    Walk Instances(std::string_view typeName) const;
    std::size_t CountOf(TypeId type) const { return Instances(type).Count(); }

    // Types by name: the schema's, then those only this file uses.
    TypeId FindType(std::string_view name) const;
    std::string_view TypeName(TypeId type) const;

    // A mark pass: each opening starts a new current mark, so every instance
    // reads unmarked until marked again. Marks read false while no pass is open.
    void OpenMarkPass();
    void CloseMarkPass();
    bool MarkPassOpen() const;

    // New instances in this design, numbered above the file's instances.
    const Instance* CreateDirection(std::span<const double> ratios);
    const Instance* CreateVector(const Instance* orientation, double magnitude);
    List CreateList(std::span<const Instance* const> items);

    struct Impl;

private:
    friend class Instance;
    friend class Parser;
    Design();
    bool MarkValueIsCurrent(std::uint32_t mark) const;
    const Instance* AddInstance(TypeId type, const Value* values, std::uint32_t count);
    std::uint32_t CurrentMark() const;

    std::unique_ptr<Impl> impl_;
};

} // namespace partcourier::p21
