// Fuzz target of the ISO 10303-21 parser. Any input must read without a
// crash or a hang, every attribute must be readable, and what was read must
// write back into a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "part21/part21.h"
#include "part21/writer.h"
#include "Part21TestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace partcourier::p21;
    const auto design = Design::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const Instance* i : design->Instances()) {
        for (std::uint32_t k = 0; k <= i->AttrCount(); ++k) {
            const Value& v = i->Attr(k);
            (void)v.Real();
            (void)v.String();
            (void)design->Resolve(v);
            for (const Value& item : v.Items()) {
                (void)design->Resolve(item);
            }
        }
        for (const AttributeSlot& slot : Schema::Get().Attributes(i->Type())) {
            (void)i->GetList(slot.name).GetRef(0);
            (void)i->GetSelect(slot.name).Holds(type::cartesian_point);
        }
        (void)i->IsA(type::face_surface);
        (void)i->IsA("b_spline_curve_with_knots_and_rational_b_spline_curve");
    }
    (void)design->Schemas();
    (void)design->Message();

    std::string out;
    Writer writer(out);
    WriteDesign(*design, writer);
    const auto again = Design::Parse(out);
    if (again->GetStatus() != Status::Ok || !p21test::CompareDesigns(*design, *again).empty()) {
        __builtin_trap();
    }
    return 0;
}
