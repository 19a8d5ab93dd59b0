#include "part21/schema.h"

#include <array>
#include <vector>

namespace partcourier::p21 {

namespace {

struct Declaration {
    std::string_view name;
    std::string_view supertypes;
    std::string_view attributes;
};

constexpr Declaration kDeclarations[] = {
#define P21_ENTITY(name, supertypes, attributes) {#name, supertypes, attributes},
#include "part21/entities.def"
#undef P21_ENTITY
};

constexpr std::size_t kWords = (kSchemaTypeCount + 63) / 64;
constexpr std::size_t kHashSize = 1024;
static_assert(kHashSize >= 2 * kSchemaTypeCount, "the name table needs room to probe");

inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

std::uint32_t HashNoCase(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) {
        h = (h ^ std::uint8_t(Lower(c))) * 16777619u;
    }
    return h;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') {
            ++j;
        }
        if (j > i) {
            words.push_back(text.substr(i, j - i));
        }
        i = j;
    }
    return words;
}

} // namespace

struct Schema::Tables {
    std::array<TypeId, kHashSize> hash;
    std::vector<std::vector<TypeId>> supertypes;
    std::vector<std::vector<std::string_view>> own;
    std::vector<std::vector<AttributeSlot>> attributes;
    std::vector<std::array<std::uint64_t, kWords>> ancestors;

    TypeId Find(std::string_view name) const {
        std::uint32_t h = HashNoCase(name) & (kHashSize - 1);
        for (;;) {
            const TypeId t = hash[h];
            if (t == kNoType) {
                return kNoType;
            }
            if (EqualNoCase(kDeclarations[t].name, name)) {
                return t;
            }
            h = (h + 1) & (kHashSize - 1);
        }
    }

    // Inherited attributes first, along the supertypes in declaration order;
    // one reached along two paths (a common supertype) counts once.
    void BuildAttributes(TypeId t, std::vector<bool>& done) {
        if (done[t]) {
            return;
        }
        std::vector<AttributeSlot> list;
        for (TypeId s : supertypes[t]) {
            BuildAttributes(s, done);
            for (const AttributeSlot& slot : attributes[s]) {
                bool seen = false;
                for (const AttributeSlot& have : list) {
                    seen = seen || (have.declaredBy == slot.declaredBy && have.name == slot.name);
                }
                if (!seen) {
                    list.push_back(slot);
                }
            }
        }
        for (std::string_view a : own[t]) {
            list.push_back({a, t});
        }
        attributes[t] = std::move(list);
        done[t] = true;
    }

    void BuildAncestors(TypeId t, std::vector<bool>& done) {
        if (done[t]) {
            return;
        }
        auto& bits = ancestors[t];
        bits.fill(0);
        bits[t / 64] |= std::uint64_t(1) << (t % 64);
        for (TypeId s : supertypes[t]) {
            BuildAncestors(s, done);
            for (std::size_t w = 0; w < kWords; ++w) {
                bits[w] |= ancestors[s][w];
            }
        }
        done[t] = true;
    }

    Tables() {
        hash.fill(kNoType);
        for (TypeId t = 0; t < kSchemaTypeCount; ++t) {
            std::uint32_t h = HashNoCase(kDeclarations[t].name) & (kHashSize - 1);
            while (hash[h] != kNoType) {
                h = (h + 1) & (kHashSize - 1);
            }
            hash[h] = t;
        }
        supertypes.resize(kSchemaTypeCount);
        own.resize(kSchemaTypeCount);
        attributes.resize(kSchemaTypeCount);
        ancestors.resize(kSchemaTypeCount);
        for (TypeId t = 0; t < kSchemaTypeCount; ++t) {
            for (std::string_view s : Words(kDeclarations[t].supertypes)) {
                const TypeId st = Find(s);
                if (st != kNoType && st != t) {
                    supertypes[t].push_back(st);
                }
            }
            own[t] = Words(kDeclarations[t].attributes);
        }
        std::vector<bool> done(kSchemaTypeCount, false);
        for (TypeId t = 0; t < kSchemaTypeCount; ++t) {
            BuildAttributes(t, done);
        }
        done.assign(kSchemaTypeCount, false);
        for (TypeId t = 0; t < kSchemaTypeCount; ++t) {
            BuildAncestors(t, done);
        }
    }
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string ToLower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        c = Lower(c);
    }
    return lower;
}

Schema::Schema() {
    static const Tables tables;
    tables_ = &tables;
}

const Schema& Schema::Get() {
    static const Schema schema;
    return schema;
}

TypeId Schema::Find(std::string_view name) const {
    return tables_->Find(name);
}

std::string_view Schema::Name(TypeId type) const {
    return type < kSchemaTypeCount ? kDeclarations[type].name : std::string_view();
}

bool Schema::IsSubtype(TypeId type, TypeId ancestor) const {
    if (type < kSchemaTypeCount && ancestor < kSchemaTypeCount) {
        return (tables_->ancestors[type][ancestor / 64] >> (ancestor % 64)) & 1u;
    }
    return type == ancestor && type != kNoType;
}

std::span<const TypeId> Schema::Supertypes(TypeId type) const {
    if (type >= kSchemaTypeCount) {
        return {};
    }
    return tables_->supertypes[type];
}

std::span<const std::string_view> Schema::OwnAttributes(TypeId type) const {
    if (type >= kSchemaTypeCount) {
        return {};
    }
    return tables_->own[type];
}

std::span<const AttributeSlot> Schema::Attributes(TypeId type) const {
    if (type >= kSchemaTypeCount) {
        return {};
    }
    return tables_->attributes[type];
}

bool Schema::Serves(std::string_view schemaName) {
    return EqualNoCase(schemaName, "config_control_design") ||
           EqualNoCase(schemaName, "automotive_design");
}

} // namespace partcourier::p21
