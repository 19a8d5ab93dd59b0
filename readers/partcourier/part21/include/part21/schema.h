#pragma once
// The entity types known by name, with their supertypes and attributes.
//
// Every type of entities.def has a fixed id, `type::<name>`. Types a file
// uses that the table does not know get ids of their own in that file's
// design (above kSchemaTypeCount); they compare by name only and have no
// named attributes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace partcourier::p21 {

using TypeId = std::uint32_t;

namespace type {
enum : TypeId {
#define P21_ENTITY(name, supertypes, attributes) name,
#include "part21/entities.def"
#undef P21_ENTITY
};
} // namespace type

inline constexpr TypeId kSchemaTypeCount = 0
#define P21_ENTITY(name, supertypes, attributes) +1
#include "part21/entities.def"
#undef P21_ENTITY
    ;

// No type: the result of a failed lookup; as a walk's type, every instance.
inline constexpr TypeId kNoType = 0xFFFFFFFFu;

// One attribute of a type's full attribute list, as a simple instance of
// the type writes them: inherited ones first.
struct AttributeSlot {
    std::string_view name;
    TypeId declaredBy;
};

// The schema table. Immutable and shared by every design.
class Schema {
public:
    static const Schema& Get();

    // The type of a name, matched without regard to case; kNoType when the
    // table does not hold it.
    TypeId Find(std::string_view name) const;
    // Lower-case name of a schema type; empty for other ids.
    std::string_view Name(TypeId type) const;
    // True when `type` is `ancestor` or one of its subtypes.
    bool IsSubtype(TypeId type, TypeId ancestor) const;
    // Direct supertypes, in the order of the declaration.
    std::span<const TypeId> Supertypes(TypeId type) const;
    // Attributes declared by the type itself (a partial record of a complex
    // instance holds these).
    std::span<const std::string_view> OwnAttributes(TypeId type) const;
    // All attributes of the type, inherited ones first (a simple record
    // holds these).
    std::span<const AttributeSlot> Attributes(TypeId type) const;

    // The schema names the table serves: "config_control_design" (AP203)
    // and "automotive_design" (AP214), matched without regard to case.
    static bool Serves(std::string_view schemaName);

private:
    struct Tables;
    Schema();
    const Tables* tables_;
};

// Names compared and lowered without regard to case (ASCII letters only).
bool EqualNoCase(std::string_view a, std::string_view b);
std::string ToLower(std::string_view name);

} // namespace partcourier::p21
