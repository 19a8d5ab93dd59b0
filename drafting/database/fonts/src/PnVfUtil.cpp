// Loading vector fonts by name or path into the process's font tables, and
// the check of a drawing's font index, which asks the user for a
// replacement file when the font is not loaded.
#include "pnstore/PnFontFiles.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

namespace {

constexpr std::size_t kHeader = 116;

int RowCount(int row) {
    return row ? gvMaxKORFont : gvMaxENGFont;
}

// The combined index of a loaded font of that name in the row; -1.
int KnownIn(int row, const std::string& name) {
    for (int i = 0; i < RowCount(row) && i < kVectorFontRow; ++i)
        if (GfSameRecordName(GfVectorFontName(static_cast<short>(row), i), name))
            return kVectorFontRow * row + i;
    return -1;
}

// A header text field holds its terminating NUL.
bool Terminated(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t n) {
    return std::find(d.begin() + static_cast<std::ptrdiff_t>(at),
                     d.begin() + static_cast<std::ptrdiff_t>(at + n),
                     0) != d.begin() + static_cast<std::ptrdiff_t>(at + n);
}

// The bytes of the first place that opens: the font folder, the name as
// given, then where the referred-file search finds it.
bool ReadFirst(const std::string& name, std::vector<std::uint8_t>& data, std::string& found) {
    std::vector<std::string> places;
    const std::string folder = gpGUIManager ? gpGUIManager->GetFntPath() : std::string();
    places.push_back(folder.empty() ? name : folder + "/" + name);
    places.push_back(name);
    std::string elsewhere = name;
    GfGetExistFileName(name, elsewhere);
    if (elsewhere != name)
        places.push_back(elsewhere);
    for (const std::string& p : places)
        if (pnfonts::ReadFontFile(p, data)) {
            found = p;
            return true;
        }
    return false;
}

// Replacements of missing indexes, per row, and the question switch.
struct FontCheck {
    std::vector<std::pair<int, int>> replaced[2];
    bool ask = true;
};

FontCheck& Check() {
    static FontCheck check;
    return check;
}

} // namespace

int GfLoadVectorFont(const std::string& name, short) {
    if (name.empty())
        return -1;
    for (int row : {1, 0})
        if (const int k = KnownIn(row, name); k >= 0)
            return k;
    std::vector<std::uint8_t> data;
    std::string path;
    if (!ReadFirst(name, data, path)) {
        std::string text = gp ? gp->GetString(81) : std::string();
        if (const std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, name);
        GfTrace(text);
        return -1;
    }
    if (data.size() < kHeader || !Terminated(data, 0, 20) || !Terminated(data, 36, 80)) {
        GfTrace("the vector font " + path + " is refused: its header is cut short or unterminated");
        return -1;
    }
    std::string why;
    std::unique_ptr<PsVectorFont> font = GfReadVectorFont(data.data(), data.size(), &why);
    if (!font) {
        GfTrace("the vector font " + path + " is refused: " + why);
        return -1;
    }
    const int row = font->DoubleByte() ? 1 : 0;
    if (RowCount(row) >= kVectorFontRow) {
        GfTrace("the vector font " + path + " is not loaded: the font table is full");
        return -1;
    }
    // The same font loaded by another name or path.
    if (const int k = KnownIn(row, font->name); k >= 0)
        return k;
    const int index = GfEnterVectorFont(font->name, static_cast<short>(row));
    if (index >= 0)
        GfSetVectorFontData(static_cast<short>(row), index - kVectorFontRow * row, std::move(font));
    return index;
}

int GfCheckFontLoaded(int& index, int dbcs) {
    const int row = dbcs == 1 ? 1 : 0;
    if (index < 0)
        return 0;
    if (index < RowCount(row))
        return 1;
    FontCheck& check = Check();
    for (const auto& [missing, replacement] : check.replaced[row])
        if (missing == index) {
            index = replacement;
            return 1;
        }
    std::string name;
    PnDbModelLink* current = GfModelLink();
    PnDbModel* model = current ? current->Current() : nullptr;
    PnTableModelLink* link = GfTableModelLink();
    const std::size_t at = static_cast<std::size_t>(index + kVectorFontRow * row);
    if (model && link && at < link->FontTable(model).size())
        name = link->FontTable(model)[at];
    if (!check.ask || !gpMessage)
        return 0;
    const std::string question =
        "'" + name + "' " + (gp ? gp->GetString(row ? 1 : 2) : "") + (gp ? gp->GetString(4) : "");
    switch (gpMessage->Ask(question.c_str())) {
    case PnMessage::kCancel:
        check.ask = false;
        return 0;
    case PnMessage::kYes:
        break;
    default:
        return 0;
    }
    std::string chosen;
    if (!gpMessage->ChooseFile("vf", name.c_str(), gp ? gp->GetString(5).c_str() : "", chosen)) {
        // Not asked again for this index: it is drawn with font 0.
        check.replaced[row].emplace_back(index, 0);
        index = 0;
        return 0;
    }
    const int r = GfLoadVectorFont(chosen);
    if (r < kVectorFontRow * row || r >= kVectorFontRow * (row + 1))
        return 0;
    check.replaced[row].emplace_back(index, r - kVectorFontRow * row);
    index = r - kVectorFontRow * row;
    return 1;
}

void GfResetFontCheck() {
    Check() = FontCheck();
}
