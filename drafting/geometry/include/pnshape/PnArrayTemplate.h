#pragma once
#include <algorithm>
#include <cassert>
#include <climits>
#include <utility>

// The drafting family's growable array: an element buffer with a capacity, a
// count and a grow-by. Elements are default-constructed when the buffer grows
// and assigned on insert and copy, so classes such as PnGeLine and PnGeArc
// can be held by value. A full buffer grows by half its size (at least by
// the grow-by), so that an array built element by element is copied a few
// times, not once every grow-by elements; the grow-by itself is the value
// the records store.
template <class T> class PnArrayTemplate {
public:
    explicit PnArrayTemplate(int growBy = 8) : m_nGrowBy(growBy > 0 ? growBy : 8) {}
    PnArrayTemplate(const PnArrayTemplate& other) : m_nGrowBy(other.m_nGrowBy) { Copy(other); }
    PnArrayTemplate(PnArrayTemplate&& other) noexcept
        : m_pData(other.m_pData), m_nSize(other.m_nSize), m_nMaxSize(other.m_nMaxSize),
          m_nGrowBy(other.m_nGrowBy) {
        other.m_pData = nullptr;
        other.m_nSize = other.m_nMaxSize = 0;
    }
    PnArrayTemplate& operator=(const PnArrayTemplate& other) {
        if (this != &other)
            Copy(other);
        return *this;
    }
    ~PnArrayTemplate() { delete[] m_pData; }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetCapacity() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }

    T& operator[](int i) {
        assert(i >= 0 && i < m_nSize);
        return m_pData[i];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < m_nSize);
        return m_pData[i];
    }
    T& ElementAt(int i) { return (*this)[i]; }
    const T& GetAt(int i) const { return (*this)[i]; }
    void SetAt(int i, const T& value) { (*this)[i] = value; }

    // Inserts value at i (0 <= i <= count), moving the tail up by one; the
    // capacity grows when full. Returns i.
    int InsertAt(int i, const T& value) {
        assert(i >= 0 && i <= m_nSize);
        if (m_nSize == m_nMaxSize) {
            // value may live in this array: keep a copy across the reallocation.
            const T keep = value;
            const long long grown =
                std::max<long long>(m_nMaxSize + 1LL * m_nGrowBy, m_nMaxSize + m_nMaxSize / 2LL);
            Reserve(static_cast<int>(std::min<long long>(grown, INT_MAX)));
            return InsertAt(i, keep);
        }
        for (int k = m_nSize; k > i; --k)
            m_pData[k] = m_pData[k - 1];
        m_pData[i] = value;
        ++m_nSize;
        return i;
    }
    // Appends value and returns its index.
    int Add(const T& value) { return InsertAt(m_nSize, value); }

    void RemoveAt(int i) {
        assert(i >= 0 && i < m_nSize);
        for (int k = i; k + 1 < m_nSize; ++k)
            m_pData[k] = m_pData[k + 1];
        --m_nSize;
    }
    // Count 0; the storage is kept.
    void RemoveAll() { m_nSize = 0; }
    // Count 0 and the storage freed.
    void FreeAll() {
        delete[] m_pData;
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }
    // Sets the count, growing the storage when needed; new elements are
    // default values.
    void SetSize(int n) {
        if (n < 0)
            n = 0;
        if (n > m_nMaxSize)
            Reserve(n);
        for (int k = m_nSize; k < n; ++k)
            m_pData[k] = T();
        m_nSize = n;
    }

private:
    void Reserve(int capacity) {
        T* data = new T[capacity];
        for (int k = 0; k < m_nSize; ++k)
            data[k] = std::move(m_pData[k]);
        delete[] m_pData;
        m_pData = data;
        m_nMaxSize = capacity;
    }
    void Copy(const PnArrayTemplate& other) {
        m_nSize = 0;
        if (other.m_nSize > m_nMaxSize)
            Reserve(other.m_nSize);
        for (int k = 0; k < other.m_nSize; ++k)
            m_pData[k] = other.m_pData[k];
        m_nSize = other.m_nSize;
    }

    T* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 8;
};
