#pragma once
// Apertures of the file model: the standard templates of an aperture
// definition (circle, rectangle, obround, polygon, each with an optional
// hole) and the primitives of aperture macros, filled in with the values of
// the definition that uses them. Everything here is geometry of our own
// (GbrShape.h); the plotter turns it into symbols.
#include <string>
#include <string_view>
#include <vector>

#include "gbrfile/GbrShape.h"

namespace photoplot::detail {

// A standard aperture: the template letter ('C', 'R', 'O' or 'P'), its
// values in the order written (the polygon's vertex count apart) and the
// vertex count. With inch set, lengths are multiplied by 25.4 (a polygon's
// rotation is an angle and stays). A hole of one value is round, of two a
// rectangle (turned with a polygon); values past those are ignored. False
// when the template lacks values (C one, R and O two, P one) or a polygon
// has fewer than 3 or more than 12 vertices.
bool GbrBuildTemplate(char letter, const std::vector<double>& values, int vertices, bool inch,
                      GbrShape* out);

// The solid circle of a diameter (the settings' D10, undefined apertures).
GbrShape GbrDotShape(double diameter);

// The parameters of a macro aperture: the numbers after the first "," of
// the definition text, separated by "X"; false when there is no ",".
bool GbrMacroParameters(std::string_view definition, std::vector<double>* values);

// Evaluates one field of a macro primitive: a decimal number, $n (the n-th
// parameter, 0 when the definition gives fewer), or an expression of them
// with + - x X / and parentheses. Text that is no expression gives its
// leading number (0 without one); a result that is not finite gives 0.
double GbrEvalField(std::string_view field, const std::vector<double>& params);

// What a macro's primitives need besides the parameters.
struct GbrMacroContext {
    bool inch = false;        // lengths times 25.4
    bool hasParams = false;   // the definition gave values after a ","
    char apertureShape = 'C'; // the current aperture's shape (moire cross hairs)
    // Exposure of the previous primitive that had one; carried from
    // definition to definition through the whole file.
    int* previousExposure = nullptr;
};

// Builds the members of every primitive of the macro body (statements
// ended by "*"), in order; an assignment "$n=expression" gives $n its value
// for the statements after it. A primitive's rotation turns it about the
// macro's origin. False when no primitive made a member.
bool GbrBuildMacro(std::string_view body, const std::vector<double>& params,
                   const GbrMacroContext& context, GbrShape* out);

// Upper bounds that keep a hostile definition from asking for unbounded
// work: rings of a moire, points of an outline, variables of a macro.
inline constexpr int kGbrMaxMoireRings = 10000;
inline constexpr int kGbrMaxMacroVariables = 10000;
inline constexpr int kGbrMaxOutlinePoints = 1000000;

} // namespace photoplot::detail
