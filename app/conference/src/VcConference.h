#pragma once
// The viewer's side of conferencing: the conference state with its
// one-time start and calls, the notification sinks, the tracking of calls,
// conferences, channels and members, the data-channel messages, sharing the
// main window and sending and taking files.
//
// The program has one conference (VcConference::Program()); a test may make
// several, each with its own options and its own user.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NmService.h"
#include "NmTypes.h"
#include "VcConfTrace.h"

class QWidget;

namespace vc {

class VcConference;

// What the conference asks and tells the person at this viewer.
class VcConferenceUser {
public:
    virtual ~VcConferenceUser() = default;
    // An incoming call rings: true takes it.
    virtual bool AcceptCall(const std::string& name, const std::string& address) = 0;
    // A peer certificate nobody vouches for (its SHA-256, hex).
    virtual bool AcceptCertificate(const std::string& fingerprint, const std::string& subject) = 0;
    // Whether the window may be shown to the other side of this call.
    virtual bool MayShare(const std::string& peer) = 0;
    // Where a file a member offers goes; empty refuses it.
    virtual std::string SaveFileAs(const std::string& from, const std::string& name,
                                   std::uint64_t size) = 0;
    // What the status bar says (sharing on and off, files done, members).
    virtual void Status(const std::string& /*text*/) {}
    // A markup command line, or a short text, from a member of the call.
    virtual void MarkupLine(const std::string& /*peer*/, const std::string& /*line*/) {}
    virtual void Text(const std::string& /*peer*/, const std::string& /*text*/) {}
    // Members came or went.
    virtual void MembersChanged() {}
};

// The seven sinks' bases.
class VcRefCount {
public:
    explicit VcRefCount(VcConference* owner);
    virtual ~VcRefCount();
    VcRefCount(const VcRefCount&) = delete;
    VcRefCount& operator=(const VcRefCount&) = delete;
    nm::ULONG AddRefCount();
    nm::ULONG ReleaseCount();

    std::atomic<std::int32_t> m_cRef{1};
    VcConference* owner;
};

class VcNotify {
public:
    explicit VcNotify(VcConference* owner) : owner_(owner) {}
    ~VcNotify();
    VcNotify(const VcNotify&) = delete;
    VcNotify& operator=(const VcNotify&) = delete;
    nm::HRESULT Connect(nm::IUnknown* source, const nm::IID& iid, nm::IUnknown* sink);
    nm::HRESULT Disconnect();
    nm::IUnknown* Source() const { return source_; }
    std::uint32_t Cookie() const { return cookie_; }

private:
    VcConference* owner_;
    std::uint32_t cookie_ = 0;
    nm::IUnknown* source_ = nullptr;
    nm::IConnectionPoint* point_ = nullptr;
    nm::IConnectionPointContainer* container_ = nullptr;
};

// One member of the conference, as the viewer keeps it.
struct VcMember {
    nm::INmMember* member = nullptr; // owned reference; the record's key
    std::uint32_t id = 0;
    std::string name;
    std::string address;
    std::uint32_t addressType = 0;
    std::uint32_t version = 0;
    std::uint32_t channelCaps = 0;
    bool local = false;
    bool mcu = false;
    bool topProvider = false;
};

class VcMgrNotify;
class VcCallNotify;
class VcConfNotify;
class VcChannelNotify;
class VcDataNotify;
class VcAppShareNotify;
class VcFileTransferNotify;

// Results of PlaceCall.
inline constexpr int kCallPlaced = 0;
inline constexpr int kCallStartFailed = 4;
inline constexpr int kCallNoManager = 6;
inline constexpr int kCallRefused = -1;

// Data-channel message kinds (the word after the text offset).
inline constexpr std::uint32_t kDataText = 0, kDataMarkup = 1;

class VcConference {
public:
    VcConference(nm::NmOptions options, VcConferenceUser* user);
    ~VcConference();
    VcConference(const VcConference&) = delete;
    VcConference& operator=(const VcConference&) = delete;

    // The program's conference, with the user's options (made on first use).
    static VcConference& Program();
    static void SetProgramUser(VcConferenceUser* user);

    // ---- start and calls ----
    int Start();
    int PlaceCall(QWidget* shareWindow, const std::string& address, std::uint32_t addressType,
                  std::uint32_t callType);
    int Leave();
    // Why the service could not start (for the caller's message).
    const std::string& StartFailure() const { return startFailure_; }
    nm::HRESULT CreateConfMgr();
    nm::HRESULT InitConfMgr();
    void MonitorIncomingCalls();
    nm::INmManager* Manager() const { return manager_; }
    bool Started() const { return started_; }
    std::uint16_t Port() const { return nm::ManagerPort(manager_); }

    // ---- tracking ----
    nm::HRESULT HookCall(nm::INmCall* call);
    nm::HRESULT HookConference(nm::INmConference* conference);
    nm::HRESULT AddChannel(nm::INmChannel* channel);
    void RemoveChannel(nm::INmChannel* channel);
    void UpdateChannel(nm::INmChannel* channel);
    void FreeChannels();
    void AddMember(nm::INmMember* member);
    void RemoveMember(nm::INmMember* member);
    void RemoveAllMembers();
    VcMember* FindMember(nm::INmMember* member);
    void RefreshMember(nm::INmMember* member);
    nm::INmConference* CurrentConference() const;
    const std::vector<std::unique_ptr<VcMember>>& Members() const { return members_; }
    size_t CallCount() const { return calls_.size(); }
    size_t ChannelCount() const { return channels_.size(); }
    size_t ConferenceCount() const { return conferences_.size(); }

    // ---- data channel ----
    nm::HRESULT HookData(nm::INmChannel* channel);
    void UnhookData();
    void DataSent(nm::INmMember* member, std::uint32_t size, const unsigned char* data);
    void DataReceived(nm::INmMember* member, std::uint32_t size, const unsigned char* data,
                      std::uint32_t flags);
    void DisplayMessage(nm::INmMember* member, const std::string& text, int direction,
                        std::uint32_t flags);
    // Sends a markup command line or a short text to everyone (or one member).
    nm::HRESULT SendMarkupLine(const std::string& line);
    nm::HRESULT SendText(const std::string& text, nm::INmMember* to = nullptr);
    // Whether markup lines from this peer may change our markup: a member
    // of a call the user placed or took.
    bool TrustsPeer(const std::string& peer) const;
    bool InConference() const;

    // ---- sharing and files ----
    nm::HRESULT HookAppShare(nm::INmChannel* channel);
    void UnhookAppShare();
    nm::HRESULT HookFileTransfer(nm::INmChannel* channel);
    int ShareWindow(QWidget* window);
    void StopSharing();
    bool IsSharing() const { return sharing_; }
    void AppShareStateChanged(std::uint32_t state, nm::INmSharableApp* app);
    void FtUpdate(std::uint32_t notify, nm::INmFt* ft);
    nm::HRESULT SendFile(nm::INmMember* to, const std::string& path);
    // The picture of what a member shares with us; null when nothing.
    bool WatchedPicture(void* qimage) const;
    nm::INmChannelAppShare* AppShareChannel() const { return appShare_; }

    // ---- diagnostics ----
    void DumpCallInfo(nm::INmCall* call);
    void DumpConferenceInfo(nm::INmConference* conference);
    void DumpMemberInfo(nm::INmMember* member);
    void DumpChannelInfo(nm::INmChannel* channel);
    void DumpAllCalls();
    void DumpSysInfo();
    void DumpLaunchInfo();

    VcTrace trace;
    VcConferenceUser* user;
    nm::NmOptions options;
    bool monitorIncomingCalls = true;

    // Handling of the sinks' events.
    void CallStateChanged(VcCallNotify* sink, std::uint32_t state);
    void ConferenceStateChanged(std::uint32_t state);
    void ChannelMemberChanged(nm::INmMember* member);

private:
    template <class S> struct Hooked {
        nm::IUnknown* object = nullptr;
        S* sink = nullptr;
    };
    void ResetOptions();
    void Shutdown();
    nm::HRESULT SendBlock(std::uint32_t kind, const std::string& text, nm::INmMember* to);

    nm::INmManager* manager_ = nullptr;
    VcMgrNotify* mgrNotify_ = nullptr;
    std::vector<nm::INmCall*> calls_;
    std::vector<VcCallNotify*> callSinks_;
    std::vector<nm::INmConference*> conferences_;
    std::vector<VcConfNotify*> confSinks_;
    std::vector<nm::INmChannel*> channels_;
    std::vector<VcChannelNotify*> channelSinks_;
    std::vector<std::unique_ptr<VcMember>> members_;
    nm::INmChannelData* data_ = nullptr; // g_pChannelData
    VcDataNotify* dataNotify_ = nullptr;
    nm::INmChannelAppShare* appShare_ = nullptr; // g_pChannelAppShare
    VcAppShareNotify* appShareNotify_ = nullptr;
    nm::INmChannelFt* fileTransfer_ = nullptr; // g_pChannelFileTransfer
    VcFileTransferNotify* ftNotify_ = nullptr;
    std::string address_;
    std::uint32_t addressType_ = 0;
    std::uint32_t callType_ = 0;
    QWidget* shareWindow_ = nullptr;
    bool started_ = false;
    bool sharing_ = false;
    std::string startFailure_;
    // Calls the user placed or took: only these may see the window.
    std::vector<nm::INmCall*> ownCalls_;
    class CertificateAsker;
    std::unique_ptr<CertificateAsker> asker_;
};

} // namespace vc
