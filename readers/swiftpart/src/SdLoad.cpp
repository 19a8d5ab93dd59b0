/*
 * Runs a load from the path to the filled document: the extension gives the kind, the whole file
 * is read and decoded into display lists, and the converter for that kind makes the entities. A
 * step that fails adds its reason to messages and ends the load. What a converter skips is
 * gathered in SdLeftOut and told at the end.
 */
#include "SdLoad.h"

#include "corvane/VcFile.h"
#include "corvane/VgReaderKit.h"
#include "swiftpart/VcSdWork.h"

namespace swiftpart::detail {

void SdLeftOut::Tell(std::vector<std::string>& messages) const {
    // The map is ordered by text, so the messages come out sorted, as in "left out: faces too
    // large to mesh (2)".
    for (const auto& [what, n] : counts)
        messages.push_back("left out: " + what + " (" + std::to_string(n) + ")");
}

VdReadResult LoadDisplayLists(const char* path, VcFile& doc, std::vector<std::string>& messages) {
    const VdSdKind kind = VgGetSdFileKind(path);
    if (kind == VdSdKind::None) {
        messages.push_back("the file's extension names no SolidWorks part, assembly or drawing");
        return VdReadResult::NotParsed;
    }
    std::string bytes;
    const VdFileRead read = VgReadWholeFile(path, bytes, kLargestFile);
    if (read != VdFileRead::Ok) {
        messages.push_back(VgFileReadText(read));
        return VdReadResult::NotParsed;
    }
    const auto fileKind = kind == VdSdKind::Part       ? swfile::SdKind::Part
                          : kind == VdSdKind::Assembly ? swfile::SdKind::Assembly
                                                       : swfile::SdKind::Drawing;
    const swfile::SdDisplayLists lists = swfile::SdReadDisplayLists(bytes, fileKind);
    if (!lists.ok) {
        messages.push_back(lists.problem);
        return VdReadResult::NotParsed;
    }
    doc.versionText.Format("%u", lists.version);
    SdLeftOut out;
    int made = 0;
    switch (kind) {
    case VdSdKind::Part:
        made = ConvertPart(lists.part, lists.version, doc, out);
        out.Add("sketch bitmaps, which are not shown", int(lists.part.bitmaps.size()));
        break;
    case VdSdKind::Assembly:
        made = ConvertAssembly(lists.assembly, lists.version, doc, out);
        break;
    case VdSdKind::Drawing:
        // A document of another class leaves made at 0, and the load ends as NothingMade.
        if (auto* drawing = dynamic_cast<VcSdWork2D*>(&doc))
            made = ConvertDrawing(lists.drawing, *drawing, out);
        break;
    case VdSdKind::None:
        break;
    }
    // Told before the check on made, so that a load with nothing to show still lists what it
    // skipped.
    out.Tell(messages);
    if (made == 0) {
        messages.push_back("the display lists hold nothing to show");
        return VdReadResult::NothingMade;
    }
    return VdReadResult::Made;
}

} // namespace swiftpart::detail
