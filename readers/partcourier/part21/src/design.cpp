#include "part21/part21.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

#include "design_impl.h"
#include "parser.h"

namespace partcourier::p21 {

// ---- Value ---------------------------------------------------------------

bool Value::IsNumber() const {
    const ValueKind k = Unwrapped().kind_;
    return k == ValueKind::Integer || k == ValueKind::Real;
}

const Value& Value::Inner() const {
    return kind_ == ValueKind::Typed ? u_.items[1] : *this;
}

const Value& Value::Unwrapped() const {
    const Value* v = this;
    while (v->kind_ == ValueKind::Typed) {
        v = &v->u_.items[1];
    }
    return *v;
}

std::string_view Value::TypeName() const {
    if (kind_ != ValueKind::Typed) {
        return {};
    }
    return {u_.items[0].u_.chars, u_.items[0].n_};
}

double Value::Real(double fallback) const {
    const Value& v = Unwrapped();
    if (v.kind_ == ValueKind::Real) {
        return v.u_.real;
    }
    if (v.kind_ == ValueKind::Integer) {
        return double(v.u_.integer);
    }
    return fallback;
}

std::int64_t Value::Int(std::int64_t fallback) const {
    const Value& v = Unwrapped();
    if (v.kind_ == ValueKind::Integer) {
        return v.u_.integer;
    }
    // Some writers give integers a decimal point.
    if (v.kind_ == ValueKind::Real && v.u_.real == std::trunc(v.u_.real) &&
        std::fabs(v.u_.real) < 9.0e18) {
        return std::int64_t(v.u_.real);
    }
    return fallback;
}

std::string_view Value::String() const {
    const Value& v = Unwrapped();
    return v.kind_ == ValueKind::String ? std::string_view(v.u_.chars, v.n_) : std::string_view();
}

std::string_view Value::Enum() const {
    const Value& v = Unwrapped();
    return v.kind_ == ValueKind::Enum ? std::string_view(v.u_.chars, v.n_) : std::string_view();
}

Logical Value::Logic() const {
    const std::string_view e = Enum();
    if (EqualNoCase(e, "T")) {
        return Logical::True;
    }
    if (EqualNoCase(e, "F")) {
        return Logical::False;
    }
    return Logical::Unknown;
}

bool Value::Bool(bool fallback) const {
    switch (Logic()) {
    case Logical::True:
        return true;
    case Logical::False:
        return false;
    default:
        return fallback;
    }
}

std::uint64_t Value::Ref() const {
    const Value& v = Unwrapped();
    return v.kind_ == ValueKind::Ref ? v.u_.ref : 0;
}

std::string_view Value::Binary() const {
    const Value& v = Unwrapped();
    return v.kind_ == ValueKind::Binary ? std::string_view(v.u_.chars, v.n_) : std::string_view();
}

std::uint32_t Value::Count() const {
    const Value& v = Unwrapped();
    return v.kind_ == ValueKind::List ? v.n_ : 0;
}

const Value& Value::Item(std::uint32_t i) const {
    const Value& v = Unwrapped();
    return (v.kind_ == ValueKind::List && i < v.n_) ? v.u_.items[i] : kMissingValue;
}

std::span<const Value> Value::Items() const {
    const Value& v = Unwrapped();
    if (v.kind_ != ValueKind::List || v.n_ == 0) {
        return {};
    }
    return {v.u_.items, v.n_};
}

// ---- List and Select -----------------------------------------------------

List::List(const Design* design, const Value& aggregate) : design_(design) {
    const std::span<const Value> items = aggregate.Items();
    items_ = items.data();
    count_ = std::uint32_t(items.size());
}

double List::GetReal(std::uint32_t i, double fallback) const {
    return Item(i).Real(fallback);
}

std::int64_t List::GetInt(std::uint32_t i, std::int64_t fallback) const {
    return Item(i).Int(fallback);
}

std::string_view List::GetString(std::uint32_t i) const {
    return Item(i).String();
}

std::string_view List::GetEnum(std::uint32_t i) const {
    return Item(i).Enum();
}

bool List::GetBool(std::uint32_t i, bool fallback) const {
    return Item(i).Bool(fallback);
}

const Instance* List::GetRef(std::uint32_t i) const {
    return design_ != nullptr ? design_->Resolve(Item(i)) : nullptr;
}

List List::GetList(std::uint32_t i) const {
    return List(design_, Item(i));
}

Select List::GetSelect(std::uint32_t i) const {
    return Select(design_, Item(i));
}

Select::Select(const Design* design, const Value& value) : design_(design), value_(&value) {}

const Instance* Select::Entity() const {
    return design_ != nullptr ? design_->Resolve(*value_) : nullptr;
}

bool Select::Holds(std::string_view typeName) const {
    const Value* v = value_;
    while (v->IsTyped()) {
        if (EqualNoCase(v->TypeName(), typeName)) {
            return true;
        }
        v = &v->Inner();
    }
    const Instance* entity = Entity();
    return entity != nullptr && entity->IsA(typeName);
}

bool Select::Holds(TypeId type) const {
    const Instance* entity = Entity();
    return entity != nullptr && entity->IsA(type);
}

std::string_view Select::TypeName() const {
    if (value_->IsTyped()) {
        return value_->TypeName();
    }
    const Instance* entity = Entity();
    return entity != nullptr ? entity->TypeName() : std::string_view();
}

// ---- Instance --------------------------------------------------------------

std::string_view Instance::TypeName() const {
    return design_->TypeName(Type());
}

std::uint32_t Instance::Line() const {
    if (offset_ == UINT64_MAX) {
        return 0;
    }
    return design_->impl_->LineOf(std::size_t(offset_));
}

bool Instance::IsA(TypeId type) const {
    const Schema& schema = Schema::Get();
    for (std::uint32_t i = 0; i < partCount_; ++i) {
        if (schema.IsSubtype(parts_[i].type, type)) {
            return true;
        }
    }
    return false;
}

bool Instance::IsA(std::string_view typeName) const {
    const TypeId t = design_->FindType(typeName);
    if (t != kNoType) {
        return IsA(t);
    }
    // A name joining the types of a complex instance: every one must hold.
    for (std::size_t at = typeName.find("_and_"); at != std::string_view::npos;
         at = typeName.find("_and_", at + 1)) {
        const TypeId head = design_->FindType(typeName.substr(0, at));
        if (head != kNoType && IsA(head) && IsA(typeName.substr(at + 5))) {
            return true;
        }
    }
    return false;
}

std::uint32_t Instance::AttrCount() const {
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < partCount_; ++i) {
        n += parts_[i].count;
    }
    return n;
}

const Value& Instance::Attr(std::uint32_t position) const {
    for (std::uint32_t i = 0; i < partCount_; ++i) {
        if (position < parts_[i].count) {
            return parts_[i].values[position];
        }
        position -= parts_[i].count;
    }
    return kMissingValue;
}

const Value& Instance::Attr(std::string_view name, TypeId scope) const {
    const Schema& schema = Schema::Get();
    if (partCount_ == 1) {
        const std::span<const AttributeSlot> slots = schema.Attributes(first_.type);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].name == name &&
                (scope == kNoType || schema.IsSubtype(scope, slots[i].declaredBy))) {
                return i < first_.count ? first_.values[i] : kMissingValue;
            }
        }
        return kMissingValue;
    }
    // A partial record of a complex instance holds its own type's attributes.
    for (std::uint32_t p = 0; p < partCount_; ++p) {
        const Part& part = parts_[p];
        if (scope != kNoType && !schema.IsSubtype(scope, part.type)) {
            continue;
        }
        const std::span<const std::string_view> own = schema.OwnAttributes(part.type);
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] == name) {
                return i < part.count ? part.values[i] : kMissingValue;
            }
        }
    }
    return kMissingValue;
}

double Instance::GetReal(std::string_view name, double fallback) const {
    return Attr(name).Real(fallback);
}

std::int64_t Instance::GetInt(std::string_view name, std::int64_t fallback) const {
    return Attr(name).Int(fallback);
}

std::string_view Instance::GetString(std::string_view name) const {
    return Attr(name).String();
}

std::string_view Instance::GetEnum(std::string_view name) const {
    return Attr(name).Enum();
}

bool Instance::GetBool(std::string_view name, bool fallback) const {
    return Attr(name).Bool(fallback);
}

Logical Instance::GetLogical(std::string_view name) const {
    return Attr(name).Logic();
}

const Instance* Instance::GetRef(std::string_view name) const {
    return design_->Resolve(Attr(name));
}

List Instance::GetList(std::string_view name) const {
    return List(design_, Attr(name));
}

Select Instance::GetSelect(std::string_view name) const {
    return Select(design_, Attr(name));
}

bool Instance::IsMarked() const {
    return design_->MarkValueIsCurrent(mark_);
}

void Instance::Mark() const {
    if (design_->MarkPassOpen()) {
        mark_ = design_->CurrentMark();
    }
}

void Instance::Unmark() const {
    mark_ = 0;
}

// ---- Design::Impl ----------------------------------------------------------

TypeId Design::Impl::InternType(std::string_view lowerName) {
    const std::string key(lowerName);
    const auto it = extraIds.find(key);
    if (it != extraIds.end()) {
        return it->second;
    }
    const TypeId id = kSchemaTypeCount + TypeId(extraNames.size());
    extraNames.push_back(key);
    extraIds.emplace(key, id);
    return id;
}

std::vector<const Instance*> Design::Impl::BuildIndex() {
    std::vector<const Instance*> dropped;
    maxId = 0;
    for (const Instance* i : all) {
        maxId = std::max(maxId, i->id_);
    }
    // A table by number costs 8 bytes per number up to the largest; files
    // whose numbers are far apart get a hash map instead.
    useDense = maxId <= 4 * std::uint64_t(all.size()) + 65536;
    std::vector<const Instance*> kept;
    kept.reserve(all.size());
    if (useDense) {
        dense.assign(std::size_t(maxId) + 1, nullptr);
        for (const Instance* i : all) {
            const Instance*& slot = dense[std::size_t(i->id_)];
            if (slot != nullptr) {
                dropped.push_back(i);
            } else {
                slot = i;
                kept.push_back(i);
            }
        }
    } else {
        sparse.reserve(all.size());
        for (const Instance* i : all) {
            if (!sparse.emplace(i->id_, i).second) {
                dropped.push_back(i);
            } else {
                kept.push_back(i);
            }
        }
    }
    if (!dropped.empty()) {
        all = std::move(kept);
    }
    return dropped;
}

void Design::Impl::Index(const Instance* instance) {
    if (useDense) {
        if (dense.size() <= instance->id_) {
            dense.resize(std::size_t(instance->id_) + 1, nullptr);
        }
        dense[std::size_t(instance->id_)] = instance;
    } else {
        sparse.emplace(instance->id_, instance);
    }
    all.push_back(instance);
    for (auto& [type, list] : byType) {
        if (instance->IsA(type)) {
            list->push_back(instance);
        }
    }
}

const char* Design::Impl::OwnText(std::string_view text) {
    constexpr std::size_t kShort = 64;
    if (text.size() <= kShort) {
        const auto found = shortTexts.find(text);
        if (found != shortTexts.end())
            return found->second;
    }
    char* own = arena.Alloc<char>(text.size() + 1);
    std::memcpy(own, text.data(), text.size());
    own[text.size()] = 0;
    if (text.size() <= kShort)
        shortTexts.emplace(std::string_view(own, text.size()), own);
    return own;
}

std::uint32_t Design::Impl::LineOf(std::size_t offset) const {
    if (!lineBreaksBuilt) {
        const char* t = text.get();
        for (std::size_t i = 0; i < size; ++i) {
            // CR LF, LF and a lone CR each end a line.
            if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= size || t[i + 1] != '\n'))) {
                lineBreaks.push_back(i);
            }
        }
        lineBreaksBuilt = true;
    }
    const auto before = std::lower_bound(lineBreaks.begin(), lineBreaks.end(), offset);
    const std::size_t line = std::size_t(before - lineBreaks.begin()) + 1;
    return line > UINT32_MAX ? UINT32_MAX : std::uint32_t(line);
}

// ---- Design ----------------------------------------------------------------

std::string_view StatusText(Status status) {
    switch (status) {
    case Status::Ok:
        return "read";
    case Status::Malformed:
        return "read with errors";
    case Status::Truncated:
        return "truncated";
    case Status::NotPart21:
        return "not an ISO 10303-21 file";
    case Status::Unreadable:
        return "unreadable";
    }
    return "unknown";
}

Design::Design() : impl_(std::make_unique<Impl>()) {}

Design::~Design() = default;

namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Reads the whole file into one block followed by a zero byte.
bool ReadWhole(const std::filesystem::path& path, Block& text, std::size_t& size,
               std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + Reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = "cannot read " + path.string() + ": " +
                (S_ISDIR(st.st_mode) ? std::string("it is a folder") : Reason(errno));
        ::close(fd);
        return false;
    }
    std::size_t capacity = S_ISREG(st.st_mode) ? std::size_t(st.st_size) + 1 : 65536;
    text = AllocateBlock(capacity);
    size = 0;
    for (;;) {
        if (size + 1 >= capacity) {
            // Full: at the end of a plain file the block is just right, so a
            // byte more is asked for before the block grows.
            char more[4096];
            const ssize_t probe = ::read(fd, more, sizeof more);
            if (probe < 0 && errno == EINTR)
                continue;
            if (probe == 0)
                break;
            if (probe < 0) {
                error = "cannot read " + path.string() + ": " + Reason(errno);
                ::close(fd);
                return false;
            }
            // The file grew, or is not a plain file: make room and go on.
            const std::size_t larger = std::max(capacity * 2, size + std::size_t(probe) + 1);
            Block bigger = AllocateBlock(larger);
            std::memcpy(bigger.get(), text.get(), size);
            std::memcpy(bigger.get() + size, more, std::size_t(probe));
            text = std::move(bigger);
            capacity = larger;
            size += std::size_t(probe);
            continue;
        }
        const ssize_t got = ::read(fd, text.get() + size, capacity - 1 - size);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot read " + path.string() + ": " + Reason(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        size += std::size_t(got);
    }
    ::close(fd);
    text[size] = 0;
    return true;
}

} // namespace

std::unique_ptr<Design> Design::Read(const std::filesystem::path& path) {
    std::unique_ptr<Design> design(new Design());
    Impl& d = *design->impl_;
    std::string error;
    if (!ReadWhole(path, d.text, d.size, error)) {
        d.text = AllocateBlock(1);
        d.text[0] = 0;
        d.size = 0;
        d.status = Status::Unreadable;
        d.diagnostics.push_back({0, std::move(error)});
        return design;
    }
    Parser(*design).Run();
    return design;
}

std::unique_ptr<Design> Design::Parse(std::string_view text) {
    std::unique_ptr<Design> design(new Design());
    Impl& d = *design->impl_;
    d.text = AllocateBlock(text.size() + 1);
    std::memcpy(d.text.get(), text.data(), text.size());
    d.text[text.size()] = 0;
    d.size = text.size();
    Parser(*design).Run();
    return design;
}

Status Design::GetStatus() const {
    return impl_->status;
}

const std::vector<Diagnostic>& Design::Diagnostics() const {
    return impl_->diagnostics;
}

std::string Design::Message() const {
    if (impl_->status == Status::Ok || impl_->diagnostics.empty()) {
        return {};
    }
    const Diagnostic& first = impl_->diagnostics.front();
    if (first.line == 0) {
        return first.message;
    }
    return "line " + std::to_string(first.line) + ": " + first.message;
}

std::span<const Instance* const> Design::Header() const {
    return impl_->header;
}

const Instance* Design::HeaderEntity(TypeId type) const {
    for (const Instance* h : impl_->header) {
        if (h->IsA(type)) {
            return h;
        }
    }
    return nullptr;
}

std::vector<std::string_view> Design::Schemas() const {
    std::vector<std::string_view> names;
    if (const Instance* schema = HeaderEntity(type::file_schema)) {
        for (const Value& v : schema->GetList("schema_identifiers")) {
            names.push_back(v.String());
        }
    }
    return names;
}

bool Design::SelectSchema(std::string_view schemaName) {
    if (!Schema::Serves(schemaName)) {
        return false;
    }
    impl_->selectedSchema = ToLower(schemaName);
    return true;
}

std::string_view Design::SelectedSchema() const {
    return impl_->selectedSchema;
}

std::size_t Design::Count() const {
    return impl_->all.size();
}

const Instance* Design::At(std::size_t index) const {
    return index < impl_->all.size() ? impl_->all[index] : nullptr;
}

const Instance* Design::Find(std::uint64_t id) const {
    return impl_->Find(id);
}

const Instance* Design::Resolve(const Value& value) const {
    const Value& v = value.Unwrapped();
    if (v.kind_ != ValueKind::Ref) {
        return nullptr;
    }
    return impl_->Find(v.u_.ref);
}

Walk Design::Instances(TypeId type) const {
    if (type == kNoType) {
        return Walk(&impl_->all);
    }
    auto& slot = impl_->byType[type];
    if (!slot) {
        slot = std::make_unique<std::vector<const Instance*>>();
        for (const Instance* i : impl_->all) {
            if (i->IsA(type)) {
                slot->push_back(i);
            }
        }
    }
    return Walk(slot.get());
}

Walk Design::Instances(std::string_view typeName) const {
    const TypeId t = FindType(typeName);
    if (t == kNoType) {
        static const std::vector<const Instance*> none;
        return Walk(&none);
    }
    return Instances(t);
}

TypeId Design::FindType(std::string_view name) const {
    const TypeId t = Schema::Get().Find(name);
    if (t != kNoType || impl_->extraIds.empty()) {
        return t;
    }
    const auto it = impl_->extraIds.find(ToLower(name));
    return it == impl_->extraIds.end() ? kNoType : it->second;
}

std::string_view Design::TypeName(TypeId type) const {
    if (type < kSchemaTypeCount) {
        return Schema::Get().Name(type);
    }
    const std::size_t extra = type - kSchemaTypeCount;
    return extra < impl_->extraNames.size() ? std::string_view(impl_->extraNames[extra])
                                            : std::string_view();
}

void Design::OpenMarkPass() {
    if (++impl_->currentMark == 0) {
        // After four thousand million passes the values come round again.
        for (const Instance* i : impl_->all) {
            i->mark_ = 0;
        }
        impl_->currentMark = 1;
    }
    impl_->markOpen = true;
}

void Design::CloseMarkPass() {
    impl_->markOpen = false;
}

bool Design::MarkPassOpen() const {
    return impl_->markOpen;
}

bool Design::MarkValueIsCurrent(std::uint32_t mark) const {
    return impl_->markOpen && mark == impl_->currentMark;
}

std::uint32_t Design::CurrentMark() const {
    return impl_->currentMark;
}

namespace {

Value* Fill(Arena& arena, std::size_t n) {
    Value* v = arena.Alloc<Value>(n);
    for (std::size_t i = 0; i < n; ++i) {
        new (v + i) Value();
    }
    return v;
}

} // namespace

const Instance* Design::AddInstance(TypeId type, const Value* values, std::uint32_t count) {
    Impl& d = *impl_;
    auto* instance = new (d.arena.Alloc<Instance>(1)) Instance;
    instance->design_ = this;
    instance->id_ = ++d.maxId;
    instance->first_ = Part{type, count, values};
    instance->parts_ = &instance->first_;
    instance->partCount_ = 1;
    instance->offset_ = UINT64_MAX;
    instance->mark_ = 0;
    d.Index(instance);
    return instance;
}

const Instance* Design::CreateDirection(std::span<const double> ratios) {
    Impl& d = *impl_;
    Value* ratioValues = Fill(d.arena, ratios.size());
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        ratioValues[i].kind_ = ValueKind::Real;
        ratioValues[i].u_.real = ratios[i];
    }
    Value* values = Fill(d.arena, 2);
    values[0].kind_ = ValueKind::String;
    values[0].u_.chars = "";
    values[1].kind_ = ValueKind::List;
    values[1].u_.items = ratioValues;
    values[1].n_ = std::uint32_t(ratios.size());
    return AddInstance(type::direction, values, 2);
}

const Instance* Design::CreateVector(const Instance* orientation, double magnitude) {
    Impl& d = *impl_;
    Value* values = Fill(d.arena, 3);
    values[0].kind_ = ValueKind::String;
    values[0].u_.chars = "";
    if (orientation != nullptr) {
        values[1].kind_ = ValueKind::Ref;
        values[1].u_.ref = orientation->Id();
    } else {
        values[1].kind_ = ValueKind::Null;
    }
    values[2].kind_ = ValueKind::Real;
    values[2].u_.real = magnitude;
    return AddInstance(type::vector, values, 3);
}

List Design::CreateList(std::span<const Instance* const> items) {
    Impl& d = *impl_;
    Value* refs = Fill(d.arena, items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] != nullptr) {
            refs[i].kind_ = ValueKind::Ref;
            refs[i].u_.ref = items[i]->Id();
        } else {
            refs[i].kind_ = ValueKind::Null;
        }
    }
    Value aggregate;
    aggregate.kind_ = ValueKind::List;
    aggregate.u_.items = refs;
    aggregate.n_ = std::uint32_t(items.size());
    return List(this, aggregate);
}

} // namespace partcourier::p21
