#pragma once
// The text of markup commands that entity constructors compose while the
// markup-command flag of the settings is set: tokens each followed by one
// blank, reals with 20 significant digits, the same in every locale.
#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"

namespace redpen::detail {

class Command {
public:
    explicit Command(const char* verb);
    Command& Real(double v);
    Command& Int(long long v);
    Command& Point(const VcPoint3D& p);
    Command& Attrib(const VS_ATTRIB& a);
    Command& Text(const std::string& token);
    // Character set, colour, height, italic, [face], point size, strike-out,
    // underline, and the weight when asked.
    Command& Font(const VS_FONTINFO& f, bool weight);
    VcString Done() const { return VcString(text_.c_str()); }

private:
    std::string text_;
};

// True while markup commands are to be composed.
bool CommandsOn();

} // namespace redpen::detail
