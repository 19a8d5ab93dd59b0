#include "StepUnits.h"

#include <cmath>
#include <string>

#include "StepLoad.h"

namespace partcourier::detail {

namespace {

using p21::EqualNoCase;

// Powers of ten of the SI prefixes.
std::optional<int> PrefixExponent(std::string_view prefix) {
    static constexpr struct {
        const char* name;
        int exponent;
    } kPrefixes[] = {{"exa", 18},  {"peta", 15},  {"tera", 12},   {"giga", 9},
                     {"mega", 6},  {"kilo", 3},   {"hecto", 2},   {"deca", 1},
                     {"deci", -1}, {"centi", -2}, {"milli", -3},  {"micro", -6},
                     {"nano", -9}, {"pico", -12}, {"femto", -15}, {"atto", -18}};
    for (const auto& p : kPrefixes)
        if (EqualNoCase(prefix, p.name))
            return p.exponent;
    return std::nullopt;
}

// A conversion factor may name a unit that names a unit...: a damaged file
// could make that a cycle.
constexpr int kMaxUnitDepth = 8;

std::optional<double> Scale(const p21::Instance* unit, int depth) {
    if (!unit || depth > kMaxUnitDepth)
        return std::nullopt;
    if (unit->IsA(p21::type::si_unit)) {
        if (!EqualNoCase(unit->GetEnum("name"), "metre"))
            return std::nullopt;
        const p21::Value& prefix = unit->Attr("prefix");
        int exponent = 0;
        if (prefix.IsSet()) {
            const std::optional<int> e = PrefixExponent(prefix.Enum());
            if (!e)
                return std::nullopt;
            exponent = *e;
        }
        return 1000.0 * std::pow(10.0, exponent);
    }
    if (unit->IsA(p21::type::conversion_based_unit)) {
        const p21::Instance* factor = unit->GetRef("conversion_factor");
        if (!factor || !factor->IsA(p21::type::measure_with_unit))
            return std::nullopt;
        const p21::Value& value = factor->Attr("value_component");
        if (!value.IsNumber())
            return std::nullopt;
        const std::optional<double> base = Scale(factor->GetRef("unit_component"), depth + 1);
        if (!base)
            return std::nullopt;
        const double scale = value.Real() * *base;
        if (!(scale > 0.0) || !std::isfinite(scale))
            return std::nullopt;
        return scale;
    }
    return std::nullopt;
}

// The length unit a context assigns; null when it names none.
const p21::Instance* ContextLengthUnit(const p21::Instance* context) {
    if (!context || !context->IsA(p21::type::global_unit_assigned_context))
        return nullptr;
    for (const p21::Value& item : context->GetList("units")) {
        const p21::Instance* unit = context->GetDesign().Resolve(item);
        if (unit && unit->IsA(p21::type::length_unit))
            return unit;
    }
    return nullptr;
}

} // namespace

std::optional<double> StepUnitLengthScale(const p21::Instance* unit) {
    return Scale(unit, 0);
}

void StepReadLengthUnit(StepLoad& load) {
    load.StepLengthScale = 1.0;
    const p21::Design& design = load.design;

    // The context of the first B-rep shape decides; without one, the first
    // context that names a length unit.
    const p21::Instance* chosen = nullptr;
    for (const Instance* rep : design.Instances(p21::type::advanced_brep_shape_representation))
        if (const p21::Instance* context = rep->GetRef("context_of_items");
            ContextLengthUnit(context)) {
            chosen = context;
            break;
        }
    std::optional<double> first;
    bool differ = false;
    for (const Instance* context : design.Instances(p21::type::global_unit_assigned_context)) {
        const p21::Instance* unit = ContextLengthUnit(context);
        if (!unit)
            continue;
        if (!chosen)
            chosen = context;
        const std::optional<double> scale = StepUnitLengthScale(unit);
        if (!scale)
            continue;
        if (!first)
            first = scale;
        else if (std::fabs(*scale - *first) > 1e-12 * *first)
            differ = true;
    }
    if (!chosen) {
        if (design.Count() > 0)
            load.Note("the file names no length unit; lengths are read as millimetres");
        return;
    }
    const p21::Instance* unit = ContextLengthUnit(chosen);
    const std::optional<double> scale = StepUnitLengthScale(unit);
    if (!scale) {
        load.Note(unit, "this length unit cannot be read; lengths are read as millimetres");
        return;
    }
    load.StepLengthScale = *scale;
    if (differ)
        load.Note(chosen, "the file's contexts name different length units; every length is "
                          "read in this context's unit (" +
                              StepNumber(*scale) + " mm)");
}

void StepReadAngleUnit(StepLoad& load) {
    load.StepAnglesInDegrees = 0;
    for (const Instance* unit : load.design.Instances(p21::type::conversion_based_unit)) {
        const std::string_view name = unit->GetString("name");
        if (name.find("DEGREE") != std::string_view::npos ||
            name.find("degree") != std::string_view::npos) {
            load.StepAnglesInDegrees = 1;
            return;
        }
    }
}

} // namespace partcourier::detail
