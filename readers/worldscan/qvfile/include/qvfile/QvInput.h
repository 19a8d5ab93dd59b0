#pragma once
// Character input and token readers of a VRML 1.0 text: the header check,
// white space and comments, string tokens, identifiers and numbers. The
// whole text is held in memory (the caller reads and unpacks the file), so
// putting a token back is stepping back to where it started.
//
// Numbers are read the same whatever the user's locale. A number token
// longer than 31 characters, or one outside the range of its type, fails
// the read instead of being cut.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class QvNode;

constexpr int kEof = -1;

class QvInput {
public:
    explicit QvInput(std::string text);

    // The next raw character; false (and kEof) at the end or when the
    // header is not valid.
    bool get(int& c);
    // White space and comments skipped, then the next character.
    bool read(int& c);
    void putBack(int c);
    bool skipWhiteSpace();

    // A string token: quoted, or up to the next white space.
    bool readString(std::string& s);
    // A name: with identifier, letters, digits and "_" not starting with a
    // digit (empty when none starts here); else a string token.
    bool readName(std::string& s, bool identifier = true);
    bool readInt(int32_t& v);
    bool readUnsigned(uint32_t& v);
    bool readShort(int16_t& v);
    bool readFloat(float& v);

    bool eof() const { return pos_ >= text_.size(); }
    bool headerValid() const { return headerValid_; }
    float version() const { return version_; }
    int line() const { return line_; }

    // Where a token started, to put it back whole.
    size_t mark() const { return pos_; }
    void rewind(size_t at);

    // A read error: kept for the load's messages (the first few in full).
    void post(const std::string& message);
    const std::vector<std::string>& errors() const { return errors_; }
    int errorCount() const { return errorCount_; }

    // What a reader passed over (another browser's classes and fields), by
    // kind, with counts: told to the user, not failing the world.
    void passOver(const std::string& kind) { ++passedOver_[kind]; }
    const std::map<std::string, int>& passedOver() const { return passedOver_; }

    void addReference(const std::string& name, QvNode* node);
    QvNode* findReference(const std::string& name) const;

private:
    bool checkHeader();
    bool gatherNumber(std::string& token, bool real);

    std::string text_;
    size_t pos_ = 0;
    int line_ = 1;
    float version_ = 1.0f;
    bool headerRead_ = false;
    bool headerValid_ = true;
    std::vector<std::string> errors_;
    int errorCount_ = 0;
    std::map<std::string, int> passedOver_;
    std::unordered_map<std::string, QvNode*> refs_;
};

} // namespace qv
