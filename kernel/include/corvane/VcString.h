#pragma once
#include <cstdint>

#include "corvane/corvane_export.h"

// Heap text string of the viewer family: single-byte text in a malloc'ed,
// zero-terminated buffer. An empty string normally holds no buffer, and every
// operation reads a null text as "". A string never shares its buffer.
class CORVANE_EXPORT VcString {
public:
    VcString();
    VcString(const char* text);
    VcString(char c, unsigned n);
    VcString(const VcString& other);
    VcString(VcString&& other) noexcept;
    ~VcString();

    VcString& operator=(const VcString& other);
    VcString& operator=(VcString&& other) noexcept;
    // The text may lie inside this string: it is copied before the old buffer goes.
    VcString& operator=(const char* text);

    VcString operator+(const VcString& other) const;
    VcString operator+(const char* text) const;
    VcString& operator+=(const VcString& other);
    VcString& operator+=(const char* text);
    VcString& operator+=(char c);
    VcString& AddChar(char c);
    // Appends the first n bytes of s.
    VcString& AddChars(const char* s, unsigned n);

    // True (1) when byte for byte equal, letter case counting. A bool result
    // lets != and the reversed forms ("abc" == s) compare texts too.
    bool operator==(const VcString& other) const;
    bool operator==(const char* text) const;
    // -1, 0 or 1 by unsigned bytes; letter case counts.
    int Compare(const char* text) const;
    // Negative, 0 or positive, ignoring letter case.
    int CompareNoCase(const char* text) const;

    unsigned GetLength() const { return m_length; }
    int IsEmpty() const { return m_length == 0; }
    // The text pointer as it stands: null for an empty string without buffer.
    const char* GetString() const { return m_text; }
    operator const char*() const { return m_text; }

    // Byte i; an index out of range gives the first byte. A string without
    // buffer gives a scratch zero byte, so nothing reads through null.
    char& operator[](int i);
    char operator[](int i) const;
    // Byte i; the caller keeps i below the length.
    char GetAt(unsigned i) const { return m_text[i]; }
    // One-based access: get gives 0 and set does nothing outside 1..length.
    char get(int i) const;
    void set(int i, char c);

    // count bytes from start, cut at the end. An empty string, start + count
    // of 0, or start at or past the end gives a copy of the whole string.
    VcString Middle(unsigned start, unsigned count) const;
    VcString Left(unsigned n) const;
    VcString Right(unsigned n) const;

    // Index of the first c at or after start, or -1.
    int Find(char c, unsigned start = 0) const;
    // Index of the last c before start (the whole text by default), or -1.
    int ReverseFind(char c, unsigned start = 0xFFFFFFFFu) const;
    // The position just past the first occurrence of text at or after start;
    // 0 for no text, no occurrence, or when text's length plus start reaches
    // this string's length.
    int FindExt(const char* text, unsigned start = 0) const;

    // Each gives the number of replacements.
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Replace(const VcString& oldText, const VcString& newText);

    // Strip characters of set (blanks when null) from the left, the right, or
    // both. Trim leaves a one-character string as it is.
    void LTrim(const char* set = nullptr);
    void Trim(const char* set = nullptr);
    void AllTrim(const char* set = nullptr);
    void RemoveRight(unsigned n);

    // Releases the buffer; the length becomes 0.
    void Empty();
    // Releases the buffer but keeps the recorded length: only for a string that
    // is assigned or destroyed next.
    void Reset();

    // printf-style, with "%!" taking the address of a VcString. Conversions
    // are taken whole however wide, and numbers are written with the C
    // locale's decimal point whatever locale the program runs under.
    void Format(const char* fmt, ...);

    // String id of the resource library; 1 on success, 0 when the id has no
    // string (the text is then unchanged).
    int LoadStringA(unsigned id);

private:
    void Adopt(char* buffer);
    void Append(const char* s, unsigned n);

    uint32_t m_length;
    char* m_text;
};
