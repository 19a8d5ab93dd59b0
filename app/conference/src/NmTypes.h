/*
 * Defines the object model through which the viewer talks to the conferencing service: abstract,
 * reference-counted interfaces, the result codes they return and the numeric states and notices
 * they carry. Calls lead to a conference, and channels within it carry data, shared windows and
 * files. News flows the other way: a sink is registered at a connection point found by interface
 * id, and its notify methods are then called. Values come back through out pointers while the
 * HRESULT tells success or failure.
 */
#pragma once
// The conferencing service's object model: interfaces with reference
// counts, connection points for their notifications, and the result codes
// (HRESULT values) the conference code names in its traces. The service
// itself (NmService.h) runs calls over TLS between viewers; the viewer's
// side (VcConference.h) only sees these interfaces.
#include <cstdint>
#include <string>

class QWidget;

namespace nm {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

inline constexpr HRESULT S_OK = 0;
// A success code that means no, or nothing left, so a yes-or-no method must be compared with S_OK
// rather than tested with Failed.
inline constexpr HRESULT S_FALSE = 1;
// The cast sets the sign bit, which makes each error code negative: 0x80004001 becomes
// -2147467263.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
// Returned when a required pointer is null, such as the out argument of SendFile.
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
// Used for a call that does not fit the object's state, such as cancelling a finished transfer.
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
// File transfers return this when the file cannot be opened, whatever the reason.
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
// Returned by a sharable application that has no window any more to act on.
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
// The channels return this for a member who is not in the conference, is this viewer itself or has
// no link.
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT NM_E_NOT_INITIALIZED = static_cast<HRESULT>(0x81000200);
inline constexpr HRESULT NM_E_NO_T120_CONFERENCE = static_cast<HRESULT>(0x81000202);
// Returned by the channels when no conference is running to carry the request.
inline constexpr HRESULT NM_E_NOT_ACTIVE = static_cast<HRESULT>(0x81000203);

// Tests the sign alone, so S_FALSE (1) counts as success and E_POINTER as failure.
inline bool Failed(HRESULT hr) {
    return hr < 0;
}

// Interface ids of our own service.
struct IID {
    std::uint32_t value;
    // Ids are compared by number, so two interfaces must not share a value.
    bool operator==(const IID& o) const { return value == o.value; }
};
// Lookup ids for QueryInterface and FindConnectionPoint. A new interface needs a number not used
// below.
inline constexpr IID IID_IUnknown{1};
inline constexpr IID IID_IConnectionPointContainer{2};
inline constexpr IID IID_INmManagerNotify{10};
inline constexpr IID IID_INmCallNotify{11};
inline constexpr IID IID_INmConferenceNotify{12};
inline constexpr IID IID_INmChannelNotify{13};
inline constexpr IID IID_INmChannelDataNotify{14};
inline constexpr IID IID_INmChannelAppShareNotify{15};
inline constexpr IID IID_INmChannelFtNotify{16};
inline constexpr IID IID_INmChannelData{20};
inline constexpr IID IID_INmChannelAppShare{21};
inline constexpr IID IID_INmChannelFt{22};

// Channel types, call states, conference states, member and channel
// notices, and the notice codes of the service.
inline constexpr std::uint32_t NMCH_DATA = 1, NMCH_AUDIO = 2, NMCH_VIDEO = 4, NMCH_SHARE = 16,
                               NMCH_FT = 32;
// Call states overlap in value with the conference and transfer states, so a bare number means
// something only beside the method that delivered it.
enum NmCallState : std::uint32_t {
    NM_CALL_INVALID = 0,
    NM_CALL_INIT = 1,
    NM_CALL_RING = 2,
    NM_CALL_SEARCH = 3,
    NM_CALL_WAIT = 4,
    NM_CALL_ACCEPTED = 5,
    NM_CALL_REJECTED = 6,
    NM_CALL_CANCELED = 7,
};
// Conference states, passed as plain 32-bit numbers by GetState and StateChanged.
enum NmConferenceState : std::uint32_t {
    NM_CONFERENCE_IDLE = 0,
    NM_CONFERENCE_WAITING = 1,
    NM_CONFERENCE_INITIALIZING = 2,
    NM_CONFERENCE_ACTIVE = 3,
};
// Member and channel notices use the same three numbers. MemberChanged or ChannelChanged tells
// which set applies.
inline constexpr std::uint32_t NM_MEMBER_ADDED = 0, NM_MEMBER_REMOVED = 1, NM_MEMBER_UPDATED = 2;
inline constexpr std::uint32_t NM_CHANNEL_ADDED = 0, NM_CHANNEL_REMOVED = 1, NM_CHANNEL_UPDATED = 2;
// Notice codes for transfers and calls. A transfer that ends gives CONFN_FT_COMPLETE only for the
// state NM_FT_COMPLETE; any other end is reported as CONFN_FT_CANCELED.
inline constexpr std::uint32_t CONFN_FT_UI = 529, CONFN_FT_OFFERED = 530, CONFN_FT_STARTED = 531,
                               CONFN_FT_PROGRESS = 532, CONFN_FT_COMPLETE = 533,
                               CONFN_FT_CANCELED = 534, CONFN_CALL_FAILED = 1028;
// Data-channel flags of a received block.
inline constexpr std::uint32_t NM_DF_BROADCAST = 0x10, NM_DF_PRIVATE = 0x20,
                               NM_DF_SEGMENT_END = 0x80;
// Sharing states of an application, and the channel's "controllable"
// state the viewer sets.
inline constexpr std::uint32_t NM_SHAPP_NOT_SHARED = 0, NM_SHAPP_SHARED = 1,
                               NM_SHARE_CHANNEL_WORKING = 3;
// File transfer states.
enum NmFtState : std::uint32_t {
    NM_FT_INVALID = 0,
    // The only state from which Accept works; it moves the transfer on to NM_FT_RECEIVING.
    NM_FT_OFFERED = 1,
    NM_FT_SENDING = 2,
    NM_FT_RECEIVING = 3,
    // This state and NM_FT_CANCELED are final: Cancel refuses both.
    NM_FT_COMPLETE = 4,
    NM_FT_CANCELED = 5,
};

// The root of the interfaces. Objects are shared by counted references: each AddRef needs one
// matching Release.
class IUnknown {
public:
    // By COM convention a successful query hands out a counted reference, which the caller must
    // release.
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual, so code holding an interface pointer cannot delete the object and
    // has to use Release. The derived interfaces repeat this.
    ~IUnknown() = default;
};

// One kind of notification on one object. Several sinks can be told apart by the cookie each got
// from Advise.
class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    // The sink is asked for the point's interface and kept until Unadvise.
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    // Takes the cookie from Advise, not the sink pointer, so a subscriber has to keep it.
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

// Implemented by objects that send notifications. The id passed in is that of the notify interface
// the sink implements.
class IConnectionPointContainer : public IUnknown {
public:
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// Declared ahead because the interfaces refer to each other in their signatures.
class INmConference;
class INmChannel;
class INmMember;
class INmCall;
class INmFt;
class INmSharableApp;

// One participant. The data and file channels cast this pointer to their own member class and
// match it by identity, so a separate implementation of the interface is refused as a recipient.
class INmMember : public IUnknown {
public:
    virtual HRESULT GetName(std::string* name) = 0;
    // A number for the member, unlike GetName, which is text for display.
    virtual HRESULT GetID(std::uint32_t* id) = 0;
    virtual HRESULT GetNmVersion(std::uint32_t* version) = 0;
    virtual HRESULT GetAddr(std::string* addr, std::uint32_t* type) = 0;
    virtual HRESULT GetNmchCaps(std::uint32_t* caps) = 0;
    virtual HRESULT GetConference(INmConference** out) = 0;
    virtual HRESULT IsSelf() = 0; // S_OK for this viewer's own member
    // Answers in the HRESULT itself, like IsSelf.
    virtual HRESULT IsMCU() = 0;

protected:
    ~INmMember() = default;
};

// The running meeting, which ties together its members and channels.
class INmConference : public IUnknown {
public:
    virtual HRESULT GetName(std::string* name) = 0;
    virtual HRESULT GetState(std::uint32_t* state) = 0;
    virtual HRESULT GetMemberCount(std::uint32_t* count) = 0;
    virtual HRESULT GetChannelCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTopProvider(INmMember** out) = 0;
    // Ends this viewer's part, while Release merely gives up a reference.
    virtual HRESULT Leave() = 0;

protected:
    ~INmConference() = default;
};

// One call attempt, incoming or outgoing, with its own state apart from that of the conference it
// leads to.
class INmCall : public IUnknown {
public:
    virtual HRESULT IsIncoming() = 0; // S_OK incoming, S_FALSE outgoing
    virtual HRESULT GetState(std::uint32_t* state) = 0;
    virtual HRESULT GetName(std::string* name) = 0;
    virtual HRESULT GetAddr(std::string* addr, std::uint32_t* type) = 0;
    virtual HRESULT GetConference(INmConference** out) = 0;
    // The SHA-256 fingerprint of the peer's certificate (hex), once known.
    virtual HRESULT GetPeerFingerprint(std::string* hex) = 0;
    // Accept and Reject answer an incoming call; Cancel withdraws one.
    virtual HRESULT Accept() = 0;
    virtual HRESULT Reject() = 0;
    virtual HRESULT Cancel() = 0;

protected:
    ~INmCall() = default;
};

// What the data, sharing and file channels have in common. They derive from it without virtual
// inheritance, so a class implementing two of them would hold two IUnknown bases and a plain
// conversion to IUnknown would be ambiguous.
class INmChannel : public IUnknown {
public:
    virtual HRESULT IsSameAs(INmChannel* other) = 0;
    virtual HRESULT IsActive() = 0;
    virtual HRESULT GetConference(INmConference** out) = 0;
    // Gives one of the NMCH_ values, which are distinct bits and so can be combined in a
    // capability mask.
    virtual HRESULT GetNmch(std::uint32_t* type) = 0;
    virtual HRESULT GetMemberCount(std::uint32_t* count) = 0;

protected:
    ~INmChannel() = default;
};

// Blocks of bytes between viewers. A block too large for one wire frame is refused, not split.
class INmChannelData : public INmChannel {
public:
    // To one member (a whisper) or, with null, to everyone.
    virtual HRESULT SendData(INmMember* to, std::uint32_t size, const unsigned char* data,
                             std::uint32_t flags) = 0;

protected:
    ~INmChannelData() = default;
};

// Walks a list gathered when the enumerator was made.
class IEnumNmSharableApp : public IUnknown {
public:
    // One application per call; S_FALSE when none is left.
    virtual HRESULT Next(INmSharableApp** out) = 0;

protected:
    ~IEnumNmSharableApp() = default;
};

// A window that can be shared, or one that a peer is sharing.
class INmSharableApp : public IUnknown {
public:
    virtual HRESULT GetName(std::string* name) = 0;
    virtual HRESULT GetHwnd(QWidget** window) = 0;
    virtual HRESULT GetState(std::uint32_t* state) = 0;
    // NM_SHAPP_SHARED starts sharing and ends the share of any other window. On a peer's window it
    // gives E_UNEXPECTED.
    virtual HRESULT SetState(std::uint32_t state) = 0;

protected:
    ~INmSharableApp() = default;
};

// Window sharing. Its own state is separate from the state of each application it lists.
class INmChannelAppShare : public INmChannel {
public:
    virtual HRESULT GetState(std::uint32_t* state) = 0;
    virtual HRESULT SetState(std::uint32_t state) = 0;
    virtual HRESULT EnumSharableApp(IEnumNmSharableApp** out) = 0;

protected:
    ~INmChannelAppShare() = default;
};

// One file on its way, in either direction. It stays readable for a holder of a reference after
// the transfer has ended.
class INmFt : public IUnknown {
public:
    virtual HRESULT IsIncoming() = 0;
    virtual HRESULT GetName(std::string* name) = 0; // the file's name, never a path
    // 64 bits, as in the offer frame, so sizes beyond 4 GB fit.
    virtual HRESULT GetSize(std::uint64_t* size) = 0;
    virtual HRESULT GetBytesTransferred(std::uint64_t* bytes) = 0;
    virtual HRESULT GetConnection(INmMember** member) = 0;
    virtual HRESULT GetState(std::uint32_t* state) = 0;
    // Takes an offered file into `path` (written beside it, moved there
    // when whole and checked).
    virtual HRESULT Accept(const std::string& path) = 0;
    // Allowed from either side until the transfer has ended. A partly received file is discarded.
    virtual HRESULT Cancel() = 0;

protected:
    ~INmFt() = default;
};

// Offers files to a single member. Unlike SendData, a null recipient is an error here.
class INmChannelFt : public INmChannel {
public:
    virtual HRESULT SendFile(INmFt** out, INmMember* to, const std::string& path) = 0;

protected:
    ~INmChannelFt() = default;
};

// Settings and capabilities of the service as a whole, addressed by numeric property ids.
class INmSysInfo : public IUnknown {
public:
    virtual HRESULT IsInstalled() = 0;
    virtual HRESULT GetProperty(std::uint32_t id, std::string* value) = 0;
    virtual HRESULT SetProperty(std::uint32_t id, const std::string& value) = 0;
    virtual HRESULT GetNmchCaps(std::uint32_t* caps) = 0;
    virtual HRESULT GetLaunchInfo(INmConference** conference, INmMember** member) = 0;

protected:
    ~INmSysInfo() = default;
};

// The entry point, from which calls are made and system information is reached.
class INmManager : public IUnknown {
public:
    virtual HRESULT Initialize(std::uint32_t* options, std::uint32_t* chCaps) = 0;
    virtual HRESULT GetSysInfo(INmSysInfo** out) = 0;
    // The call handed out here reports its progress through INmCallNotify, not through this return
    // value.
    virtual HRESULT CreateCall(INmCall** out, std::uint32_t callType, std::uint32_t addrType,
                               const std::string& address, INmConference* conference) = 0;

protected:
    ~INmManager() = default;
};

// The notification interfaces the viewer's sinks implement.
class INmManagerNotify : public IUnknown {
public:
    virtual HRESULT NmUI(std::uint32_t notify) = 0;
    virtual HRESULT ConferenceCreated(INmConference* conference) = 0;
    virtual HRESULT CallCreated(INmCall* call) = 0;

protected:
    ~INmManagerNotify() = default;
};

// Follows one call, where INmManagerNotify announces new calls and conferences.
class INmCallNotify : public IUnknown {
public:
    virtual HRESULT NmUI(std::uint32_t notify) = 0;
    virtual HRESULT StateChanged(std::uint32_t state) = 0;
    // Inside a class that implements this interface the name hides the free function. Write
    // nm::Failed(hr) there, or the code converts silently to uint32_t and calls this notification
    // instead.
    virtual HRESULT Failed(std::uint32_t error) = 0;
    virtual HRESULT Accepted(INmConference* conference) = 0;

protected:
    ~INmCallNotify() = default;
};

// Follows one conference: its state and who and what joins or leaves it.
class INmConferenceNotify : public IUnknown {
public:
    virtual HRESULT NmUI(std::uint32_t notify) = 0;
    virtual HRESULT StateChanged(std::uint32_t state) = 0;
    virtual HRESULT MemberChanged(std::uint32_t notify, INmMember* member) = 0;
    virtual HRESULT ChannelChanged(std::uint32_t notify, INmChannel* channel) = 0;

protected:
    ~INmConferenceNotify() = default;
};

// The base of the three channel sinks, each of which adds the news of its own channel.
class INmChannelNotify : public IUnknown {
public:
    virtual HRESULT NmUI(std::uint32_t notify) = 0;
    virtual HRESULT MemberChanged(std::uint32_t notify, INmMember* member) = 0;

protected:
    ~INmChannelNotify() = default;
};

class INmChannelDataNotify : public INmChannelNotify {
public:
    // The member is the recipient, and null after a block sent to everyone.
    virtual HRESULT DataSent(INmMember* member, std::uint32_t size, const unsigned char* data) = 0;
    virtual HRESULT DataReceived(INmMember* member, std::uint32_t size, const unsigned char* data,
                                 std::uint32_t flags) = 0;

protected:
    ~INmChannelDataNotify() = default;
};

class INmChannelAppShareNotify : public INmChannelNotify {
public:
    // Comes with the application concerned, both when a share starts and when it stops.
    virtual HRESULT StateChanged(std::uint32_t state, INmSharableApp* app) = 0;

protected:
    ~INmChannelAppShareNotify() = default;
};

class INmChannelFtNotify : public INmChannelNotify {
public:
    // The notify argument is one of the CONFN_FT_ codes. For an ended transfer the new state is
    // already set in ft.
    virtual HRESULT FtUpdate(std::uint32_t notify, INmFt* ft) = 0;

protected:
    ~INmChannelFtNotify() = default;
};

} // namespace nm
