#pragma once
// What a design holds. Shared by the parser, which fills it, and the design.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "part21/part21.h"

namespace partcourier::p21 {

struct Design::Impl {
    // The file's bytes, followed by a zero byte the lexer stops at; given
    // back once they are parsed (the values hold their own texts, and the
    // line breaks are noted first).
    Block text;
    std::size_t size = 0;
    // A text of a value in the arena, zero-terminated: a short one (an
    // enumeration, a name) held once for all the values that give it.
    std::unordered_map<std::string_view, const char*> shortTexts;
    const char* OwnText(std::string_view text);

    Arena arena;
    std::vector<const Instance*> header;
    std::vector<const Instance*> all; // file order, then created instances

    // Instance numbers to instances: a table indexed by number where the
    // numbers are dense enough, else a hash map.
    std::vector<const Instance*> dense;
    std::unordered_map<std::uint64_t, const Instance*> sparse;
    bool useDense = true;
    std::uint64_t maxId = 0;

    // Types the schema table does not know, by lower-case name.
    std::vector<std::string> extraNames;
    std::unordered_map<std::string, TypeId> extraIds;

    Status status = Status::Ok;
    std::vector<Diagnostic> diagnostics;
    std::string selectedSchema;

    std::uint32_t currentMark = 0;
    bool markOpen = false;

    // Walks by type, built on first use and kept up to date on creation.
    mutable std::unordered_map<TypeId, std::unique_ptr<std::vector<const Instance*>>> byType;
    // Offsets of the line breaks, built when a line number is first asked
    // for, and before the text goes.
    mutable std::vector<std::size_t> lineBreaks;
    mutable bool lineBreaksBuilt = false;

    TypeId InternType(std::string_view lowerName);
    // Adds a created instance to the number table and the walks.
    void Index(const Instance* instance);
    // The number table of the instances read; returns the instances dropped
    // because an earlier one has their number.
    std::vector<const Instance*> BuildIndex();
    std::uint32_t LineOf(std::size_t offset) const;
    const Instance* Find(std::uint64_t id) const {
        if (useDense) {
            return id < dense.size() ? dense[id] : nullptr;
        }
        auto it = sparse.find(id);
        return it == sparse.end() ? nullptr : it->second;
    }
};

} // namespace partcourier::p21
