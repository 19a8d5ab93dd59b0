#pragma once
// Writing ISO 10303-21 exchange files: records are built parameter by
// parameter, with separators, string escapes and the real number form of
// the format taken care of. Numbers are written the same in every locale.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace partcourier::p21 {

class Design;
class Value;

class Writer {
public:
    // Appends to `out`.
    explicit Writer(std::string& out);
    // Writes to an open file, in blocks; Flush() or the destructor writes the rest.
    explicit Writer(std::FILE* file);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The frame of the file.
    void BeginFile();                 // ISO-10303-21;
    void BeginHeader();               // HEADER;
    void BeginData();                 // DATA;
    void EndSection();                // ENDSEC;
    void EndFile();                   // END-ISO-10303-21;
    void Line(std::string_view text); // a line as it stands

    // Records: #n=TYPE(...); or, in the header, TYPE(...);
    void BeginRecord(std::uint64_t number, std::string_view type);
    void BeginHeaderRecord(std::string_view type);
    void EndRecord();
    // Complex records: #n=(A(...)B(...));
    void BeginComplex(std::uint64_t number);
    void BeginPart(std::string_view type);
    void EndPart();
    void EndComplex();

    // Parameters, in order.
    void Null();    // $
    void Derived(); // *
    void Int(std::int64_t value);
    // A value that is not finite has no form in the file: it is written as
    // $ and counted in NonFiniteCount().
    void Real(double value);
    void String(std::string_view utf8);
    void Enum(std::string_view name); // without the dots
    void Bool(bool value);            // .T. or .F.
    void Ref(std::uint64_t number);
    void Binary(std::string_view hexText);
    void BeginList();
    void EndList();
    void BeginTyped(std::string_view type);
    void EndTyped();
    // A value read from a design, with its aggregates and typed values.
    void Write(const Value& value);
    void Reals(const double* values, std::size_t count); // (a,b,c)

    std::size_t NonFiniteCount() const { return nonFinite_; }
    // False once writing to the file has failed.
    bool Flush();
    bool Ok() const { return ok_; }

    // The form of a real in the file: shortest text that reads back as the
    // same double, with a decimal point, e.g. 1., 0.5, 1.E-07.
    static std::string FormatReal(double value);
    // The quoted literal of a UTF-8 string.
    static std::string QuoteString(std::string_view utf8);

private:
    void Separate();
    void Open(char c);
    void Close(char c);
    void Spill();

    std::string own_;
    std::string& out_;
    std::FILE* file_ = nullptr;
    std::vector<bool> needComma_; // one per open parenthesis
    std::size_t nonFinite_ = 0;
    bool ok_ = true;
};

// The header and every instance of a design, in file order, as one DATA
// section. Types are written in upper case.
void WriteDesign(const Design& design, Writer& writer);
// The same into a file; false when it cannot be written.
bool WriteDesignFile(const Design& design, const std::filesystem::path& path);

} // namespace partcourier::p21
