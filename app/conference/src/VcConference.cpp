/*
 * Runs the program's side of a conference: places and answers calls, tracks calls, conferences,
 * channels and members, and carries text, markup, window sharing and files. Start creates the
 * manager, and PlaceCall calls Start itself. Notifications then drive the Hook, Add, Remove and
 * Changed methods, which keep the lists and the single data, sharing and file interfaces current
 * and ask or tell user, which may be null. Lists and interface pointers hold references of their
 * own, each to be released exactly once. A connected sink is disconnected before it is released,
 * and Shutdown takes everything down.
 */
#include "VcConference.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <algorithm>
#include <cstring>

#include "VcConferenceSinks.h"
#include "corvane/VgMessage.h"

namespace vc {

using namespace nm;

namespace {

template <class T> void ReleaseAll(std::vector<T*>& list) {
    for (T* p : list)
        p->Release();
    list.clear();
}

template <class T> T* TakeOut(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return nullptr;
    list.erase(it);
    return item;
}

} // namespace

// The service asks the certificate question of the conference's user.
class VcConference::CertificateAsker : public NmUser {
public:
    explicit CertificateAsker(VcConference* c) : c_(c) {}
    bool AcceptCertificate(const std::string& fingerprint, const std::string& subject) override {
        // Reads the user at the moment of the question, so one set later through SetProgramUser is
        // asked too. With no user the answer is no.
        return c_->user && c_->user->AcceptCertificate(fingerprint, subject);
    }

private:
    VcConference* c_;
};

VcConference::VcConference(NmOptions o, VcConferenceUser* u)
    : user(u), options(std::move(o)), asker_(std::make_unique<CertificateAsker>(this)) {}

VcConference::~VcConference() {
    Shutdown();
}

namespace {

VcConferenceUser*& ProgramUser() {
    static VcConferenceUser* user = nullptr;
    return user;
}

} // namespace

VcConference& VcConference::Program() {
    // Lives until the program ends; the service is never stopped before.
    static auto* conference = new VcConference(NmOptions::Load(), ProgramUser());
    return *conference;
}

void VcConference::SetProgramUser(VcConferenceUser* u) {
    // The slot is written first: if Program creates the conference right here, its constructor
    // already gets u. The second assignment covers a conference that already existed.
    ProgramUser() = u;
    Program().user = u;
}

// Start calls this, so trace switches, call type and address type set before the first start are
// put back to these values.
void VcConference::ResetOptions() {
    monitorIncomingCalls = true;
    trace.general = trace.objects = trace.notify = trace.state = true;
    addressType_ = 0;
    callType_ = 0;
}

// Everything released, the sinks first, so that no notification reaches a
// half-gone state.
void VcConference::Shutdown() {
    // Sharing ends first because StopSharing needs the sharing interface that UnhookAppShare
    // releases. Each pointer is cleared and each list emptied along the way, so the destructor may
    // run this again after an explicit Shutdown without a second release.
    StopSharing();
    UnhookData();
    UnhookAppShare();
    if (ftNotify_) {
        ftNotify_->Disconnect();
        ftNotify_->Release();
        ftNotify_ = nullptr;
    }
    if (fileTransfer_) {
        fileTransfer_->Release();
        fileTransfer_ = nullptr;
    }
    FreeChannels();
    RemoveAllMembers();
    // All call sinks are cut off before the first is released, and the calls themselves go later
    // still, so no sink stays connected to a call already given back.
    for (VcCallNotify* s : callSinks_)
        s->Disconnect();
    ReleaseAll(callSinks_);
    for (VcConfNotify* s : confSinks_)
        s->Disconnect();
    ReleaseAll(confSinks_);
    ReleaseAll(ownCalls_);
    ReleaseAll(calls_);
    ReleaseAll(conferences_);
    if (mgrNotify_) {
        mgrNotify_->Disconnect();
        mgrNotify_->Release();
        mgrNotify_ = nullptr;
    }
    if (manager_) {
        manager_->Release();
        manager_ = nullptr;
    }
}

// ---- start -------------------------------------------------------------------

int VcConference::Start() {
    if (started_)
        return 0;
    // The service runs on the event loop of the application.
    if (!QCoreApplication::instance())
        return kCallStartFailed;
    ResetOptions();
    if (trace.general)
        trace.Info("System Initialized");
    if (monitorIncomingCalls)
        MonitorIncomingCalls();
    // Set whether or not the manager could be created, so a failed attempt isn't repeated and 0 is
    // still returned; PlaceCall tells the failure by the missing manager.
    started_ = true;
    return 0;
}

void VcConference::MonitorIncomingCalls() {
    const HRESULT hr = CreateConfMgr();
    if (Failed(hr))
        trace.Err("Failed to monitor incoming calls");
    else if (trace.general)
        trace.Info("Monitoring incoming calls");
}

HRESULT VcConference::CreateConfMgr() {
    startFailure_.clear();
    HRESULT hr = CreateManager(options, asker_.get(), &manager_, &startFailure_);
    if (Failed(hr)) {
        trace.Err("CreateInstance Failed (%s)", GetHrName(hr).c_str());
        if (!startFailure_.empty())
            trace.Err("%s", startFailure_.c_str());
        manager_ = nullptr;
        return hr;
    }
    // Connected before InitConfMgr initializes the manager, so notifications raised by the
    // initialization already have a listener. If connecting fails the sink is dropped, yet
    // manager_ stays set and holds its reference until Shutdown.
    mgrNotify_ = new VcMgrNotify(this);
    hr = mgrNotify_->Connect(manager_);
    if (Failed(hr)) {
        trace.Err("VcConfMgrNotify Failed (%s)", GetHrName(hr).c_str());
        mgrNotify_->Release();
        mgrNotify_ = nullptr;
        return hr;
    }
    DumpSysInfo();
    hr = InitConfMgr();
    DumpLaunchInfo();
    return hr;
}

HRESULT VcConference::InitConfMgr() {
    std::uint32_t uOptions = 5;
    std::uint32_t caps = 0;
    const HRESULT hr = manager_->Initialize(&uOptions, &caps);
    if (trace.general)
        trace.Info("VcConfMgr result=%s uOptions=%08X", GetHrName(hr).c_str(), uOptions);
    return hr;
}

// The first tracked conference, or null. The pointer is borrowed: no reference is added, so
// callers must not release it.
INmConference* VcConference::CurrentConference() const {
    return conferences_.empty() ? nullptr : conferences_.front();
}

int VcConference::PlaceCall(QWidget* window, const std::string& address, std::uint32_t addrType,
                            std::uint32_t callType) {
    // Start comes before the fields are filled because its ResetOptions zeroes callType_ and
    // addressType_. A nonzero result goes straight back to the caller, and nothing about this call
    // is recorded.
    if (const int r = Start())
        return r;
    // Kept for CallStateChanged, which may share this window once the call is accepted.
    shareWindow_ = window;
    address_ = address;
    callType_ = callType;
    addressType_ = addrType;
    // DoCreateCall
    if (!manager_) {
        trace.Err("No conference manager object");
        return kCallNoManager;
    }
    INmConference* conference = CurrentConference();
    if (!conference && trace.general)
        trace.Info("using no conference");
    INmCall* call = nullptr;
    // A current conference is handed along with the call; null means there is none. The reference
    // that comes back in call is not released here: ownCalls_ takes it over, and CallStateChanged
    // later looks the call up there to tell the user's own calls from others.
    const HRESULT hr = manager_->CreateCall(&call, callType_, addressType_, address_, conference);
    if (Failed(hr)) {
        VgMessageBox(61633);
        return kCallRefused;
    }
    // The user placed this call: it may see the window, once they agree.
    ownCalls_.push_back(call);
    if (trace.general)
        trace.Info("CreateCall succeeded");
    return kCallPlaced;
}

// Returns 1 when there was a conference to leave, even if the service refused, and 0 when there
// was none; the failure itself appears only in the trace.
int VcConference::Leave() {
    INmConference* conference = CurrentConference();
    if (!conference) {
        trace.Err("No conference object");
        return 0;
    }
    const HRESULT hr = conference->Leave();
    if (Failed(hr))
        trace.Err("Conference Leave hresult=%s", GetHrName(hr).c_str());
    else if (trace.general)
        trace.Info("Conference Leave successful...");
    return 1;
}

bool VcConference::InConference() const {
    std::uint32_t state = NM_CONFERENCE_IDLE;
    INmConference* c = CurrentConference();
    return c && !Failed(c->GetState(&state)) && state == NM_CONFERENCE_ACTIVE;
}

// ---- tracking -----------------------------------------------------------------

HRESULT VcConference::HookCall(INmCall* call) {
    // calls_ takes its own reference before the sink is connected. If the connection fails just
    // the sink is dropped; the call stays listed, and Shutdown releases it. On success callSinks_
    // keeps the reference the sink was created with.
    call->AddRef();
    calls_.push_back(call);
    auto* sink = new VcCallNotify(this, call);
    const HRESULT hr = sink->Connect(call);
    if (Failed(hr)) {
        trace.Err("VcConfNotify Failed (%s)", GetHrName(hr).c_str());
        sink->Release();
        return hr;
    }
    if (trace.objects)
        trace.Info("Call Connection point established successfully");
    callSinks_.push_back(sink);
    return hr;
}

HRESULT VcConference::HookConference(INmConference* conference) {
    conference->AddRef();
    conferences_.push_back(conference);
    auto* sink = new VcConfNotify(this);
    const HRESULT hr = sink->Connect(conference);
    if (Failed(hr)) {
        if (trace.general)
            trace.Info("VcConfNotify Failed (%s)", GetHrName(hr).c_str());
        sink->Release();
        return hr;
    }
    if (trace.general)
        trace.Info("Conference Connection point established successfully");
    confSinks_.push_back(sink);
    return hr;
}

HRESULT VcConference::AddChannel(INmChannel* channel) {
    std::uint32_t type = 0;
    channel->GetNmch(&type);
    if (trace.general)
        trace.Info("[%08llX] - Channel=[%s] Added", Addr(channel), GetNmchName(type).c_str());
    channel->AddRef();
    channels_.push_back(channel);
    auto* sink = new VcChannelNotify(this);
    HRESULT hr = sink->Connect(channel);
    // Without a sink the method stops here, so the data, sharing or file interface is not hooked
    // either, though the channel stays in channels_ with its reference.
    if (Failed(hr)) {
        trace.Warn("CConfNotify Failed (%s)", GetHrName(hr).c_str());
        sink->Release();
        return hr;
    }
    if (trace.objects)
        trace.Info("Conference Connection point established successfully");
    channelSinks_.push_back(sink);
    hr = channel->GetNmch(&type);
    if (Failed(hr))
        return hr;
    switch (type) {
    case NMCH_DATA:
        return HookData(channel);
    case NMCH_SHARE:
        return HookAppShare(channel);
    case NMCH_FT:
        return HookFileTransfer(channel);
    default:
        return hr;
    }
}

void VcConference::RemoveChannel(INmChannel* channel) {
    std::uint32_t type = 0;
    channel->GetNmch(&type);
    if (trace.general)
        trace.Info("[%08llX] - Channel=[%s] Removed", Addr(channel), GetNmchName(type).c_str());
    for (auto it = channelSinks_.begin(); it != channelSinks_.end(); ++it) {
        auto* source = static_cast<INmChannel*>((*it)->Source());
        // Channels are compared with IsSameAs, not by pointer, so another interface pointer to the
        // same channel still matches. A sink with no source is passed over.
        if (source && channel->IsSameAs(source) == S_OK) {
            VcChannelNotify* sink = *it;
            // The sink is copied out before erase invalidates the iterator, and the loop ends
            // right after for the same reason. The entry leaves the list before Disconnect and
            // Release run, so the list never holds a released sink.
            channelSinks_.erase(it);
            sink->Disconnect();
            sink->Release();
            break;
        }
    }
    for (auto it = channels_.begin(); it != channels_.end(); ++it) {
        if (channel->IsSameAs(*it) == S_OK) {
            INmChannel* c = *it;
            channels_.erase(it);
            c->Release();
            break;
        }
    }
    if (trace.objects)
        trace.Info("Channel connection point removed");
}

void VcConference::UpdateChannel(INmChannel* channel) {
    std::uint32_t type = 0;
    if (Failed(channel->GetNmch(&type)))
        return;
    const bool active = channel->IsActive() == S_OK;
    std::uint32_t count = 0;
    channel->GetMemberCount(&count);
    if (trace.general)
        trace.Info("%s channel %08llX is %s with %d members", GetNmchName(type).c_str(),
                   Addr(channel), active ? "Active" : "Inactive", static_cast<int>(count));
    if (type == NMCH_DATA) {
        void* p = nullptr;
        if (!Failed(channel->QueryInterface(IID_INmChannelData, &p)) && p) {
            auto* d = static_cast<INmChannelData*>(p);
            if (d != data_)
                trace.Warn("second data channel?");
            d->Release();
        }
    } else if (type == NMCH_SHARE && !active) {
        // An inactive share channel gives up the sharing interface, after which ShareWindow
        // returns 0 until a channel is hooked again.
        UnhookAppShare();
    }
}

// Sinks go before the channels they listen to. Each entry is taken off its list before it is
// released, and the loops look at the front afresh every time, so a list changed by a callback
// during Release doesn't upset them.
void VcConference::FreeChannels() {
    while (!channelSinks_.empty()) {
        VcChannelNotify* sink = channelSinks_.front();
        channelSinks_.erase(channelSinks_.begin());
        if (trace.objects)
            trace.Info("[%08llX] channel notify released", Addr(sink));
        sink->Disconnect();
        sink->Release();
    }
    while (!channels_.empty()) {
        INmChannel* c = channels_.front();
        channels_.erase(channels_.begin());
        if (trace.objects)
            trace.Info("[%08llX] channel released", Addr(c));
        c->Release();
    }
}

// Copies what the member reports into a record, so its name and address can be looked up later
// without asking the service. A getter that fails costs only a warning; the member is listed all
// the same.
void VcConference::AddMember(INmMember* member) {
    auto rec = std::make_unique<VcMember>();
    member->AddRef();
    rec->member = member;
    if (Failed(member->GetName(&rec->name)))
        trace.Warn("Problem with GetName");
    if (Failed(member->GetAddr(&rec->address, &rec->addressType)))
        trace.Warn("Problem with GetAddr");
    if (Failed(member->GetNmchCaps(&rec->channelCaps)))
        trace.Warn("Problem with GetNmchCaps");
    if (Failed(member->GetNmVersion(&rec->version)))
        trace.Warn("Problem with GetNmVersion");
    if (Failed(member->GetID(&rec->id))) {
        trace.Warn("Problem with GetID");
        rec->id = 0;
    }
    rec->local = member->IsSelf() == S_OK;
    rec->mcu = member->IsMCU() == S_OK;
    INmConference* conf = nullptr;
    if (Failed(member->GetConference(&conf)) || !conf) {
        trace.Warn("Problem with GetConference");
    } else {
        INmMember* top = nullptr;
        if (conf->GetTopProvider(&top) == S_OK && top) {
            // The pointers are compared directly; top is a reference of ours and is released once
            // the answer is noted.
            rec->topProvider = top == member;
            top->Release();
        }
        conf->Release();
    }
    members_.push_back(std::move(rec));
    if (user)
        user->MembersChanged();
}

// Matches by pointer, unlike the channels' IsSameAs. The record belongs to members_, so the result
// must not be kept past the member's removal.
VcMember* VcConference::FindMember(INmMember* member) {
    for (auto& m : members_)
        if (m->member == member)
            return m.get();
    return nullptr;
}

void VcConference::RemoveMember(INmMember* member) {
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const std::unique_ptr<VcMember>& m) { return m->member == member; });
    if (it == members_.end())
        return;
    // The record's reference is given back before the record is erased, because the pointer lives
    // in it. MembersChanged follows when the list is already shorter.
    if (trace.objects)
        trace.Info("[%08llX] member released", Addr(member));
    (*it)->member->Release();
    members_.erase(it);
    if (user)
        user->MembersChanged();
}

void VcConference::RemoveAllMembers() {
    // Passes the front record's own pointer, so RemoveMember finds a match every time and the loop
    // ends. The user gets one MembersChanged for each member.
    while (!members_.empty())
        RemoveMember(members_.front()->member);
}

void VcConference::RefreshMember(INmMember* member) {
    if (VcMember* m = FindMember(member)) {
        member->GetNmchCaps(&m->channelCaps);
        member->GetID(&m->id);
    }
}

void VcConference::ChannelMemberChanged(INmMember* member) {
    RefreshMember(member);
    std::uint32_t state = 0;
    if (appShare_ && !Failed(appShare_->GetState(&state)) && state == 1)
        appShare_->SetState(NM_SHARE_CHANNEL_WORKING);
}

void VcConference::ConferenceStateChanged(std::uint32_t state) {
    if (state != NM_CONFERENCE_IDLE)
        return;
    UnhookData();
    RemoveAllMembers();
    FreeChannels();
    // The flag is cleared here without going through StopSharing, so a later StopSharing returns
    // at once and the user hears this message only once.
    if (sharing_) {
        sharing_ = false;
        if (user)
            user->Status("The window is no longer shared.");
    }
}

// ---- calls' states --------------------------------------------------------------

void VcConference::CallStateChanged(VcCallNotify* sink, std::uint32_t state) {
    INmCall* call = sink->Call();
    // A ring counts only if IsIncoming answers S_OK; for an outgoing call that rings, nothing is
    // done.
    if (state == NM_CALL_RING && call->IsIncoming() == S_OK) {
        // An incoming call is the user's to take.
        std::string name, addr;
        std::uint32_t type = 0;
        call->GetName(&name);
        call->GetAddr(&addr, &type);
        // Without a user, or when the user declines, the call is rejected. An accepted call gets a
        // reference and its place in ownCalls_ before Accept, because the accepted state may
        // follow at once and the branch below looks the call up there.
        if (user && user->AcceptCall(name, addr)) {
            call->AddRef();
            ownCalls_.push_back(call);
            call->Accept();
        } else {
            call->Reject();
        }
        return;
    }
    if (state == NM_CALL_ACCEPTED) {
        // Only a call the user placed or took, and only when they agree.
        const bool own = std::find(ownCalls_.begin(), ownCalls_.end(), call) != ownCalls_.end();
        std::string name;
        call->GetName(&name);
        // MayShare is evaluated last, so the user is asked only when the call is their own, a
        // window was given to PlaceCall and the sharing channel is hooked. If that channel is
        // missing at this moment, nothing is shared.
        if (own && shareWindow_ && appShare_ && user && user->MayShare(name))
            ShareWindow(shareWindow_);
    }
}

// ---- data channel ---------------------------------------------------------------

HRESULT VcConference::HookData(INmChannel* channel) {
    // One data channel at a time: the earlier interface and its sink are given up before the new
    // channel is asked for its own, so a failure below leaves no data channel at all.
    if (data_) {
        data_->Release();
        data_ = nullptr;
        trace.Err("HookData: replacing existing g_pChannelData");
    }
    if (dataNotify_) {
        dataNotify_->Disconnect();
        dataNotify_->Release();
        dataNotify_ = nullptr;
    }
    void* p = nullptr;
    HRESULT hr = channel->QueryInterface(IID_INmChannelData, &p);
    if (Failed(hr) || !p) {
        trace.Err("HookData:Unable to get Data Channel");
        // Success with a null pointer is turned into E_NOINTERFACE, so the caller never sees
        // success without an interface.
        return Failed(hr) ? hr : E_NOINTERFACE;
    }
    data_ = static_cast<INmChannelData*>(p);
    auto* sink = new VcDataNotify(this);
    hr = sink->Connect(data_);
    if (Failed(hr)) {
        trace.Err("VcConfNotify Failed (%s)", GetHrName(hr).c_str());
        sink->Release();
        // Taken back so that data_ doesn't stay set without a sink; SendBlock then answers
        // NM_E_NOT_ACTIVE.
        data_->Release();
        data_ = nullptr;
        return hr;
    }
    if (trace.objects)
        trace.Info("Data Connection point established successfully");
    dataNotify_ = sink;
    return hr;
}

void VcConference::UnhookData() {
    // The sink goes first so it can't be called about an interface already released. Both parts
    // skip a null pointer, so ConferenceStateChanged and Shutdown may each call this.
    if (dataNotify_) {
        if (trace.objects)
            trace.Info("[%08llX] data notify released", Addr(dataNotify_));
        dataNotify_->Disconnect();
        dataNotify_->Release();
        dataNotify_ = nullptr;
    }
    if (data_) {
        if (trace.objects)
            trace.Info("[%08llX] data channel released", Addr(data_));
        data_->Release();
        data_ = nullptr;
    }
}

namespace {

// The block: the text's offset (32-bit little-endian), at 4 the kind, then
// the text in UTF-16LE with its 0. Every offset is checked against the
// block.
bool ReadBlock(std::uint32_t size, const unsigned char* data, std::u16string* text,
               std::uint32_t* kind) {
    if (!data || size < 4)
        return false;
    // Reads four bytes from at without a check of its own; a test precedes both uses: size >= 4
    // for position 0, and 8 <= offset <= size for position 4.
    auto le32 = [&](std::uint32_t at) {
        return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
               std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
    };
    const std::uint32_t offset = le32(0);
    // An offset below 4 would point into itself. Offsets 4 to 7 leave no room for the kind, and
    // such a block counts as kDataText. An offset equal to size passes here but then finds no
    // terminator and fails.
    if (offset < 4 || offset > size)
        return false;
    *kind = offset >= 8 ? le32(4) : kDataText;
    text->clear();
    // Testing at + 1 keeps both bytes of a unit inside the block, so an odd last byte is ignored.
    // For the text "Hi" the block has 14 bytes: 8 of head, H at 8, i at 10 and the 0 at 12, where
    // the loop returns true.
    for (std::uint32_t at = offset; at + 1 < size; at += 2) {
        const char16_t c = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        if (c == 0)
            return true;
        text->push_back(c);
    }
    return false; // no terminator inside the block
}

std::string Utf8(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Builds what ReadBlock reads: the offset 8, the kind, the text and a 0, each low byte first. The
// size is 8 + 2 per UTF-16 unit + 2, so an empty text makes 10 bytes. A character outside the
// basic plane takes two units. A 0 inside the text would end it early for the reader.
std::vector<unsigned char> MakeBlock(std::uint32_t kind, const std::string& text) {
    const QString q = QString::fromStdString(text);
    std::vector<unsigned char> b(8, 0);
    b[0] = 8;
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<unsigned char>(kind >> (8 * i));
    for (QChar c : q) {
        b.push_back(static_cast<unsigned char>(c.unicode() & 0xFF));
        b.push_back(static_cast<unsigned char>(c.unicode() >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

} // namespace

void VcConference::DataSent(INmMember* member, std::uint32_t size, const unsigned char* data) {
    if (trace.notify)
        trace.Info("VcDataNotify::DataSent uSize=%08X", size);
    std::u16string text;
    std::uint32_t kind = 0;
    // A block we sent is parsed the same way as one received, and a malformed one is not shown.
    // The kind is not looked at: markup and text are both traced.
    if (!ReadBlock(size, data, &text, &kind)) {
        trace.Warn("Malformed data block");
        return;
    }
    DisplayMessage(member, Utf8(text), 1, 0);
}

void VcConference::DataReceived(INmMember* member, std::uint32_t size, const unsigned char* data,
                                std::uint32_t flags) {
    if (trace.notify)
        trace.Info("VcDataNotify::DataReceived uSize=%08X", size);
    // Pieces are not collected: a block without the end flag is dropped whole.
    if (!(flags & NM_DF_SEGMENT_END)) {
        trace.Warn("Partial data received");
        return;
    }
    std::u16string text;
    std::uint32_t kind = 0;
    if (!ReadBlock(size, data, &text, &kind)) {
        trace.Warn("Malformed data block");
        return;
    }
    const std::string utf8 = Utf8(text);
    // Traced before the sender is checked, so a message from an unknown member shows in the trace
    // but never reaches the user.
    DisplayMessage(member, utf8, 2, flags);
    // Lines change our markup only from a member we know, never from us.
    const VcMember* m = FindMember(member);
    if (!m || m->local || !user)
        return;
    if (kind == kDataMarkup)
        user->MarkupLine(m->name, utf8);
    else if (kind == kDataText)
        user->Text(m->name, utf8);
}

void VcConference::DisplayMessage(INmMember* member, const std::string& text, int direction,
                                  std::uint32_t flags) {
    const VcMember* m = member ? FindMember(member) : nullptr;
    std::string header;
    std::uint32_t colour = 0;
    if (direction == 1) {
        colour = kTracePurple;
        header = m ? Format("Whisper to %s", m->name.c_str()) : "Msg to Everyone";
    } else {
        colour = kTraceMagenta;
        if (!m)
            header = "Message from ????";
        else if (flags & NM_DF_PRIVATE)
            header = Format("Whisper from %s", m->name.c_str());
        else
            header = Format("Message from %s", m->name.c_str());
    }
    trace.AddLine(kTraceBlack, header);
    trace.AddLine(colour, text);
}

HRESULT VcConference::SendBlock(std::uint32_t kind, const std::string& text, INmMember* to) {
    if (!data_)
        return NM_E_NOT_ACTIVE;
    // The byte count passed on covers the head and the terminator too: "Hi" sends 14.
    const std::vector<unsigned char> b = MakeBlock(kind, text);
    return data_->SendData(to, static_cast<std::uint32_t>(b.size()), b.data(), 0);
}

HRESULT VcConference::SendMarkupLine(const std::string& line) {
    return SendBlock(kDataMarkup, line, nullptr);
}

HRESULT VcConference::SendText(const std::string& text, INmMember* to) {
    return SendBlock(kDataText, text, to);
}

bool VcConference::TrustsPeer(const std::string& peer) const {
    // Outside an active conference the answer is no, even if members are still listed. Inside, the
    // name must equal a remote member's exactly, case included; our own record is skipped, so our
    // own name alone doesn't match.
    if (!InConference())
        return false;
    return std::any_of(members_.begin(), members_.end(), [&](const std::unique_ptr<VcMember>& m) {
        return !m->local && m->name == peer;
    });
}

// ---- sharing and files -------------------------------------------------------------

HRESULT VcConference::HookAppShare(INmChannel* channel) {
    if (appShare_) {
        trace.Err("HookAppShare: replacing existing g_pChannelAppShare");
        UnhookAppShare();
    }
    void* p = nullptr;
    HRESULT hr = channel->QueryInterface(IID_INmChannelAppShare, &p);
    if (Failed(hr) || !p) {
        trace.Err("HookAppShare:Unable to get Application Sharing Channel");
        return Failed(hr) ? hr : E_NOINTERFACE;
    }
    appShare_ = static_cast<INmChannelAppShare*>(p);
    auto* sink = new VcAppShareNotify(this);
    hr = sink->Connect(appShare_);
    if (Failed(hr)) {
        trace.Err("VcConfNotify Failed (%s)", GetHrName(hr).c_str());
        sink->Release();
        // appShare_ is cleared again, since ShareWindow and CallStateChanged take a non-null
        // pointer as a hooked channel.
        appShare_->Release();
        appShare_ = nullptr;
        return hr;
    }
    if (trace.objects)
        trace.Info("AppSharing Connection point established successfully");
    appShareNotify_ = sink;
    return hr;
}

void VcConference::UnhookAppShare() {
    if (appShareNotify_) {
        appShareNotify_->Disconnect();
        appShareNotify_->Release();
        appShareNotify_ = nullptr;
    }
    if (appShare_) {
        appShare_->Release();
        appShare_ = nullptr;
    }
}

HRESULT VcConference::HookFileTransfer(INmChannel* channel) {
    if (fileTransfer_) {
        trace.Err("HookFileTransfer: replacing existing g_pChannelFileTransfer");
        if (ftNotify_) {
            ftNotify_->Disconnect();
            ftNotify_->Release();
            ftNotify_ = nullptr;
        }
        fileTransfer_->Release();
        fileTransfer_ = nullptr;
    }
    void* p = nullptr;
    HRESULT hr = channel->QueryInterface(IID_INmChannelFt, &p);
    if (Failed(hr) || !p) {
        trace.Err("HookFileTransfer:Unable to get File Transfer channel");
        return Failed(hr) ? hr : E_NOINTERFACE;
    }
    fileTransfer_ = static_cast<INmChannelFt*>(p);
    auto* sink = new VcFileTransferNotify(this);
    hr = sink->Connect(fileTransfer_);
    if (Failed(hr)) {
        trace.Err("VcFileTransferNotify Failed (%s)", GetHrName(hr).c_str());
        sink->Release();
        fileTransfer_->Release();
        fileTransfer_ = nullptr;
        return hr;
    }
    if (trace.objects)
        trace.Info("FileTransfer Connection point established successfully");
    ftNotify_ = sink;
    return hr;
}

int VcConference::ShareWindow(QWidget* window) {
    if (!appShare_)
        return 0;
    IEnumNmSharableApp* apps = nullptr;
    if (Failed(appShare_->EnumSharableApp(&apps)) || !apps) {
        VgMessageBox(61637);
        return 0;
    }
    // The first entry whose window matches is held with its reference, and all others are released
    // as the loop passes them. app is reset each round so a Next that leaves it untouched can't
    // yield an entry already released.
    INmSharableApp* held = nullptr;
    INmSharableApp* app = nullptr;
    while (apps->Next(&app) == S_OK && app) {
        QWidget* w = nullptr;
        std::uint32_t state = 0;
        std::string name;
        app->GetHwnd(&w);
        app->GetState(&state);
        app->GetName(&name);
        if (!held && w == window)
            held = app;
        else
            app->Release();
        app = nullptr;
    }
    apps->Release();
    if (!held)
        return 0;
    // Read before the switch, and doubling as a check that the entry still answers; the trace
    // below prints this earlier value.
    std::uint32_t state = 0;
    const HRESULT hr = held->GetState(&state);
    if (Failed(hr)) {
        trace.Err("Invalid hwnd? hr=%s", GetHrName(hr).c_str());
        held->Release();
        return 0;
    }
    held->SetState(NM_SHAPP_SHARED);
    appShare_->SetState(NM_SHARE_CHANNEL_WORKING);
    held->Release();
    if (trace.state)
        trace.Info("Current app share state is %s", state == 1   ? "shared"
                                                    : state == 0 ? "not shared"
                                                                 : "unknown");
    sharing_ = true;
    if (user)
        user->Status("The window is shared with the conference.");
    return 1;
}

void VcConference::StopSharing() {
    if (!sharing_)
        return;
    // Cleared before any call to the service, so a nested call returns at the top.
    sharing_ = false;
    // The window is searched for anew, as ShareWindow kept no entry. Every match is switched off,
    // where ShareWindow takes only the first, and the user is told even if no entry was found.
    if (appShare_ && shareWindow_) {
        IEnumNmSharableApp* apps = nullptr;
        if (!Failed(appShare_->EnumSharableApp(&apps)) && apps) {
            INmSharableApp* app = nullptr;
            while (apps->Next(&app) == S_OK && app) {
                QWidget* w = nullptr;
                app->GetHwnd(&w);
                if (w == shareWindow_)
                    app->SetState(NM_SHAPP_NOT_SHARED);
                app->Release();
                app = nullptr;
            }
            apps->Release();
        }
    }
    if (user)
        user->Status("The window is no longer shared.");
}

void VcConference::AppShareStateChanged(std::uint32_t state, INmSharableApp* app) {
    std::string name;
    if (app)
        app->GetName(&name);
    if (trace.state) {
        trace.Info("VcAppShareNotify::StateChanged received.");
        trace.Info("New state for [%s] is %s", name.c_str(), state == 1 ? "shared" : "not shared");
    }
}

bool VcConference::WatchedPicture(void* qimage) const {
    // The nm:: is needed: without it the name finds this member function, which hides the free
    // one.
    return appShare_ && nm::WatchedPicture(appShare_, qimage);
}

HRESULT VcConference::SendFile(INmMember* to, const std::string& path) {
    if (!fileTransfer_)
        return NM_E_NOT_ACTIVE;
    // The transfer object isn't kept, so its reference goes back at once, also after a failure
    // that still filled it in; progress comes through FtUpdate.
    INmFt* ft = nullptr;
    const HRESULT hr = fileTransfer_->SendFile(&ft, to, path);
    if (ft)
        ft->Release();
    return hr;
}

// Failures while collecting the details are traced but don't stop the method. A transfer without a
// member keeps the name "BROADCAST", in the trace and in what the user is told.
void VcConference::FtUpdate(std::uint32_t notify, INmFt* ft) {
    std::uint64_t bytes = 0;
    HRESULT hr = ft->GetBytesTransferred(&bytes);
    if (Failed(hr))
        trace.Err("GetBytes Failed hr=%s", GetHrName(hr).c_str());
    INmMember* member = nullptr;
    hr = ft->GetConnection(&member);
    if (Failed(hr))
        trace.Err("GetMember Failed hr=%s", GetHrName(hr).c_str());
    std::uint32_t state = 0;
    ft->GetState(&state);
    std::string name = "BROADCAST";
    if (member) {
        hr = member->GetName(&name);
        if (Failed(hr))
            trace.Err("GetName Failed hr=%s", GetHrName(hr).c_str());
        member->Release();
    }
    if (trace.notify)
        trace.Info(
            "VcFileTransferNotify::FtUpdate uNotify=%s, State = %d, pFt=%08llX, bytes=%llu from %s",
            GetConfnName(notify).c_str(), static_cast<int>(state), Addr(ft),
            static_cast<unsigned long long>(bytes), name.c_str());
    if (!user)
        return;
    std::string file;
    std::uint64_t size = 0;
    ft->GetName(&file);
    ft->GetSize(&size);
    const bool incoming = ft->IsIncoming() == S_OK;
    if (notify == CONFN_FT_OFFERED && incoming) {
        // Only where the user says, and nothing when they say nothing.
        const std::string path = user->SaveFileAs(name, file, size);
        // An empty path skips Accept and goes straight to Cancel; a path that can't be accepted
        // leads to Cancel as well, so an offer put to the user is answered either way.
        if (path.empty() || Failed(ft->Accept(path)))
            ft->Cancel();
    } else if (notify == CONFN_FT_COMPLETE) {
        user->Status(incoming
                         ? Format("The file %s from %s arrived whole.", file.c_str(), name.c_str())
                         : Format("The file %s was sent to %s.", file.c_str(), name.c_str()));
    } else if (notify == CONFN_FT_CANCELED) {
        user->Status(incoming
                         ? Format("The file %s from %s did not arrive whole: nothing was kept.",
                                  file.c_str(), name.c_str())
                         : Format("The file %s did not reach %s.", file.c_str(), name.c_str()));
    }
}

// ---- diagnostics --------------------------------------------------------------------

namespace {
// Tells a name that couldn't be read, "<null>", from one that is empty. The pointer belongs to s,
// so s must live until the trace call is done.
const char* Text(const std::string& s, bool had) {
    return had ? s.c_str() : "<null>";
}
} // namespace

void VcConference::DumpCallInfo(INmCall* call) {
    if (trace.objects)
        trace.Info("[%08llX] - dump call info", Addr(call));
    if (!call) {
        trace.Err("DumpCallInfo: Invalid Call");
        return;
    }
    std::string name, addr;
    std::uint32_t type = 0, state = 0;
    const bool hasName = !Failed(call->GetName(&name));
    if (!hasName)
        trace.Err("DumpCallInfo: GetName failed");
    const bool hasAddr = !Failed(call->GetAddr(&addr, &type));
    if (!hasAddr)
        trace.Err("DumpCallInfo: GetAddr failed");
    if (Failed(call->GetState(&state)))
        trace.Err("DumpCallInfo: GetState failed");
    INmConference* conf = nullptr;
    const HRESULT hr = call->GetConference(&conf);
    if (Failed(hr))
        trace.Warn("DumpCallInfo: GetConference failed %s", GetHrName(hr).c_str());
    if (trace.general)
        trace.Info("Call=[%s] Addr=[%s], Type=%d, State=%s %s conf=%08llX", Text(name, hasName),
                   Text(addr, hasAddr), static_cast<int>(type), GetCallStateName(state).c_str(),
                   call->IsIncoming() == S_OK ? "(Incoming)" : "", Addr(conf));
    if (conf)
        conf->Release();
}

void VcConference::DumpConferenceInfo(INmConference* conference) {
    if (!conference) {
        trace.Err("DumpConferenceInfo: Invalid conference");
        return;
    }
    std::string name;
    std::uint32_t state = 0, members = 0, channels = 0;
    const bool hasName = !Failed(conference->GetName(&name));
    if (!hasName)
        trace.Err("GetName failed");
    if (Failed(conference->GetState(&state)))
        trace.Err("GetState failed?");
    if (Failed(conference->GetMemberCount(&members)))
        trace.Err("GetMemberCount failed");
    if (Failed(conference->GetChannelCount(&channels)))
        trace.Err("GetChannelCount failed");
    if (trace.general) {
        trace.Info("[%08llX] - Conference=[%s] state=%s", Addr(conference), Text(name, hasName),
                   GetConfStateName(state).c_str());
        trace.Info("  MemberCount=%d, ChannelCount=%d", static_cast<int>(members),
                   static_cast<int>(channels));
    }
}

void VcConference::DumpMemberInfo(INmMember* member) {
    if (!member)
        return;
    std::string name;
    std::uint32_t caps = 0, version = 0;
    const bool hasName = !Failed(member->GetName(&name));
    if (!hasName)
        trace.Err("Problem with GetName");
    if (Failed(member->GetNmchCaps(&caps)))
        trace.Err("Problem with GetNmchCaps");
    if (Failed(member->GetNmVersion(&version)))
        trace.Err("Problem with GetNmVersion");
    // Here anything but S_FALSE counts as yes, so an error code prints as 1, while AddMember takes
    // only S_OK.
    const bool local = member->IsSelf() != S_FALSE;
    const bool mcu = member->IsMCU() != S_FALSE;
    bool top = false;
    INmConference* conf = nullptr;
    if (Failed(member->GetConference(&conf)) || !conf) {
        if (trace.general)
            trace.Info("Problem with GetConference");
    } else {
        INmMember* t = nullptr;
        if (conf->GetTopProvider(&t) == S_OK && t) {
            top = t == member;
            t->Release();
        }
        conf->Release();
    }
    if (trace.general) {
        trace.Info("[%08llX] Member=[%s] ", Addr(member), Text(name, hasName));
        trace.Info("Local=%d, MCU=%d, Top=%d, uch=%08X, version=%d", local, mcu, top, caps,
                   static_cast<int>(version));
    }
}

void VcConference::DumpChannelInfo(INmChannel* channel) {
    if (!channel)
        return;
    std::uint32_t type = 0, count = 0;
    if (Failed(channel->GetNmch(&type)))
        trace.Err("GetNmch failed");
    if (Failed(channel->GetMemberCount(&count)))
        trace.Err("GetMemberCount failed");
    if (trace.general)
        trace.Info("[%08llX] - Channel=[%s] MemberCount=%d", Addr(channel),
                   GetNmchName(type).c_str(), static_cast<int>(count));
    if (type == NMCH_DATA) {
        void* p = nullptr;
        if (Failed(channel->QueryInterface(IID_INmChannelData, &p)) || !p) {
            trace.Err("Not a data channel?");
        } else {
            auto* d = static_cast<INmChannelData*>(p);
            if (trace.general)
                trace.Info("Data channel is %s", d->IsActive() == S_OK ? "Active" : "Inactive");
            d->Release();
        }
    } else if (type == NMCH_AUDIO) {
        trace.Err("Not an audio channel?"); // the service carries no audio
    }
}

void VcConference::DumpAllCalls() {
    for (INmCall* c : calls_)
        DumpCallInfo(c);
}

void VcConference::DumpSysInfo() {
    INmSysInfo* info = nullptr;
    if (!manager_ || Failed(manager_->GetSysInfo(&info)) || !info)
        return;
    // The switch is read once. The properties are still requested with it off; only the lines are
    // left out.
    const bool g = trace.general;
    if (g) {
        trace.Info("NetMeeting IsInstalled (%s)", GetHrName(info->IsInstalled()).c_str());
        trace.Info("--- NetMeeting System Information ---");
    }
    static const struct {
        std::uint32_t id;
        const char* label;
    } props[] = {{1, "Email     "},     {2, "Server    "},      {3, "Resolve   "},
                 {4, "First Name"},     {5, "Last Name "},      {6, "Name      "},
                 {7, "City      "},     {8, "Country   "},      {9, "Comments  "},
                 {10, "Category  "},    {50, "Directory "},     {51, "App Name  "},
                 {100, "Is Running"},   {101, "In Conference"}, {20, "H323 Gateway "},
                 {21, "H323 Enable  "}, {69, "Logged on    "},  {200, "Build Ver   "}};
    for (const auto& p : props) {
        std::string value;
        const HRESULT hr = info->GetProperty(p.id, &value);
        if (!g)
            continue;
        if (hr == S_OK)
            trace.Info("%s = [%s]", p.label, value.c_str());
        else
            trace.Info("%s: HRESULT = %s", p.label, GetHrName(hr).c_str());
    }
    std::uint32_t caps = 0;
    const HRESULT capsHr = info->GetNmchCaps(&caps);
    const HRESULT installed = info->IsInstalled();
    if (g) {
        trace.Info("--- NetMeeting System Information ---");
        trace.Info("Installed=%s, Caps=%08X  hr=%s", GetHrName(installed).c_str(), caps,
                   GetHrName(capsHr).c_str());
    }
    // Sent whether or not the trace is on, so this method is more than a dump: skipping it also
    // leaves this property unset.
    info->SetProperty(202, "1");
    info->Release();
    DumpAllCalls();
}

void VcConference::DumpLaunchInfo() {
    INmSysInfo* info = nullptr;
    if (!manager_ || Failed(manager_->GetSysInfo(&info)) || !info)
        return;
    // Both may stay null, so each is released only if it was filled in.
    INmConference* conf = nullptr;
    INmMember* member = nullptr;
    const HRESULT hr = info->GetLaunchInfo(&conf, &member);
    if (trace.general)
        trace.Info("GetLaunchInfo: (%s) Conference=%08llX Member=%08llX", GetHrName(hr).c_str(),
                   Addr(conf), Addr(member));
    if (conf)
        conf->Release();
    if (member)
        member->Release();
    info->Release();
}

} // namespace vc
