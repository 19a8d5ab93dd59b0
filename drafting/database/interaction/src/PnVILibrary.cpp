// Vector image libraries: the MVL file, AutoCAD slide libraries and the
// archive form.
#include <cstring>
#include <vector>

#include "PnViBytes.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnVectorImage.h"

PN_IMPLEMENT_SERIAL(CPnVILibrary, PnObject, 0)

CPnVILibrary::CPnVILibrary() = default;
CPnVILibrary::~CPnVILibrary() = default;

// Takes ownership and ignores null. No page name is added, so m_images and m_pageNames need not
// have the same length.
void CPnVILibrary::Add(std::unique_ptr<CPnVectorImage> image) {
    if (image)
        m_images.push_back(std::move(image));
}

// Rolls the library back to sizes noted before a read. The min calls make this shrink only; a
// plain resize to a larger size would append null images and empty names.
void CPnVILibrary::DropFrom(std::size_t images, std::size_t names) {
    m_images.resize(std::min(images, m_images.size()));
    m_pageNames.resize(std::min(names, m_pageNames.size()));
    m_pageOffsets.resize(std::min(names, m_pageOffsets.size()));
}

// Appends the file's images to those already held. Once the directory loop starts, a failure
// restores the earlier contents through DropFrom. A count of zero or less is accepted as an empty
// library.
int CPnVILibrary::ReadMVL(PnFile* file) {
    if (!file)
        return 0;
    const std::size_t images = m_images.size();
    const std::size_t names = m_pageNames.size();
    unsigned char sig[pnvi::kMvlSignatureField];
    std::int16_t count = 0;
    if (file->Read(sig, sizeof sig) != sizeof sig ||
        std::memcmp(sig, pnvi::kMvlSignature, pnvi::kMvlSignatureLength) != 0 ||
        !pnvi::ReadBE16(file, count))
        return 0;
    if (count <= 0)
        return 1;
    // The directory must fit in what is left before a page is believed.
    if (std::uint64_t(count) * pnvi::kMvlEntrySize >
        file->GetLength() - std::min(file->GetLength(), file->GetPosition()))
        return 0;
    for (int i = 0; i < count; ++i) {
        char name[30];
        std::uint32_t offset = 0;
        if (file->Read(name, sizeof name) != sizeof name || !pnvi::ReadBE32(file, offset)) {
            DropFrom(images, names);
            return 0;
        }
        // A name may fill all 30 bytes with no terminator, hence the bounded length.
        m_pageNames.emplace_back(name, strnlen(name, sizeof name));
        m_pageOffsets.push_back(static_cast<int>(offset));
    }
    // Pages are read one after another from the end of the directory; the stored offsets are
    // recorded but not used to seek. This relies on ReadData stopping right behind each page's end
    // code.
    for (int i = 0; i < count; ++i) {
        auto image = std::make_unique<CPnVectorImage>();
        if (!image->ReadData(file)) {
            DropFrom(images, names);
            return 0;
        }
        // Names of earlier reads come first in m_pageNames, so this file's page i is found at
        // names + i.
        image->SetName(m_pageNames[names + static_cast<std::size_t>(i)]);
        m_images.push_back(std::move(image));
    }
    return 1;
}

// The image count is stored as a signed 16-bit number, which limits a library to 0x7FFF images.
int CPnVILibrary::WriteMVL(PnFile* file) {
    if (!file || m_images.size() > 0x7FFF)
        return 0;
    // Pages first, so that the directory can give their offsets.
    std::vector<PnMemFile> pages(m_images.size());
    const auto count = static_cast<std::uint32_t>(m_images.size());
    // The first page starts right behind the signature field, the two count bytes and the
    // directory. Each later offset adds the length of the page before it: if the first page is at
    // S and takes 100 bytes, the second is at S + 100.
    std::uint32_t offset = pnvi::kMvlSignatureField + 2 + count * pnvi::kMvlEntrySize;
    std::vector<unsigned char> head(pnvi::kMvlSignatureField, 0);
    std::memcpy(head.data(), pnvi::kMvlSignature, pnvi::kMvlSignatureLength);
    pnvi::AppendBE16(head, static_cast<std::int16_t>(count));
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        m_images[i]->WriteData(&pages[i]);
        char name[30] = {};
        const std::string n = m_images[i]->GetName();
        // At most 29 bytes are copied, so the zeroed buffer keeps its terminator.
        std::memcpy(name, n.data(), std::min(n.size(), sizeof name - 1));
        head.insert(head.end(), name, name + sizeof name);
        pnvi::AppendBE32(head, offset);
        offset += static_cast<std::uint32_t>(pages[i].GetLength());
    }
    try {
        file->Write(head.data(), static_cast<std::uint32_t>(head.size()));
        for (const PnMemFile& page : pages)
            file->Write(page.Data(), static_cast<std::uint32_t>(page.GetLength()));
        file->Flush();
    } catch (const PnFileException&) {
        return 0;
    }
    return 1;
}

// Reads the fixed slide header and leaves the file where the drawing records begin, which is where
// ProcessSlide has to start. The name comes from m_szSlideName, so ReadFromSLD must fill that from
// the directory entry first.
void CPnVILibrary::ProcessSlideHeader(PnFile* file, CPnVectorImage* image) {
    unsigned char h[pnvi::kSlideHeaderSize] = {};
    if (file->Read(h, sizeof h) != sizeof h ||
        std::memcmp(h, pnvi::kSlideSignature, std::strlen(pnvi::kSlideSignature)) != 0)
        return;
    m_nTypeIndicator = h[17];
    m_nLevelIndicator = h[18];
    m_nHighXDot = dvp::LoadLE<std::int16_t>(h + 19);
    m_nHighYDot = dvp::LoadLE<std::int16_t>(h + 21);
    m_nAspectRatio = dvp::LoadLE<std::uint32_t>(h + 23);
    m_nHardwareFill = dvp::LoadLE<std::int16_t>(h + 27);
    m_nTestNumber = dvp::LoadLE<std::int16_t>(h + 29);
    if (image)
        image->SetName(std::string(m_szSlideName, strnlen(m_szSlideName, sizeof m_szSlideName)));
}

bool CPnVILibrary::ProcessSlide(PnFile* file, CPnVectorImage* image) {
    return image && image->ReadSLDData(file);
}

// Alternates between the directory and the slides: read an entry, jump to its slide, come back for
// the next entry. One bad entry or slide drops all the images this call added. Page names are left
// as they are, since none are added here.
int CPnVILibrary::ReadFromSLD(PnFile* file) {
    if (!file)
        return 0;
    const std::uint64_t length = file->GetLength();
    unsigned char h[pnvi::kSlideLibraryHeaderSize];
    if (file->Read(h, sizeof h) != sizeof h ||
        std::memcmp(h, pnvi::kSlideLibrarySignature, std::strlen(pnvi::kSlideLibrarySignature)) !=
            0)
        return 0;
    const std::size_t images = m_images.size();
    auto refuse = [&] {
        DropFrom(images, m_pageNames.size());
        return 0;
    };
    for (;;) {
        unsigned char entry[pnvi::kSlideLibraryEntrySize];
        if (file->Read(entry, sizeof entry) != sizeof entry)
            return refuse();
        std::memcpy(m_szSlideName, entry, 32);
        // A name of 32 bytes without a terminator is cut to 31 so that it can be used as a C
        // string.
        m_szSlideName[31] = 0;
        m_nCurSlideOffset = dvp::LoadLE<std::uint32_t>(entry + 32);
        // The directory is read without a count; the first slide's offset tells where it ends, and
        // -999 means that it has not been set yet.
        if (m_nFirstSlideOffset == -999)
            m_nFirstSlideOffset = static_cast<int>(m_nCurSlideOffset);
        // Position of the next entry, saved because reading the slide moves the file; the Seek
        // below returns to it.
        m_nDirPos = static_cast<std::uint32_t>(file->GetPosition());
        // A slide lies after the directory and inside the file.
        if (m_nCurSlideOffset < m_nDirPos || m_nCurSlideOffset >= length ||
            static_cast<std::uint32_t>(m_nFirstSlideOffset) > length)
            return refuse();
        auto image = std::make_unique<CPnVectorImage>();
        file->Seek(m_nCurSlideOffset, PnFile::begin);
        ProcessSlideHeader(file, image.get());
        if (!ProcessSlide(file, image.get()))
            return refuse();
        // ReadSLDData only adds elements, so the extents have to be worked out from them.
        image->SetMBox();
        m_images.push_back(std::move(image));
        file->Seek(m_nDirPos, PnFile::begin);
        // The comparison is strict, so the slot that ends exactly at the first slide is not read.
        // With entries of size E after a header ending at H and the first slide at H + 3E, the
        // loop stops after two entries, because H + 2E + E is not below H + 3E.
        if (!(m_nDirPos + pnvi::kSlideLibraryEntrySize <
              static_cast<std::uint32_t>(m_nFirstSlideOffset)))
            break;
    }
    return 1;
}

// Gives all images the union of their placement boxes, so that they share one frame. Left, bottom,
// right, top of (0, 0, 100, 50) and (20, -10, 80, 90) both become (0, -10, 100, 90). Seeding from
// the first image rather than from zero keeps the origin out of a union that does not reach it.
void CPnVILibrary::AdjustMvlMinMax() {
    if (m_images.empty())
        return;
    const CPnVectorImage& first = *m_images.front();
    std::int16_t left = first.m_nLeft;
    std::int16_t bottom = first.m_nBottom;
    std::int16_t right = first.m_nRight;
    std::int16_t top = first.m_nTop;
    for (const auto& i : m_images) {
        left = std::min(left, i->m_nLeft);
        bottom = std::min(bottom, i->m_nBottom);
        right = std::max(right, i->m_nRight);
        top = std::max(top, i->m_nTop);
    }
    for (auto& i : m_images) {
        i->m_nLeft = left;
        i->m_nBottom = bottom;
        i->m_nRight = right;
        i->m_nTop = top;
    }
}

// Loading parses into local lists and touches the members only when everything has been read, so
// an exception from a bad archive leaves the library as it was. Loaded images are appended to
// those present.
void CPnVILibrary::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        unsigned char sig[pnvi::kMvlSignatureField] = {};
        std::memcpy(sig, pnvi::kMvlSignature, pnvi::kMvlSignatureLength);
        ar.Write(sig, sizeof sig);
        // The directory, with the image count it needs to be read back.
        const auto count = static_cast<std::int16_t>(m_images.size());
        ar << count;
        std::uint32_t offset = pnvi::kMvlSignatureField + 2 + count * pnvi::kMvlEntrySize;
        for (const auto& i : m_images) {
            char name[30] = {};
            std::memcpy(name, i->m_szName, sizeof name - 1);
            ar.Write(name, sizeof name);
            // Computed from GetPnVectorImageSize. Loading goes through the objects in sequence and
            // keeps these offsets without seeking by them.
            ar << offset;
            offset += static_cast<std::uint32_t>(i->GetPnVectorImageSize());
        }
        ar.WriteCount(static_cast<std::uint32_t>(m_images.size()));
        for (const auto& i : m_images)
            ar.WriteObject(i.get());
        return;
    }
    unsigned char sig[pnvi::kMvlSignatureField];
    ar.ReadExact(sig, sizeof sig);
    if (std::memcmp(sig, pnvi::kMvlSignature, pnvi::kMvlSignatureLength) != 0)
        throw PnArchiveException(PnArchiveException::badData, "vector image library signature");
    std::int16_t count = 0;
    ar >> count;
    if (count < 0)
        throw PnArchiveException(PnArchiveException::badData, "vector image library count");
    ar.CheckCount(static_cast<std::uint64_t>(count), pnvi::kMvlEntrySize, "library directory");
    std::vector<std::string> names;
    std::vector<int> offsets;
    for (int k = 0; k < count; ++k) {
        char name[30];
        std::uint32_t offset = 0;
        ar.ReadExact(name, sizeof name);
        ar >> offset;
        names.emplace_back(name, strnlen(name, sizeof name));
        offsets.push_back(static_cast<int>(offset));
    }
    // The object list carries its own count, which must agree with the directory or names and
    // images would not pair up.
    const std::uint32_t n = ar.ReadCount();
    if (n != static_cast<std::uint32_t>(count))
        throw PnArchiveException(PnArchiveException::badData, "vector image library list");
    std::vector<std::unique_ptr<CPnVectorImage>> images;
    for (std::uint32_t k = 0; k < n; ++k) {
        images.push_back(pnvi::ReadOwned<CPnVectorImage>(ar, "vector image"));
    }
    for (auto& i : images)
        m_images.push_back(std::move(i));
    m_pageNames.insert(m_pageNames.end(), names.begin(), names.end());
    m_pageOffsets.insert(m_pageOffsets.end(), offsets.begin(), offsets.end());
}

// Goes through the archive form, unlike ReadMVL, which reads raw pages, and turns archive and file
// exceptions into a 0 result.
int CPnVILibrary::ReadFile(PnFile* file) {
    if (!file)
        return 0;
    try {
        PnArchive ar(file, PnArchive::load);
        Serialize(ar);
        return 1;
    } catch (const PnArchiveException&) {
        return 0;
    } catch (const PnFileException&) {
        return 0;
    }
}

int CPnVILibrary::WriteFile(PnFile* file) {
    if (!file)
        return 0;
    try {
        PnArchive ar(file, PnArchive::store);
        Serialize(ar);
        // Flushed inside the try block so that a failure to write buffered data is also reported
        // as 0.
        ar.Flush();
        return 1;
    } catch (const PnArchiveException&) {
        return 0;
    } catch (const PnFileException&) {
        return 0;
    }
}
