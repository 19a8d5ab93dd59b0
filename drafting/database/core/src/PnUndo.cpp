/*
 * Records the changes of a step as instructions and replays them to undo or redo it.
 * StartUndoWrite opens a step, the WriteUndo methods append instructions and EndUndoWrite enters
 * the step in the index. m_nCurrent counts the steps that can be undone, and those from there up
 * to m_nTop can be redone. Undoing replays a step's instructions last to first while their
 * opposites are recorded as its redo data, which redo replays in the same way. The three memory
 * files belong together, since index entries hold positions in the other two. The restoring itself
 * is left to the PnUndoTarget.
 */
#include "pnstore/PnUndo.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "dvplatform/DvBytes.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndoTarget.h"

PnUndoReactor::~PnUndoReactor() = default;

namespace {

constexpr std::uint32_t kGrowBy = 1024;
// The host command whose state undo cancels.
constexpr int kUndoCommand = 27;

PnReplayHook gvReplayHook = nullptr;

PnDbObject* Lookup(std::int32_t h) {
    PnUndoTarget* target = GfUndoTarget();
    PnDbStubManager* table = target ? target->Objects() : nullptr;
    return table ? table->At(h) : nullptr;
}

// What an instruction's data is written from.
struct Data {
    std::int16_t kind;
    char op;
    void* what;
    void* extra;
};

void WriteData(PnArchive& ar, void* data) {
    auto* d = static_cast<Data*>(data);
    GfUndoTarget()->Write(d->kind, d->op, d->what, d->extra, ar);
}

// Drops what lies beyond `length` (steps that can no longer be replayed).
void Truncate(PnMemFile* file, std::uint64_t length) {
    file->SetLength(length);
    file->Seek(static_cast<std::int64_t>(length), PnFile::begin);
}

} // namespace

// Without files the enabled flag stays 0 and SetUndoSetFlag cannot raise it, so StartUndoWrite
// opens no step.
PnUndo::PnUndo(short noFiles) {
    if (noFiles) {
        m_nEnabled = 0;
        return;
    }
    m_pUndoData = new PnMemFile(kGrowBy);
    m_pRedoData = new PnMemFile(kGrowBy);
    m_pIndex = new PnMemFile(kGrowBy);
    m_nEnabled = gp ? gp->m_bUndo : static_cast<std::int16_t>(1);
}

PnUndo::~PnUndo() {
    delete m_pUndoData;
    delete m_pRedoData;
    delete m_pIndex;
    if (m_pReactors) {
        for (POSITION p = m_pReactors->GetHeadPosition(); p;)
            delete m_pReactors->GetNext(p);
        delete m_pReactors;
    }
}

// ---- recording -----------------------------------------------------------

void PnUndo::StartUndoWrite() {
    if (!m_nEnabled || !m_pUndoData) {
        m_nWriteMode = 0;
        return;
    }
    // A new step goes after the last step that can still be undone.
    IndexEntry last;
    std::uint32_t start = 0;
    // If the last undoable step began at 200 with 50 bytes, the new one starts at 250 and whatever
    // lay beyond is cut off.
    if (m_nCurrent > 0 && ReadIndex(m_nCurrent - 1, last))
        start = last.undoPos + last.undoBytes;
    Truncate(m_pUndoData, start);
    m_nStartPos = start;
    m_nInstructions = 0;
    m_nBytes = 0;
    m_nWriteMode = 1;
    if (PnUndoTarget* target = GfUndoTarget())
        target->StepStarted();
}

// A step without instructions gets no index entry. A recorded one makes the undone steps
// unreachable: m_nTop is set to m_nCurrent and the redo data are thrown away. With 5 steps of
// which 2 are undone, the new step becomes the fourth and m_nTop goes from 5 to 4.
void PnUndo::EndUndoWrite() {
    if (m_nEnabled && m_nWriteMode == 1 && m_nInstructions > 0) {
        IndexEntry e;
        e.undoPos = m_nStartPos;
        e.undoBytes = m_nBytes;
        e.undoCount = m_nInstructions;
        WriteIndex(m_nCurrent, e);
        ++m_nCurrent;
        m_nTop = m_nCurrent;
        delete m_pRedoData;
        m_pRedoData = new PnMemFile(kGrowBy);
    }
    m_nWriteMode = 0;
}

// Replayed changes are recorded through the same calls as new ones; mode -1 just sends them to
// another file. Appending at the end leaves the redo data of other steps in place.
void PnUndo::StartRedoWrite() {
    if (!m_pReplayRecord)
        m_pReplayRecord = m_pRedoData;
    m_nStartPos = static_cast<std::uint32_t>(m_pReplayRecord->SeekToEnd());
    m_nInstructions = 0;
    m_nBytes = 0;
    m_nWriteMode = -1;
}

void PnUndo::EndRedoWrite() {
    m_nWriteMode = 0;
}

PnMemFile* PnUndo::RecordFile() const {
    if (m_nWriteMode == 1)
        return m_pUndoData;
    if (m_nWriteMode == -1)
        return m_pReplayRecord ? m_pReplayRecord : m_pRedoData;
    return nullptr;
}

// The change stands; what came before it can no longer be undone, and the
// user is told so.
void PnUndo::Unrecorded(const std::string& why) {
    ResetUndo();
    if (gpMessage)
        gpMessage->Message(("The undo history is cleared: the change could not be recorded" +
                            (why.empty() ? std::string() : " (" + why + ")"))
                               .c_str(),
                           1);
}

// Returns 1 when written, -1 when no recording is open and 0 when writing failed. After a failure
// the history is gone and the rest of the step is no longer recorded.
short PnUndo::WriteInstruction(std::uint8_t op, std::int16_t kind, std::int32_t handle,
                               std::int32_t part, void (*write)(PnArchive&, void*), void* what) {
    PnMemFile* file = RecordFile();
    if (!file)
        return -1;
    const std::uint64_t at = file->GetPosition();
    unsigned char head[kInstructionSize];
    // The header holds op at byte 0, kind at 1, handle at 3, part at 7 and the data size at 11.
    // ReadInstructions relies on the same places.
    head[0] = op;
    dvp::StoreLE(head + 1, kind);
    dvp::StoreLE(head + 3, handle);
    dvp::StoreLE(head + 7, part);
    dvp::StoreLE(head + 11, static_cast<std::uint32_t>(0));
    std::uint32_t size = 0;
    try {
        file->Write(head, kInstructionSize);
        if (write) {
            PnArchive ar(file, PnArchive::store);
            write(ar, what);
            // Closed before the position is taken, so that data the archive still held are in the
            // file and counted.
            ar.Close();
        }
        const std::uint64_t end = file->GetPosition();
        size = static_cast<std::uint32_t>(end - at - kInstructionSize);
        unsigned char patch[4];
        dvp::StoreLE(patch, size);
        // The size is known after the data are written, so it goes into the header now; the
        // position then returns to the end for the next instruction.
        file->Seek(static_cast<std::int64_t>(at + 11), PnFile::begin);
        file->Write(patch, 4);
        file->Seek(static_cast<std::int64_t>(end), PnFile::begin);
    } catch (const std::exception& e) {
        Unrecorded(e.what());
        return 0;
    } catch (...) {
        Unrecorded("");
        return 0;
    }
    ++m_nInstructions;
    m_nBytes += kInstructionSize + size;
    return 1;
}

short PnUndo::Record(char op, std::int16_t kind, void* what, void* extra) {
    PnUndoTarget* target = GfUndoTarget();
    // Gives -1 when nothing is being recorded, which is no error, and 0 when the object or the
    // target is missing.
    if (!m_nWriteMode || !what || !target)
        return m_nWriteMode ? static_cast<short>(0) : static_cast<short>(-1);
    std::int32_t handle = 0;
    std::int32_t part = 0;
    target->Handles(kind, what, handle, part);
    Data d{kind, op, what, extra};
    return WriteInstruction(static_cast<std::uint8_t>(op), kind, handle, part, WriteData, &d);
}

short PnUndo::WriteUndoEnt(char op, PnDbEntity* entity, void* extra) {
    return Record(op, kEntity, entity, extra);
}

short PnUndo::WriteUndoLayer(char op, PnDbLayerTableRecord* layer, void*) {
    return Record(op, kLayer, layer, nullptr);
}

short PnUndo::WriteUndoPart(char op, PnDbPart* part, void* extra) {
    return Record(op, kPart, part, extra);
}

short PnUndo::WriteUndoWindow(char op, PnGL* gl) {
    // View changes are recorded when gp has m_bViewUndo set; otherwise the result is -1, as when
    // no recording is open.
    if (!m_nWriteMode || !gl || op != kViewChanged || !(gp && gp->m_bViewUndo))
        return -1;
    return Record(op, kView, gl, nullptr);
}

// ---- index -----------------------------------------------------------------

void PnUndo::WriteIndex(std::uint32_t i, const IndexEntry& e) {
    unsigned char b[kIndexEntrySize];
    // Six 32-bit values at 4-byte steps, in the order ReadIndex takes them back. Entry i sits at i
    // times kIndexEntrySize, so writing an existing number replaces that entry, as an undo does to
    // add its redo range.
    const std::uint32_t v[6] = {e.undoPos,   e.redoPos,   e.undoBytes,
                                e.redoBytes, e.undoCount, e.redoCount};
    for (int k = 0; k < 6; ++k)
        dvp::StoreLE(b + 4 * k, v[k]);
    m_pIndex->Seek(static_cast<std::int64_t>(i) * kIndexEntrySize, PnFile::begin);
    m_pIndex->Write(b, kIndexEntrySize);
}

bool PnUndo::ReadIndex(std::uint32_t i, IndexEntry& e) const {
    if (!m_pIndex)
        return false;
    unsigned char b[kIndexEntrySize];
    m_pIndex->Seek(static_cast<std::int64_t>(i) * kIndexEntrySize, PnFile::begin);
    if (m_pIndex->Read(b, kIndexEntrySize) != kIndexEntrySize)
        return false;
    e.undoPos = dvp::LoadLE<std::uint32_t>(b);
    e.redoPos = dvp::LoadLE<std::uint32_t>(b + 4);
    e.undoBytes = dvp::LoadLE<std::uint32_t>(b + 8);
    e.redoBytes = dvp::LoadLE<std::uint32_t>(b + 12);
    e.undoCount = dvp::LoadLE<std::uint32_t>(b + 16);
    e.redoCount = dvp::LoadLE<std::uint32_t>(b + 20);
    return true;
}

// ---- replay ----------------------------------------------------------------

bool PnUndo::ReadInstructions(PnMemFile* file, std::uint32_t pos, std::uint32_t bytes,
                              std::uint32_t count, std::vector<Instruction>& out) const {
    out.clear();
    // Summed in 64 bits, so a large position and size cannot wrap round and pass the test.
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + bytes;
    if (!file || end > file->GetLength())
        return false;
    std::uint64_t at = pos;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + kInstructionSize > end)
            return false;
        unsigned char head[kInstructionSize];
        file->Seek(static_cast<std::int64_t>(at), PnFile::begin);
        if (file->Read(head, kInstructionSize) != kInstructionSize)
            return false;
        Instruction in;
        in.op = head[0];
        in.kind = dvp::LoadLE<std::int16_t>(head + 1);
        in.handle = dvp::LoadLE<std::int32_t>(head + 3);
        in.part = dvp::LoadLE<std::int32_t>(head + 7);
        in.size = dvp::LoadLE<std::uint32_t>(head + 11);
        in.dataAt = at + kInstructionSize;
        if (in.dataAt + in.size > end)
            return false;
        at = in.dataAt + in.size;
        out.push_back(in);
    }
    // Count and byte size must both fit: bytes left over after the last instruction mean the two
    // disagree, and the step is refused.
    return at == end;
}

bool PnUndo::Validate(const std::vector<Instruction>& steps) const {
    // Replays the step backwards on the handles alone: every object an
    // instruction works on must be there when its turn comes, every object
    // it brings back must find its handle free.
    std::set<std::int32_t> gone;
    std::set<std::int32_t> back;
    // Nothing is changed here, so the two sets keep track instead. Take a step that added 7 and
    // then removed it: walking backwards, 7 is free and goes into back, then the addition finds it
    // live and moves it to gone.
    auto live = [&](std::int32_t h) {
        if (back.count(h))
            return true;
        return !gone.count(h) && Lookup(h) != nullptr;
    };
    PnUndoTarget* target = GfUndoTarget();
    if (!target)
        return false;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const Instruction& in = *it;
        switch (in.kind) {
        case kEntity: {
            // Entity classes add operations of their own (a point's style),
            // which their undo data reads back.
            if (in.op >= kPartCurrent)
                return false;
            if (in.op == kEntRemoved) {
                if (live(in.handle))
                    return false;
                // A part that is not live refuses the step unless the target says it can restore
                // entities; part 0 is not checked.
                if (in.part && !live(in.part) && !target->CanRestore(kEntity))
                    return false;
                back.insert(in.handle);
                gone.erase(in.handle);
                break;
            }
            if (!live(in.handle))
                return false;
            // An object brought back earlier in this walk may not be in the table yet, so its kind
            // cannot be asked.
            if (!back.count(in.handle) && !target->IsKind(kEntity, in.handle))
                return false;
            if (in.op == kEntMoved && !target->IsKind(kPart, in.part))
                return false;
            // Undoing an addition takes the object away, so instructions met later in this walk
            // must not find it.
            if (in.op == kEntAdded) {
                gone.insert(in.handle);
                back.erase(in.handle);
            }
            break;
        }
        case kLayer: {
            if (!target->CanRestore(kLayer))
                return false;
            if (in.op == kLayerDeleted) {
                if (live(in.handle))
                    return false;
                back.insert(in.handle);
                gone.erase(in.handle);
                break;
            }
            if (in.op != kLayerAdded && in.op != kLayerChanged && in.op != kLayerCurrent)
                return false;
            if (!live(in.handle))
                return false;
            if (in.op == kLayerAdded) {
                gone.insert(in.handle);
                back.erase(in.handle);
            }
            break;
        }
        case kPart:
            if (in.op != kPartCurrent || !live(in.handle) || !target->CanRestore(kPart))
                return false;
            break;
        case kView:
            if (in.op != kViewChanged)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool PnUndo::Apply(const Instruction& in, PnMemFile* data) {
    data->Seek(static_cast<std::int64_t>(in.dataAt), PnFile::begin);
    PnArchive ar(data, PnArchive::load);
    // The handler reads this instruction's data only.
    ar.SetReadLimit(in.dataAt + in.size);
    switch (in.kind) {
    case kEntity:
        return UndoEnt(in, ar);
    case kLayer:
        return UndoLayer(in, ar);
    case kPart:
        return UndoPart(in, ar);
    case kView:
        return UndoWindow(in, ar);
    default:
        return false;
    }
}

bool PnUndo::UndoEnt(const Instruction& in, PnArchive& ar) {
    PnUndoTarget* target = GfUndoTarget();
    return target && target->Restore(kEntity, static_cast<char>(in.op), in.handle, in.part, ar);
}

bool PnUndo::UndoLayer(const Instruction& in, PnArchive& ar) {
    PnUndoTarget* target = GfUndoTarget();
    if (!target || !target->CanRestore(kLayer))
        return false;
    // Set before the restore, so Finish refreshes the layers even when the restore fails halfway.
    m_flags[1] = 1;
    return target->Restore(kLayer, static_cast<char>(in.op), in.handle, in.part, ar);
}

bool PnUndo::UndoPart(const Instruction& in, PnArchive& ar) {
    PnUndoTarget* target = GfUndoTarget();
    if (!target || !target->Restore(kPart, static_cast<char>(in.op), in.handle, in.part, ar))
        return false;
    m_flags[0] = 1;
    return true;
}

bool PnUndo::UndoWindow(const Instruction& in, PnArchive& ar) {
    PnUndoTarget* target = GfUndoTarget();
    return target && target->Restore(kView, static_cast<char>(in.op), in.handle, in.part, ar);
}

// Reading and checking come first, so a step refused there has changed nothing. While the
// instructions run, their opposites are recorded in record, and the out values give the range they
// take up. If an instruction fails, those opposites are replayed to take back what was done; if
// that fails too, the history is reset.
bool PnUndo::ApplyStep(PnMemFile* data, std::uint32_t pos, std::uint32_t bytes, std::uint32_t count,
                       PnMemFile* record, std::uint32_t& outPos, std::uint32_t& outBytes,
                       std::uint32_t& outCount) {
    std::vector<Instruction> steps;
    if (!ReadInstructions(data, pos, bytes, count, steps) || !Validate(steps))
        return false;
    m_pReplayRecord = record;
    StartRedoWrite();
    const std::uint32_t start = m_nStartPos;
    bool ok = true;
    // Last change first, as an instruction expects the state its own change left. Undoing A, B
    // records the opposites of B, then A; redo walks these backwards and so repeats A before B.
    for (auto it = steps.rbegin(); it != steps.rend() && ok; ++it) {
        try {
            ok = Apply(*it, data);
        } catch (...) {
            ok = false;
        }
    }
    outPos = start;
    outBytes = m_nBytes;
    outCount = m_nInstructions;
    // Recording ends before the taking back below, so that replay is not recorded in turn.
    EndRedoWrite();
    m_pReplayRecord = nullptr;
    if (ok)
        return true;
    // Take back what the step did: its inverse, recorded so far, replayed
    // without recording.
    std::vector<Instruction> inverse;
    bool restored = ReadInstructions(record, outPos, outBytes, outCount, inverse);
    for (auto it = inverse.rbegin(); restored && it != inverse.rend(); ++it) {
        try {
            restored = Apply(*it, record);
        } catch (...) {
            restored = false;
        }
    }
    // The opposites are of no use once replayed; cutting them off leaves earlier redo data as they
    // were.
    Truncate(record, start);
    if (!restored)
        ResetUndo();
    return false;
}

bool PnUndo::Prepare() {
    if (!gp || !gp->m_pMainWnd || !m_pIndex)
        return false;
    // Undo and redo change what is picked and what lies under the cursor.
    if (gvReplayHook)
        gvReplayHook();
    // Cleared once per call, so that Finish refreshes a single time for all steps together.
    for (std::int32_t& f : m_flags)
        f = 0;
    return true;
}

void PnUndo::Finish(bool undo, bool ok) {
    if (!ok)
        GfShowHostMessage(51);
    PnHostWindow* wnd = gp ? gp->m_pMainWnd : nullptr;
    if (!wnd)
        return;
    if (m_flags[0])
        wnd->Regenerate();
    if (m_flags[1])
        wnd->RefreshLayers();
    if (undo)
        wnd->SetFullRedraw();
    wnd->Redraw();
}

// Entry m_nCurrent - 1 is the next to undo and entry m_nCurrent the next to redo: with m_nCurrent
// 3 and m_nTop 5, undo takes entry 2 and redo takes entry 3.
short PnUndo::_PelorUndoCore(bool undo) {
    IndexEntry e;
    if (undo) {
        if (m_nCurrent == 0 || !ReadIndex(m_nCurrent - 1, e))
            return 0;
        std::uint32_t pos = 0;
        std::uint32_t bytes = 0;
        std::uint32_t count = 0;
        if (!ApplyStep(m_pUndoData, e.undoPos, e.undoBytes, e.undoCount, m_pRedoData, pos, bytes,
                       count))
            return 0;
        // Each undo appends its redo data anew, so the entry must be rewritten with the new range.
        e.redoPos = pos;
        e.redoBytes = bytes;
        e.redoCount = count;
        WriteIndex(m_nCurrent - 1, e);
        --m_nCurrent;
        return 1;
    }
    if (m_nCurrent >= m_nTop || !ReadIndex(m_nCurrent, e))
        return 0;
    // What a redo does is recorded aside, only to be taken back on failure.
    PnMemFile scratch(kGrowBy);
    std::uint32_t pos = 0;
    std::uint32_t bytes = 0;
    std::uint32_t count = 0;
    if (!ApplyStep(m_pRedoData, e.redoPos, e.redoBytes, e.redoCount, &scratch, pos, bytes, count))
        return 0;
    ++m_nCurrent;
    return 1;
}

// Stops at the first step that fails and does not bring back the earlier ones; running out of
// steps counts as a failure. With 2 steps recorded and steps at 5, both are undone, message 51 is
// shown and the result is 0.
short PnUndo::PelorUndo(int steps) {
    if (!Prepare())
        return 0;
    if (gp)
        gp->ResetInteraction(kUndoCommand);
    if (m_nCurrent == 0) {
        GfShowHostMessage(50);
        return 0;
    }
    bool ok = true;
    for (int i = 0; i < steps && ok; ++i)
        ok = _PelorUndoCore(true) != 0;
    Finish(true, ok);
    return ok ? 1 : 0;
}

short PnUndo::PelorRedo(int steps) {
    if (!Prepare())
        return 0;
    if (gp)
        gp->ResetInteraction(0);
    if (m_nCurrent >= m_nTop) {
        GfShowHostMessage(103);
        return 0;
    }
    bool ok = true;
    for (int i = 0; i < steps && ok; ++i)
        ok = _PelorUndoCore(false) != 0;
    Finish(false, ok);
    return ok ? 1 : 0;
}

// Also closes a step being written, so later Record calls give -1 until a new step starts. The
// enabled flag is kept.
void PnUndo::ResetUndo() {
    if (m_pUndoData) {
        delete m_pUndoData;
        delete m_pRedoData;
        delete m_pIndex;
        m_pUndoData = new PnMemFile(kGrowBy);
        m_pRedoData = new PnMemFile(kGrowBy);
        m_pIndex = new PnMemFile(kGrowBy);
    }
    m_nCurrent = m_nTop = 0;
    m_nWriteMode = 0;
    m_nInstructions = m_nBytes = 0;
    m_nStartPos = 0;
    if (PnUndoTarget* target = GfUndoTarget()) {
        // Compress follows Cleared, so the free handles are taken from the slots as Cleared leaves
        // them.
        target->Cleared();
        if (PnDbStubManager* table = target->Objects())
            table->Compress();
    }
}

void PnUndo::SetUndoSetFlag(short on) {
    // Without files recording stays off, though gp still gets the flag.
    m_nEnabled = m_pUndoData ? on : static_cast<short>(0);
    if (gp)
        gp->m_bUndo = on;
}

std::uint64_t PnUndo::GetUndoDataSize() const {
    if (!m_pUndoData)
        return 0;
    return m_pUndoData->GetLength() + m_pRedoData->GetLength() + m_pIndex->GetLength();
}

// Takes ownership: the reactor must come from new and be added once, since RemoveReactor and the
// destructor delete it.
void PnUndo::AddReactor(PnUndoReactor* reactor) {
    if (!reactor)
        return;
    if (!m_pReactors)
        m_pReactors = new PnListTemplate<PnUndoReactor*>(10);
    m_pReactors->AddTail(reactor);
}

void PnUndo::RemoveReactor(PnUndoReactor* reactor) {
    if (!m_pReactors)
        return;
    // A reactor that is not in the list is left alone and not deleted.
    if (POSITION p = m_pReactors->Find(reactor)) {
        m_pReactors->RemoveAt(p);
        delete reactor;
    }
}

// Hands back the former hook, so the caller can put it back later; null switches the hook off.
PnReplayHook GfSetReplayHook(PnReplayHook hook) {
    return std::exchange(gvReplayHook, hook);
}
