#pragma once
// What both drawing parsers keep while they read: the header's failure, a
// record left out with its reason, and the end of a cut file.
#include <string>

#include "ideasfile/IdeasDrawing.h"

namespace ravelport::detail {

enum class Got { Ok, Bad, Cut };

class IdeasParseBase {
protected:
    explicit IdeasParseBase(IdeasParse& out) : p_(out), d_(out.drawing) {}

    // The first failure of the header sections stands; false.
    bool Fail(const std::string& why, IdeasParseStatus status = IdeasParseStatus::HeaderCut) {
        if (p_.status == IdeasParseStatus::Ok) {
            p_.status = status;
            p_.why = why;
        }
        return false;
    }

    Got Bad(const IdeasRecord& r, const std::string& why) {
        d_.problems.push_back("record " + std::to_string(r.id) + " (" + d_.Where(r.where) +
                              "): " + why + "; it is left out");
        return Got::Bad;
    }

    // The record ends the entity section, and the records after it are lost.
    Got Cut(const IdeasRecord& r, const std::string& why = "the file ends inside it") {
        d_.problems.push_back("record " + std::to_string(r.id) + " (" + d_.Where(r.where) +
                              "): " + why + ": the rest of the file is left out");
        d_.cut = true;
        return Got::Cut;
    }

    // A record read whole joins the drawing; false when the section ends.
    bool Keep(Got g, IdeasRecord& r) {
        if (g == Got::Ok)
            d_.records.push_back(std::move(r));
        return g != Got::Cut;
    }

    IdeasParse& p_;
    IdeasDrawing& d_;
};

} // namespace ravelport::detail
