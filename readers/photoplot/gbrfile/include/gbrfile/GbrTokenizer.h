#pragma once
// The statement parser: splits the text of a Gerber file into the pieces
// the interpreter reads, as the bytes arrive. White space (blank, tab, line
// feed, carriage return) is dropped wherever it stands. A data statement
// ends with "*"; a parameter block runs from one "%" to the next and is
// handed over whole, except an aperture macro block ("%AM..."), whose
// "*"-ended pieces go one by one (the block start with the name, then each
// primitive statement, then the closing "%"). Text that is still open when
// the file ends (a statement without "*", a block without its closing "%")
// is not handed over.
#include <string>
#include <string_view>

namespace photoplot::detail {

class GbrPieceHandler {
public:
    virtual ~GbrPieceHandler() = default;
    virtual void Piece(std::string_view piece) = 0;
};

class GbrTokenizer {
public:
    explicit GbrTokenizer(GbrPieceHandler& handler) : handler_(handler) {}

    void Feed(const char* data, size_t size);
    void Feed(std::string_view text) { Feed(text.data(), text.size()); }

    // True while a parameter block is open.
    bool InBlock() const { return inBlock_; }

private:
    void Hand();

    GbrPieceHandler& handler_;
    std::string buffer_;
    bool inBlock_ = false;
    bool macroBlock_ = false;
};

} // namespace photoplot::detail
