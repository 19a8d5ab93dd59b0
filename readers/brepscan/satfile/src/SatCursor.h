#pragma once
// Reading the fields of one record (or of a part of it) in order, never past
// its end. The first field that is missing or not of its type stops the
// cursor: every later read fails too, and Problem() says what went wrong.
#include <cstdint>
#include <string>
#include <string_view>

#include "satfile/SatModel.h"
#include "satfile/SatText.h"

namespace brepscan::detail {

class SatCursor {
public:
    // Tokens [begin, end) of `text`; references must name record numbers
    // below `recordCount`. Braces are passed over unless `braces` is set.
    SatCursor(const SatText& text, std::uint32_t begin, std::uint32_t end, int recordCount,
              bool braces = false);

    bool Ok() const { return ok_; }
    // "field 4 is missing", "field 4 ("x1") is not a number"; empty when Ok.
    const std::string& Problem() const { return problem_; }
    // References that named no record (read as -1), as text for a message.
    const std::string& BadReferences() const { return badRefs_; }

    std::uint32_t Position() const { return at_; }
    std::uint32_t End() const { return end_; }
    void Seek(std::uint32_t at);
    // The next token (braces passed over unless kept); null at the end.
    const SatToken* Peek();
    std::string_view PeekText();
    bool AtEnd() { return Peek() == nullptr; }

    // Any token's text.
    bool Word(std::string_view& word);
    // "$n" or a plain integer; -1 or a record number, else -1 with a note.
    bool Ref(int& ref);
    bool Int(int& value);
    bool Number(double& value);
    bool Vec(SatVec3& v);
    bool Skip(int count = 1);
    // One bound of an interval: "I" (infinite) or "F" and a number.
    bool Bound();
    // A sense word: `one` gives 1, `zero` 0, anything else its integer value
    // (0 when it is none).
    bool Sense(int& sense, std::string_view one, std::string_view zero);

    const SatText& Text() const { return text_; }

private:
    bool Fail(const char* what, const SatToken* t);
    const SatToken* Take();

    const SatText& text_;
    std::uint32_t at_, end_;
    int recordCount_;
    bool braces_;
    bool ok_ = true;
    int field_ = 0;
    std::string problem_;
    std::string badRefs_;
};

// Whole-word reading as "%d" does: the leading integer of a word, 0 when it
// has none.
int LeadingInt(std::string_view word);

} // namespace brepscan::detail
