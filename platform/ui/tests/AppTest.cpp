// The application object (loop, idle, profile, recent files), message boxes
// without a user, and the hand-over to a running instance.
#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"
#include "dvui/DvInstance.h"
#include "dvui/DvMessageBox.h"
#include "UiTestSupport.h"

namespace {

using namespace dvui;

TEST(App, RunCallsIdleUntilItIsDoneAndEndsWithTheQuitCode) {
    class IdleApp : public DvWinApp {
    public:
        IdleApp() : DvWinApp("IdleTest") {}
        bool InitInstance() override {
            auto* frame = new DvMDIFrameWnd;
            frame->CreateFrame("idle");
            m_pMainWnd = frame;
            window = frame;
            return true;
        }
        // Trace: count 0 returns true, so the loop asks again with 1, where rounds grows. Rounds 1
        // and 2 post a message, which starts the count at 0 again; round 3 destroys the window and
        // quits. The recorded counts begin 0, 1, 0, 1, 0, 1.
        bool OnIdle(long count) override {
            counts.push_back(count);
            // A message resets the count: post one the first two times the
            // loop runs dry, then end.
            if (count == 1 && ++rounds < 3)
                window->PostMessage(WM_USER + 1);
            if (rounds == 3) {
                window->DestroyWindow();
                PostQuitMessage(7);
                // Moves rounds past 3 so that a further idle call can't destroy the window and
                // post the quit code a second time.
                rounds = 4;
            }
            DvWinApp::OnIdle(count);
            // True asks for another idle call with the next count, so each dry spell gives exactly
            // two calls, 0 and 1.
            return count < 1;
        }
        std::vector<long> counts;
        int rounds = 0;
        DvWnd* window = nullptr;
    } app;
    char name[] = "idle";
    // The space inside the one argument shows that m_args takes argv entries whole, without the
    // program name and without splitting them again.
    char* argv[] = {name, const_cast<char*>("a b"), nullptr};
    EXPECT_EQ(app.Run(2, argv), 7);
    EXPECT_EQ(app.m_args, (std::vector<std::string>{"a b"}));
    // At least six, not exactly six: the loop may call idle again after the quit was posted. It
    // must be an ASSERT because the next check reads six elements from the vector.
    ASSERT_GE(app.counts.size(), 6u);
    EXPECT_EQ(std::vector<long>(app.counts.begin(), app.counts.begin() + 6),
              (std::vector<long>{0, 1, 0, 1, 0, 1}));
}

// Qt takes the locale from the environment; the program's numbers in files
// and on command lines keep the decimal point whatever the user's locale.
TEST(App, RunKeepsNumbersInTheCForm) {
    // A null locale only queries the current one. The result is copied because a later setlocale
    // call may overwrite the string it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, so a locale left in force would turn 1.5 into "1,5" and make
    // strtod stop at the point and read 2.5 as 2.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    class NumberApp : public DvWinApp {
    public:
        NumberApp() : DvWinApp("NumberTest") {}
        // The numbers are written and read here because this runs inside Run, after the locale has
        // been dealt with. Returning false ends Run without a window or a message loop.
        bool InitInstance() override {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", 1.5);
            written = text;
            read = std::strtod("2.5", nullptr);
            return false;
        }
        std::string written;
        double read = 0;
    } app;
    char name[] = "numbers";
    char* argv[] = {name, nullptr};
    app.Run(1, argv);
    // The locale belongs to the whole process, so it is put back before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(app.written, "1.5");
    EXPECT_EQ(app.read, 2.5);
}

TEST(App, ProfileAndRecentFilesLiveInTheKeyStore) {
    DvWinApp app("Viewer");
    EXPECT_FALSE(app.WriteProfileString("Settings", "A", "x")) << "no registry key yet";
    app.SetRegistryKey("KVT");
    ASSERT_TRUE(app.WriteProfileString("Settings", "WindowPos", "0,1,2"));
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Count", 12));
    EXPECT_EQ(app.GetProfileString("Settings", "WindowPos"), "0,1,2");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 0), 12u);
    EXPECT_EQ(app.GetProfileString("Settings", "Missing", "def"), "def");

    // The list holds three entries, newest first, and a repeated name moves to the front. Adding
    // /a, /b, /c gives c, b, a; the second /b gives b, c, a; /d pushes out /a and leaves d, b, c.
    app.LoadStdProfileSettings(3);
    for (const char* f : {"/a", "/b", "/c", "/b", "/d"})
        app.AddToRecentFileList(f);
    EXPECT_EQ(app.m_pRecentFileList->Entries(), (std::vector<std::string>{"/d", "/b", "/c"}));
    // The list must be stored by the time this returns, since the next application object has only
    // the key store to read it from. It finds it by using the same name and registry key.
    app.ExitInstance();
    DvWinApp again("Viewer");
    again.SetRegistryKey("KVT");
    again.LoadStdProfileSettings(3);
    EXPECT_EQ(again.m_pRecentFileList->Entries(), (std::vector<std::string>{"/d", "/b", "/c"}));
}

int gHookCalls = 0;
// The low four bits of the type hold the button set, so the mask drops icon and default-button
// flags before the comparison. IDNO differs from the headless answer to MB_YESNO, which is IDYES,
// so getting it proves that the hook answered.
int Hook(const char* text, unsigned type) {
    ++gHookCalls;
    return std::strcmp(text, "ask") == 0 && (type & 0xF) == dvp::MB_YESNO ? dvp::IDNO : dvp::IDOK;
}

TEST(MessageBox, WithoutAUserTheDefaultButtonAnswers) {
    struct Row {
        unsigned type;
        int answer;
    };
    // The default-button flag picks the answer: the third of Yes, No, Cancel is IDCANCEL and the
    // second of Yes, No is IDNO. In the last row the flag names a third button that an OK box
    // doesn't have, and the answer is still IDOK.
    const Row rows[] = {{dvp::MB_OK, dvp::IDOK},
                        {dvp::MB_OKCANCEL, dvp::IDOK},
                        {dvp::MB_YESNO | dvp::MB_ICONQUESTION, dvp::IDYES},
                        {dvp::MB_YESNOCANCEL | MB_DEFBUTTON3, dvp::IDCANCEL},
                        {dvp::MB_YESNO | MB_DEFBUTTON2, dvp::IDNO},
                        {dvp::MB_OK | MB_DEFBUTTON3, dvp::IDOK}};
    for (const Row& r : rows)
        EXPECT_EQ(DvMessageBox("headless", r.type), r.answer) << r.type;
    // From another thread: answered at once, without waiting for the loop.
    int answer = 0;
    // The join blocks this thread, so no messages are handled here meanwhile. A box that needed
    // this thread's loop to answer would hang the test. The join also makes it fine to read answer
    // afterwards.
    std::thread([&] { answer = DvMessageBox("from a worker", dvp::MB_OKCANCEL); }).join();
    EXPECT_EQ(answer, dvp::IDOK);
    DvPumpMessages();

    DvSetMessageBoxHook(Hook);
    EXPECT_EQ(DvMessageBox("ask", dvp::MB_YESNO), dvp::IDNO);
    EXPECT_EQ(gHookCalls, 1);
    // The hook stays set beyond this test unless it is cleared, and would then answer the boxes of
    // later tests.
    DvSetMessageBoxHook(nullptr);
}

// ---- the hand-over ----

class Receiver : public DvMDIFrameWnd {
public:
    // Runs on the thread that pumps messages. The block is copied with its explicit length, so
    // zero bytes inside it survive, and it is recorded before any waiting. The true returned here
    // reaches the sender as answer 1.
    bool OnCopyData(const DvCopyData& data) override {
        codes.push_back(data.dwData);
        texts.emplace_back(static_cast<const char*>(data.lpData), data.cbData);
        if (data.reply)
            *data.reply = replyWith;
        // A receiver that takes its time (a long print), the loop running.
        if (busyMs > 0)
            ut::PumpUntil([] { return false; }, busyMs);
        return true;
    }
    std::vector<std::uintptr_t> codes;
    std::vector<std::string> texts;
    std::string replyWith;
    int busyMs = 0;
};

// Needs XDG_RUNTIME_DIR to be set to a folder that only its owner may enter; the first expectation
// depends on that mode.
TEST(Instance, TheSocketLivesInAPrivateRuntimeFolderOnly) {
    std::string runtime = getenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(DvInstanceSocketPath("Dravelin4"), runtime + "/Dravelin4.sock");
    // Lets group and others read and enter the folder, which must be enough to make the path
    // function choose another place. The mode is put back right after the call, before anything is
    // checked.
    chmod(runtime.c_str(), 0755);
    std::string fallback = DvInstanceSocketPath("Dravelin4");
    chmod(runtime.c_str(), 0700);
    // rfind with position 0 only tests for a prefix: it gives 0 if the path starts with the
    // runtime folder and npos if not.
    EXPECT_NE(fallback.rfind(runtime, 0), 0u) << "a folder others can enter is not used";
    EXPECT_NE(fallback.find("dravelin-"), std::string::npos) << fallback;
}

// Runtime and temporary folders too deep for a socket's address: the
// instance still listens, in a private folder that fits, and takes hand-overs.
TEST(Instance, FoldersTooDeepForAnAddressStillGiveASocket) {
    const std::string runtime = getenv("XDG_RUNTIME_DIR");
    const char* oldTemp = getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards
    // oldTemp only tells whether the variable was set at all, which decides between restoring and
    // unsetting it.
    const std::string savedTemp = oldTemp ? oldTemp : "";
    std::string deep = runtime;
    // Each level adds a slash and 40 characters, 123 in all, which is more than the 108 bytes
    // Linux has for a socket's path, whatever the runtime folder's own length. mkdir makes one
    // level at a time because it doesn't create missing parents.
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(40, static_cast<char>('a' + i));
        mkdir(deep.c_str(), 0700);
    }
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    setenv("TMPDIR", deep.c_str(), 1);
    const std::string path = DvInstanceSocketPath("DeepFolderTest");
    ASSERT_FALSE(path.empty());
    // Strictly less, because the terminating zero must fit into the address too.
    EXPECT_LT(path.size(), sizeof(sockaddr_un{}.sun_path)) << path;
    struct stat st {};
    const std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask 077 keeps the permission bits of group and others; all of them must be off.
    EXPECT_EQ(st.st_mode & 077, 0u) << "only this user may enter " << folder;
    EXPECT_EQ(st.st_uid, getuid());
    {
        DvWinApp app("DeepFolder");
        auto* frame = new Receiver;
        ASSERT_TRUE(frame->CreateFrame("deep"));
        DvInstanceServer server(frame);
        ASSERT_TRUE(server.Listen("DeepFolderTest"));
        const std::string text = "/tmp/x.igs";
        DvCopyData data;
        data.dwData = 1004;
        data.cbData = static_cast<std::uint32_t>(text.size());
        data.lpData = text.data();
        // The value -1 means no result yet. The pumping thread waits for a value of 0 or more,
        // which the sender thread stores once its call has returned.
        std::atomic<int> result{-1};
        // The send blocks until it has an answer, and the server answers from this thread's loop.
        // Sending from this thread would leave nobody to serve the block, so it gets a thread of
        // its own.
        std::thread sender([&] {
            result = static_cast<int>(DvSendToRunningInstance("DeepFolderTest", data, 5000));
        });
        // EXPECT and not ASSERT, so that a failed wait still goes on to the join; destroying a
        // thread that is still joinable ends the program.
        EXPECT_TRUE(ut::PumpUntil([&] { return result.load() >= 0; }));
        sender.join();
        EXPECT_EQ(result.load(), static_cast<int>(DvHandOver::Delivered));
        frame->DestroyWindow();
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (oldTemp)
        setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(Instance, ASecondStartHandsItsBlockToTheFirstAndGetsItsAnswer) {
    DvWinApp app("HandOver");
    auto* frame = new Receiver;
    ASSERT_TRUE(frame->CreateFrame("first"));
    // Starts minimized so that the hand-over has something to restore; IsIconic is checked after
    // the delivery.
    frame->ShowWindow(SW_SHOWMINIMIZED);
    DvInstanceServer server(frame);
    ASSERT_TRUE(server.Listen("HandOverTest"));
    DvInstanceServer second(frame);
    EXPECT_FALSE(second.Listen("HandOverTest")) << "a live instance keeps its name";

    // Twelve characters of path, a zero byte and "-p" make 15. The length is given because a
    // string built from the bare literal would end at the zero.
    const std::string text("/tmp/a;b.igs\0-p", 15);
    DvCopyData data;
    data.dwData = 1004;
    data.cbData = static_cast<std::uint32_t>(text.size());
    data.lpData = text.data();
    std::atomic<int> result{-1};
    LRESULT answer = 0;
    std::string reply;
    // The text has 20 bytes, including a line break and a zero in the middle; the 21st is the
    // literal's own terminating zero. All of them must come back.
    frame->replyWith = std::string("printed\nx.pdf \0 done", 21);
    std::thread sender([&] {
        result =
            static_cast<int>(DvSendToRunningInstance("HandOverTest", data, 5000, &answer, &reply));
    });
    ASSERT_TRUE(ut::PumpUntil([&] { return result.load() >= 0; }));
    sender.join();
    EXPECT_EQ(result.load(), static_cast<int>(DvHandOver::Delivered));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(reply, frame->replyWith) << "the receiver's text comes back with its answer";
    ASSERT_EQ(frame->texts.size(), 1u);
    EXPECT_EQ(frame->codes[0], 1004u);
    EXPECT_EQ(frame->texts[0], text) << "the block arrives byte for byte";
    EXPECT_FALSE(frame->IsIconic()) << "the running window is restored";

    // A sender that stops waiting says so; the receiver finishes regardless.
    frame->busyMs = 600;
    result = -1;
    std::thread impatient([&] {
        result =
            static_cast<int>(DvSendToRunningInstance("HandOverTest", data, 200, &answer, &reply));
    });
    ASSERT_TRUE(ut::PumpUntil([&] { return result.load() >= 0; }));
    impatient.join();
    EXPECT_EQ(result.load(), static_cast<int>(DvHandOver::Unanswered));
    // Both variables still hold 1 and the earlier text from the first send, so these checks show
    // that an unanswered send clears them.
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(reply.empty());
    ut::PumpUntil([&] { return frame->texts.size() == 2; });
    EXPECT_EQ(frame->texts.size(), 2u);

    // This send can run on the pumping thread because no instance holds the name and so no loop is
    // needed to answer it.
    EXPECT_EQ(DvSendToRunningInstance("NobodyListens", data, 100), DvHandOver::NoInstance);
    frame->DestroyWindow();
}

// A start that has claimed the name is waited for until it listens, and its
// server keeps the claim; DvRemoveInstanceSocket takes the socket away (as
// the program's signal handlers do) and a server that ends leaves nothing
// to remove.
TEST(Instance, AClaimedNameIsWaitedForUntilItsHolderListens) {
    DvWinApp app("Claim");
    auto* frame = new Receiver;
    ASSERT_TRUE(frame->CreateFrame("first"));
    // Claimed before the sender starts, so that the sender finds the name taken but no socket yet.
    // Without the claim it could report NoInstance at once.
    ASSERT_TRUE(DvTakeInstanceLock("ClaimTest"));
    EXPECT_TRUE(DvTakeInstanceLock("ClaimTest")) << "held already";
    const std::string text("/tmp/c.igs\0", 11);
    DvCopyData data;
    data.dwData = 1004;
    data.cbData = static_cast<std::uint32_t>(text.size());
    data.lpData = text.data();
    std::atomic<int> result{-1};
    std::thread sender(
        [&] { result = static_cast<int>(DvSendToRunningInstance("ClaimTest", data, 5000)); });
    // The condition is never true, so this pumps for the full 300 ms, well inside the sender's
    // 5000.
    ut::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(result.load(), -1) << "the sender waits for the holder";
    {
        // The inner block ends this server, and with it the claim, before the name is taken again
        // below. The frame must outlive it.
        DvInstanceServer server(frame);
        ASSERT_TRUE(server.Listen("ClaimTest")) << "the claim is the server's";
        ASSERT_TRUE(ut::PumpUntil([&] { return result.load() >= 0; }));
        sender.join();
        EXPECT_EQ(result.load(), static_cast<int>(DvHandOver::Delivered));
        const std::string path = DvInstanceSocketPath("ClaimTest");
        // Checked first, so that the missing file afterwards is the work of DvRemoveInstanceSocket
        // and not of a socket that was never there.
        EXPECT_TRUE(std::filesystem::exists(path));
        DvRemoveInstanceSocket();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    DvInstanceServer again(frame);
    ASSERT_TRUE(again.Listen("ClaimTest")) << "the name is free once its server ended";
    frame->DestroyWindow();
}

// Starts at the same moment each find no one listening; the lock lets only
// one of them take the name, and its socket stays.
TEST(Instance, OfStartsAtTheSameMomentExactlyOneListens) {
    DvWinApp app("SameMoment");
    constexpr int kStarts = 8;
    std::atomic<int> ready{0};
    std::atomic<int> listening{0};
    std::atomic<int> done{0};
    std::atomic<bool> checked{false};
    std::vector<std::unique_ptr<QThread>> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.emplace_back(QThread::create([&] {
            DvInstanceServer server(nullptr);
            ++ready;
            // A barrier: nobody goes on until all eight servers exist, which brings the Listen
            // calls as close together as possible.
            while (ready < kStarts)
                std::this_thread::yield();
            if (server.Listen("SameMomentTest"))
                ++listening;
            ++done;
            // Winner and losers stay alive until the check is over. If the winner ended early, its
            // name would be free, a slower start could take it too, and the count would no longer
            // prove anything.
            while (!checked)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }));
    for (auto& t : starts)
        t->start();
    while (done < kStarts)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(listening.load(), 1);
    const std::string path = DvInstanceSocketPath("SameMomentTest");
    // A plain connect is enough to test the socket: the system completes it for a listening socket
    // even before the server accepts, so no event loop has to run.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the address was zeroed, so the path stays
    // terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
        << "the serving instance lost its socket";
    close(fd);
    checked = true;
    for (auto& t : starts)
        t->wait();
    DvInstanceServer after(nullptr);
    EXPECT_TRUE(after.Listen("SameMomentTest")) << "an ended instance leaves the name free";
}

// A receiver whose handling runs a loop of its own (a message box): blocks
// that arrive meanwhile wait for it and are never handled inside it, a sender
// that gives up meanwhile leaves the receiver unharmed, and a receiver may
// answer when its work is done.
class BoxReceiver : public DvMDIFrameWnd {
public:
    // Depth counts the calls now running and deepest keeps the highest value. A second block
    // handled inside the first one's loop would raise it to 2; blocks handled one after another
    // leave it at 1.
    bool OnCopyData(const DvCopyData& data) override {
        texts.emplace_back(static_cast<const char*>(data.lpData), data.cbData);
        deepest = std::max(deepest, ++depth);
        if (texts.size() == 1) {
            // The box's own loop, until the test lets it go.
            QEventLoop loop;
            QTimer poll;
            // The flag is set by another thread and doesn't wake this loop, so a timer looks at it
            // every 5 ms.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (release)
                    loop.quit();
            });
            poll.start(5);
            loop.exec();
        }
        --depth;
        if (texts.back() == "later" && data.answerLater) {
            // Taking the function out and leaving null behind tells the server that the answer
            // comes later, so the true returned below isn't sent as the answer. The sender gets 7
            // and not 1.
            auto answer = std::move(*data.answerLater);
            *data.answerLater = nullptr;
            // The function is copied into the lambda because it is called 50 ms later, long after
            // this method and its data have gone.
            QTimer::singleShot(50, [answer] { answer(7, "done later"); });
        }
        return true;
    }
    std::vector<std::string> texts;
    // Atomic because a sender thread polls it to learn that the box is open; texts and deepest are
    // written only on the window's thread.
    std::atomic<int> depth{0};
    int deepest = 0;
    std::atomic<bool> release{false};
};

TEST(Instance, BlocksWaitTheirTurnOutsideTheSocketsHandlers) {
    DvWinApp app("HandOver");
    auto* frame = new BoxReceiver;
    ASSERT_TRUE(frame->CreateFrame("first"));
    DvInstanceServer server(frame);
    ASSERT_TRUE(server.Listen("TurnTest"));
    // The block only points into the given string, which must live until the send returns. The
    // texts array does; a temporary would not.
    auto block = [](const std::string& text) {
        DvCopyData data;
        data.dwData = 1004;
        data.cbData = static_cast<std::uint32_t>(text.size());
        data.lpData = text.data();
        return data;
    };
    const std::string texts[] = {"box", "gives up", "second", "later"};
    std::atomic<int> results[4];
    LRESULT answers[4] = {};
    std::string replies[4];
    for (auto& r : results)
        r = -1;
    // The first block's box shows; meanwhile one sender stops waiting at
    // once and two wait; then the box goes.
    std::vector<std::thread> senders;
    // Each sender writes only its own slot i. The result is stored after the call has filled in
    // answer and reply, so a result of 0 or more means that those are complete.
    auto send = [&](int i, int timeoutMs) {
        results[i] = static_cast<int>(DvSendToRunningInstance("TurnTest", block(texts[i]),
                                                              timeoutMs, &answers[i], &replies[i]));
    };
    senders.emplace_back(send, 0, 20000);
    senders.emplace_back([&] {
        // Waits until the first block is being handled, for at most 2000 times 5 ms, or 10
        // seconds, so that a failure can't hang the test.
        for (int i = 0; i < 2000 && frame->depth.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Runs directly on this thread with a limit of 1 ms, so it has given up before the next
        // block is sent.
        send(1, 1);
        std::thread second(send, 2, 20000);
        // The pause lets "second" arrive before "later"; without it the two threads could send in
        // either order and the order check would mean nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::thread later(send, 3, 20000);
        // Gives "later" time to arrive while the box is still open, so that both blocks really
        // have to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        frame->release = true;
        second.join();
        later.join();
    });
    // Pumps for longer than the senders' 20 seconds, so they report before this gives up. The
    // first block's inner loop and the delayed answer to "later" both run inside this call.
    ASSERT_TRUE(ut::PumpUntil([&] { return results[0] >= 0 && results[2] >= 0 && results[3] >= 0; },
                              30000));
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(frame->deepest, 1) << "no block is handled inside another";
    EXPECT_EQ(results[1].load(), static_cast<int>(DvHandOver::Unanswered));
    EXPECT_EQ(results[2].load(), static_cast<int>(DvHandOver::Delivered));
    EXPECT_EQ(answers[2], 1);
    // The block of the sender that gave up is handled or dropped, as it
    // came before or after the sender went.
    std::vector<std::string> seen = frame->texts;
    seen.erase(std::remove(seen.begin(), seen.end(), "gives up"), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"box", "second", "later"}))
        << "blocks are handled in the order they came";
    EXPECT_EQ(results[3].load(), static_cast<int>(DvHandOver::Delivered));
    EXPECT_EQ(answers[3], 7);
    EXPECT_EQ(replies[3], "done later");
    frame->DestroyWindow();
}

TEST(Instance, AnotherUsersProcessIsRefused) {
    // Only root may switch to another user id, which the child process does below.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    DvWinApp app("HandOver");
    auto* frame = new Receiver;
    ASSERT_TRUE(frame->CreateFrame("first"));
    DvInstanceServer server(frame);
    ASSERT_TRUE(server.Listen("PeerTest"));
    std::string path = DvInstanceSocketPath("PeerTest");
    std::string folder = path.substr(0, path.rfind('/'));
    // Let the other user reach the socket at all; only the peer check is left.
    chmod(folder.c_str(), 0711);
    chmod(path.c_str(), 0777);
    // The child leaves through _exit everywhere, so it never runs the exit handlers or destructors
    // that belong to the parent. Its exit code names the step: 3 for the user switch, 4 connect, 5
    // write, 6 an unexpected reply, 0 for a refusal.
    pid_t pid = fork();
    if (pid == 0) {
        if (setuid(65534) != 0)
            _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(4);
        const char block[] = {'D', 'V', 'C', 'D', 0x14, 0x04, 0, 0, 3, 0, 0, 0, 'b', 'a', 'd'};
        if (write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block))
            _exit(5);
        char reply[4];
        // The listener hangs up without an answer.
        _exit(read(fd, reply, sizeof reply) > 0 ? 6 : 0);
    }
    int status = -1;
    // WNOHANG returns at once while the child runs, so the loop keeps serving the socket. A
    // blocking wait would stop the listener that the child is waiting for.
    ASSERT_TRUE(ut::PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000));
    chmod(folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Another 50 ms of pumping gives a block that was wrongly accepted the time to reach the
    // window before the check.
    ut::PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(frame->texts.empty()) << "nothing of another user reaches the window";
    frame->DestroyWindow();
}

} // namespace
