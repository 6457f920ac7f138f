// The whole Windows edition played as a player would, from a process of its
// own: REDAR.EXE is started in a fresh program folder, and every step is
// done through the Win32 messages a mouse and a keyboard would cause
// (button clicks, typed text, list selections, answers to message boxes),
// every check is made on what the player sees (captions, box texts, list
// contents, message texts) and on the files on disk; what no player sees
// (the COM state of the editor's thread, where it finds libraries) is asked
// from inside the editor through the dropper's hook.
//
//   redar_drive REDAR.EXE WORKDIR DROPPER.DLL
//   redar_drive --open COMMAND GAMEDIR    (an installed editor, see OpenedByCommand)
//   redar_drive --setup-pages SETUP.EXE WORKDIR    (the installer's pages, see SetupPages)
//
// WORKDIR becomes the program folder (the copy of REDAR.EXE and its
// redar.ini); the synthetic catalogue and saved games go into its "dat"
// folder. Prints "ok <step>" for every step that passed and
// "FAIL: <step>: <what>" for every check that did not; exits with 0 only
// when every step passed. REDAR.EXE is ended in any case.
//
// Nothing here waits a fixed time: every wait polls what is shown every
// 100 ms until it appears or its time is up. Whatever may open a modal
// window in the program (a click, a list notification) is posted, never
// sent, so that the driver is never held inside the program's dialog loop.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dlgs.h>
#include <oleacc.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/savegame.h"
#include "generator/generator.h"
// The controls' names, before the keyboard table that goes by them.
#include "resource.h"
#include "keywalks.h"
#include "platform/dlgparse.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kPollMs = 100;     // between two looks
constexpr int kWaitMs = 10000;     // for any one thing to appear
// For the first window of the run: Wine starts the desktop process of the
// session with it, which took from 0.2 to over 10 s here.
constexpr int kFirstWindowMs = 60000;
constexpr int kTotalMs = 100000;   // for the whole run
constexpr UINT kSendMs = 5000;     // for the program to answer one question
constexpr size_t kMaxPath = 79;    // the longest path the editor keeps
constexpr LRESULT kLongestText = 4096; // of any text the program shows

const Clock::time_point gStart = Clock::now();

// ---- reporting -------------------------------------------------------------

std::string gStep;      // the step being played
bool gStepFailed = false;
int gFailed = 0;        // steps that failed

// A failure after which the run cannot go on.
struct Abort {};

void Report(const std::string& what)
{
    std::printf("FAIL: %s: %s\n", gStep.c_str(), what.c_str());
    std::fflush(stdout);
    if (!gStepFailed)
        ++gFailed;
    gStepFailed = true;
}

// A check whose failure leaves the program in a state the next checks can
// still look at.
void Check(bool ok, const std::string& what)
{
    if (!ok)
        Report(what);
}

[[noreturn]] void Fail(const std::string& what)
{
    Report(what);
    throw Abort{};
}

void Begin(const std::string& step)
{
    gStep = step;
    gStepFailed = false;
}

void End()
{
    if (!gStepFailed)
        std::printf("ok %s\n", gStep.c_str());
    std::fflush(stdout);
}

// ---- text ------------------------------------------------------------------

// The program's ANSI texts as the system widens them.
std::wstring W(const std::string& s)
{
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string U8(const std::wstring& w)
{
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// A text quoted for a failure message, line ends shown as \n.
std::string Q(const std::wstring& w)
{
    std::string out = "\"";
    for (char c : U8(w)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::string Q(const std::vector<std::wstring>& list)
{
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + Q(list[i]);
    return out + "]";
}

std::wstring Num(long v)
{
    return std::to_wstring(v);
}

// What should equal what, for a failure message.
template <class T> std::string Is(const std::string& what, const T& actual, const T& expected)
{
    return what + " is " + Q(actual) + ", expected " + Q(expected);
}
std::string Is(const std::string& what, long actual, long expected)
{
    return what + " is " + std::to_string(actual) + ", expected " + std::to_string(expected);
}

template <class T> void CheckEq(const std::string& what, const T& actual, const T& expected)
{
    Check(actual == expected, Is(what, actual, expected));
}
void CheckEq(const std::string& what, long actual, long expected)
{
    Check(actual == expected, Is(what, actual, expected));
}
void CheckEq(const std::string& what, bool actual, bool expected)
{
    Check(actual == expected, what + (actual ? " is set" : " is not set") + ", expected " + (expected ? "set" : "not set"));
}

// ---- waiting -----------------------------------------------------------------

// Handles what the system sends the driver's own thread (it owns a window
// in the second-start step) and returns after at most one poll interval.
void Pause()
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gStart).count();
    if (spent > kTotalMs)
        Fail("the whole run took longer than " + std::to_string(kTotalMs / 1000) + " s");
}

// Polls cond until it holds; false when the time is up.
bool WaitUntil(const std::function<bool()>& cond, int ms = kWaitMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (cond())
            return true;
        if (Clock::now() > until)
            return false;
        Pause();
    }
}

// ---- windows of another process ----------------------------------------------

// Asks a window of the program, with a time limit: a program that stops
// answering fails the step instead of holding the driver. False when the
// window is gone, or went away while it was asked.
bool TryAsk(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* out)
{
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, kSendMs, &result)) {
        *out = static_cast<LRESULT>(result);
        return true;
    }
    if (!IsWindow(w))
        return false;
    Fail("the program did not answer message " + std::to_string(msg) + " within " +
         std::to_string(kSendMs / 1000) + " s");
}

LRESULT Ask(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT result = 0;
    if (!TryAsk(w, msg, wp, lp, &result))
        Fail("a window of the program went away while it was asked (message " + std::to_string(msg) + ")");
    return result;
}

// A window's text through WM_GETTEXT (the wide form: it is asked of the
// control itself, also for one of another process); nullopt when the window
// is gone.
std::optional<std::wstring> TryText(HWND w)
{
    LRESULT n = 0;
    if (!TryAsk(w, WM_GETTEXTLENGTH, 0, 0, &n))
        return std::nullopt;
    if (n < 0 || n > kLongestText)
        Fail("a window of the program gave " + std::to_string(n) + " as the length of its text");
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    LRESULT got = 0;
    if (!TryAsk(w, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()), &got))
        return std::nullopt;
    s.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
    return s;
}

// The text of a window that must be there.
std::wstring Text(HWND w)
{
    const std::optional<std::wstring> s = TryText(w);
    if (!s)
        Fail("a window of the program went away while its text was read");
    return *s;
}

// The caption of any window, empty once it is gone: windows of the program
// may close while they are looked through.
std::wstring Caption(HWND w)
{
    return TryText(w).value_or(std::wstring());
}

std::string ClassOf(HWND w)
{
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

DWORD ProcessOf(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid;
}

// The visible top-level windows of a process, in z order.
std::vector<HWND> TopWindows(DWORD pid)
{
    struct Find {
        DWORD pid;
        std::vector<HWND> found;
    } find{pid, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            if (ProcessOf(w) == f->pid && IsWindowVisible(w))
                f->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// ---- the program -------------------------------------------------------------

class Program {
public:
    // Starts exe with dir as its working folder, and a file as Explorer
    // gives one (in quotes) when given; false when it cannot.
    bool Start(const std::string& exe, const std::string& dir, const std::wstring& file = std::wstring())
    {
        return Start(W(exe), W(dir), file);
    }
    // The same for names of any letters.
    bool Start(const std::wstring& exe, const std::wstring& dir, const std::wstring& file = std::wstring())
    {
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        std::wstring cmd = L"\"" + exe + L"\"";
        if (!file.empty())
            cmd += L" \"" + file + L"\"";
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_))
            return false;
        CloseHandle(pi_.hThread);
        pi_.hThread = nullptr;
        return true;
    }
    // Starts a whole command line, as the shell runs a registered command.
    bool StartLine(std::wstring line, const std::string& dir)
    {
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, W(dir).c_str(), &si, &pi_))
            return false;
        CloseHandle(pi_.hThread);
        pi_.hThread = nullptr;
        return true;
    }
    DWORD Pid() const { return pi_.dwProcessId; }
    bool Running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits for the end; the exit code, or -1 when it does not end in time.
    long WaitEnd(int ms)
    {
        if (!WaitUntil([&] { return !Running(); }, ms))
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return static_cast<long>(code);
    }
    void Kill()
    {
        if (Running()) {
            TerminateProcess(pi_.hProcess, 99);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
    }
    ~Program()
    {
        Kill();
        if (pi_.hProcess)
            CloseHandle(pi_.hProcess);
    }

    // What the program shows, for failure messages: the captions of its windows.
    std::string Shown() const
    {
        std::vector<std::wstring> captions;
        for (HWND w : TopWindows(Pid()))
            captions.push_back(Caption(w));
        return "the program shows " + (captions.empty() ? std::string("no window") : Q(captions));
    }

    // Its visible dialog (or message box) with this caption, or null.
    HWND Find(const std::wstring& caption) const
    {
        for (HWND w : TopWindows(Pid()))
            if (ClassOf(w) == "#32770" && Caption(w) == caption)
                return w;
        return nullptr;
    }

    HWND Wait(const std::wstring& caption, int ms = kWaitMs) const
    {
        HWND found = nullptr;
        if (!WaitUntil([&] { return (found = Find(caption)) != nullptr; }, ms))
            Fail("no window " + Q(caption) + " came up; " + Shown());
        return found;
    }

    void WaitGone(HWND w, const std::string& what) const
    {
        if (!WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }))
            Fail(what + " did not close; " + Shown());
    }

private:
    PROCESS_INFORMATION pi_ = {};
};

// ---- a dialog of the program, by control id --------------------------------------

class Dialog {
public:
    explicit Dialog(HWND w) : w_(w) {}
    HWND hwnd() const { return w_; }
    std::wstring caption() const { return Text(w_); }

    HWND item(int id) const
    {
        HWND c = GetDlgItem(w_, id);
        if (!c)
            Fail("the dialog " + Q(caption()) + " has no control " + std::to_string(id));
        return c;
    }
    std::wstring text(int id) const { return Text(item(id)); }
    // Types text into an edit box, replacing what it held.
    void type(int id, const std::wstring& text) const
    {
        Ask(item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Clicks a push button, check box or radio button.
    void click(int id) const
    {
        if (!PostMessageW(item(id), BM_CLICK, 0, 0))
            Fail("cannot click control " + std::to_string(id) + " of " + Q(caption()));
    }
    bool checked(int id) const { return Ask(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool enabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }

    // The id of the control with the keyboard focus, 0 when none of this dialog has it.
    int focusId() const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(w_, nullptr), &info) || !info.hwndFocus)
            return 0;
        HWND f = info.hwndFocus;
        // The focus may be on a child of a control (an edit inside a combo box).
        while (f && GetParent(f) && GetParent(f) != w_)
            f = GetParent(f);
        return f && GetParent(f) == w_ ? GetDlgCtrlID(f) : 0;
    }

    // A key pressed on the control with the focus, as the keyboard gives it
    // to the dialog's message loop.
    void key(UINT vk) const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(w_, nullptr), &info) || !info.hwndFocus)
            Fail("no control of " + Q(caption()) + " has the focus for a key");
        PostMessageW(info.hwndFocus, WM_KEYDOWN, vk, 1);
        PostMessageW(info.hwndFocus, WM_KEYUP, vk, 1 | (1u << 30) | (1u << 31));
    }
    // Puts the focus on a control, as a click into it would.
    void focus(int id) const { Ask(w_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE); }

    // ---- list boxes ----
    int count(int id) const { return static_cast<int>(Ask(item(id), LB_GETCOUNT, 0, 0)); }
    int current(int id) const { return static_cast<int>(Ask(item(id), LB_GETCURSEL, 0, 0)); }
    std::wstring row(int id, int index) const
    {
        HWND list = item(id);
        const LRESULT n = Ask(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (n < 0)
            return L"<no row " + Num(index) + L">";
        if (n > kLongestText)
            Fail("list " + std::to_string(id) + " gave " + std::to_string(n) + " as the length of row " +
                 std::to_string(index));
        std::wstring s(static_cast<size_t>(n) + 1, L'\0');
        const LRESULT got = Ask(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
        return s;
    }
    std::vector<std::wstring> rows(int id) const
    {
        std::vector<std::wstring> all;
        const int n = count(id);
        for (int i = 0; i < n; ++i)
            all.push_back(row(id, i));
        return all;
    }
    // A click on a row: the list selects it and tells the dialog.
    void select(int id, int index) const
    {
        Ask(item(id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        notify(id, LBN_SELCHANGE);
    }
    // A double click on a row: selected by the first click, then the double click.
    void doubleClick(int id, int index) const
    {
        select(id, index);
        notify(id, LBN_DBLCLK);
    }
    // A control's notification to the dialog, packed as Win32 packs WM_COMMAND.
    void notify(int id, WORD code) const
    {
        if (!PostMessageW(w_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id))))
            Fail("cannot send the notification of control " + std::to_string(id) + " to " + Q(caption()));
    }

    // The texts of a run of controls.
    std::vector<std::wstring> texts(int first, int last) const
    {
        std::vector<std::wstring> all;
        for (int id = first; id <= last; ++id)
            all.push_back(text(id));
        return all;
    }

private:
    HWND w_;
};

// ---- message boxes -----------------------------------------------------------

struct Message {
    HWND box = nullptr;
    std::wstring text;
    std::vector<std::wstring> buttons; // without '&', in creation order
    int defaultId = 0; // the button drawn as the default, 0 when none
    bool icon = false;
};

Message ReadMessage(HWND box)
{
    Message m;
    m.box = box;
    for (HWND c : Children(box)) {
        if (!IsWindowVisible(c))
            continue;
        const std::string cls = ClassOf(c);
        const LONG style = GetWindowLongW(c, GWL_STYLE);
        if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON)
            m.icon = true;
        else if (cls == "Static" && m.text.empty())
            m.text = Text(c);
        else if (cls == "Button") {
            std::wstring t = Text(c);
            t.erase(std::remove(t.begin(), t.end(), L'&'), t.end());
            m.buttons.push_back(t);
            // The default button is the one drawn as such; Enter presses it.
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                m.defaultId = GetDlgCtrlID(c);
        }
    }
    return m;
}

// Waits for a message box with this caption and checks its text and buttons.
Message ExpectMessage(const Program& prog, const std::wstring& caption, const std::wstring& text,
                      const std::vector<std::wstring>& buttons = {L"OK"})
{
    const Message m = ReadMessage(prog.Wait(caption));
    CheckEq("the text of the message " + Q(caption), m.text, text);
    CheckEq("the buttons of the message " + Q(caption), m.buttons, buttons);
    Check(m.icon, "the message " + Q(caption) + " shows no icon");
    return m;
}

// Answers a message box with the button of that id (IDOK, IDYES, IDNO).
void Answer(const Program& prog, const Message& m, int id)
{
    PostMessageW(m.box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(m.box, id)));
    prog.WaitGone(m.box, "the message box");
}

// ---- the File Open chooser -----------------------------------------------------

// Types path into the chooser's file name box (the only visible edit box
// in it) and presses Open.
void TypeAndOpen(HWND chooser, const std::wstring& typed)
{
    HWND name = nullptr;
    for (HWND w : Children(chooser))
        if (ClassOf(w) == "Edit" && IsWindowVisible(w))
            name = w;
    if (!name)
        Fail("the File Open chooser has no file name box");
    Ask(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
}

// Answers the system's File Open chooser, opened over the dialog owner:
// checks its file type and the folder it opened in, types the full path into
// its file name box and presses Open.
void Choose(const Program& prog, HWND owner, const std::string& path, const std::wstring& filter,
            const std::wstring& folder)
{
    const HWND chooser = prog.Wait(L"Open");
    Dialog c(chooser);
    CheckEq("the chooser's file type", c.text(cmb1), filter);
    if (!folder.empty())
        CheckEq("the folder the chooser opened in", c.text(cmb2), folder);
    // A modal chooser: the dialog it was opened from takes no clicks meanwhile.
    Check(!IsWindowEnabled(owner), "the dialog " + Q(Text(owner)) +
                                       " stays enabled while the File Open chooser is up (the chooser is not "
                                       "modal to it: its owner is " +
                                       (GetWindow(chooser, GW_OWNER) ? "another window" : "none") + ")");
    // Owned by that dialog, as the dialog that asked for it, not by the
    // program's active window of the moment.
    Check(GetWindow(chooser, GW_OWNER) == owner,
          "the File Open chooser is not owned by the dialog " + Q(Text(owner)) + " that opened it (its owner is " +
              (GetWindow(chooser, GW_OWNER) ? Q(Text(GetWindow(chooser, GW_OWNER))) : std::string("none")) + ")");
    TypeAndOpen(chooser, W(path));
    prog.WaitGone(chooser, "the File Open chooser");
}

// ---- files -------------------------------------------------------------------

// A path as the program sees it: Wine shows the Unix root as drive Z:.
std::string WindowsPath(std::string p)
{
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    std::replace(p.begin(), p.end(), '/', '\\');
    while (p.size() > 3 && p.back() == '\\')
        p.pop_back();
    return p;
}

// Makes a folder and the folders above it that are missing.
bool MakeFolder(const std::string& path)
{
    for (size_t at = path.find('\\', 3); ; at = path.find('\\', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (at == std::string::npos)
            return true;
    }
}

std::string Differences(const gen::Bytes& actual, const gen::Bytes& expected)
{
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " bytes, expected " + std::to_string(expected.size());
    std::string out;
    int shown = 0;
    size_t count = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i])
            continue;
        ++count;
        if (shown++ < 8)
            out += " [" + std::to_string(i) + "] " + std::to_string(actual[i]) + " (expected " +
                   std::to_string(expected[i]) + ")";
    }
    return count ? std::to_string(count) + " bytes differ:" + out : std::string();
}

// Checks that the file holds expected, waiting for a write in progress.
void CheckFile(const std::string& what, const std::string& path, const gen::Bytes& expected)
{
    if (WaitUntil([&] { return gen::ReadFile(path) == expected; }))
        return;
    Report(what + " " + path + ": " + Differences(gen::ReadFile(path), expected));
}

// ---- the world: catalogue, saved games, and what the boxes show for them --------

const std::vector<gen::EqpRecord>& Catalogue()
{
    static const std::vector<gen::EqpRecord> recs = gen::MakeEqpRecords(gen::EqpOptions{});
    return recs;
}

std::wstring EqpName(int entry)
{
    return W(Catalogue()[static_cast<size_t>(entry)].name);
}

std::vector<int> EntriesOfClass(int cls)
{
    std::vector<int> entries;
    for (int e = 0; e < static_cast<int>(Catalogue().size()); ++e)
        if (cls < 0 || Catalogue()[static_cast<size_t>(e)].classCode == cls)
            entries.push_back(e);
    return entries;
}

std::vector<std::wstring> NamesOfClass(int cls)
{
    std::vector<std::wstring> names;
    for (int e : EntriesOfClass(cls))
        names.push_back(EqpName(e));
    return names;
}

// What View Statistics shows in boxes IDC_STAT_DATE to IDC_STAT_TT for an entry.
std::vector<std::wstring> StatBoxes(int entry)
{
    const uint8_t* s = Catalogue()[static_cast<size_t>(entry)].stats;
    std::vector<std::wstring> boxes = {Num(s[46]) + L"/" + Num(s[47])};
    for (int k : {41, 36, 33, 37, 38, 31, 32, 21, 22, 23, 24, 25, 26, 27})
        boxes.push_back(Num(s[k]));
    static const wchar_t* const kTargets[4] = {L"Soft", L"Hard", L"Air", L"Naval"};
    boxes.push_back(s[28] <= 3 ? std::wstring(kTargets[s[28]]) : Num(s[28]));
    return boxes;
}

// The units of one side in list order (slot order).
std::vector<gen::Unit> Side(const gen::GameOptions& g, bool axis)
{
    std::vector<gen::Unit> units;
    for (const gen::Unit& u : g.units)
        if (u.axis == axis)
            units.push_back(u);
    std::sort(units.begin(), units.end(), [](const gen::Unit& a, const gen::Unit& b) { return a.slot < b.slot; });
    return units;
}

std::vector<std::wstring> Names(const std::vector<gen::Unit>& units)
{
    std::vector<std::wstring> names;
    for (const gen::Unit& u : units)
        names.push_back(W(u.name));
    return names;
}

// Boxes IDC_EXPERIENCE to IDC_YCOORD: experience, strength, fuel, ammo, ent,
// move, x, y.
std::vector<std::wstring> UnitBoxes(const gen::Unit& u)
{
    return {Num(u.exp), Num(u.strength), Num(u.fuel), Num(u.ammo),
            Num(u.entrench), Num(u.moves), Num(u.x), Num(u.y)};
}

std::wstring TransportName(uint16_t t)
{
    return t == 0 || t > Catalogue().size() ? std::wstring() : EqpName(t - 1);
}

uint32_t RecordOf(uint32_t size, const gen::Unit& u)
{
    return u.axis ? gen::AxisRecord(size, u.slot) : gen::AlliesRecord(size, u.slot);
}

// The bytes a saved game should hold after edits.
struct Expected {
    gen::Bytes bytes;
    void byte(uint32_t at, unsigned v) { bytes.at(at) = static_cast<uint8_t>(v); }
    void word(uint32_t at, unsigned v)
    {
        byte(at, v & 0xFF);
        byte(at + 1, (v >> 8) & 0xFF);
    }
    void exp(uint32_t rec, unsigned v)
    {
        byte(rec + U_EXPLOW, v % 100);
        byte(rec + U_EXPHIGH, v / 100);
    }
};

// The main dialog shows unit u of the shown side, selected in row rowIndex.
void CheckUnitShown(const Dialog& main, const std::vector<gen::Unit>& side, int rowIndex, const std::string& what)
{
    const gen::Unit& u = side.at(static_cast<size_t>(rowIndex));
    CheckEq(what + ": the selected unit", static_cast<long>(main.current(IDC_UNITS)), static_cast<long>(rowIndex));
    CheckEq(what + ": boxes IDC_EXPERIENCE to IDC_YCOORD of " + Q(W(u.name)), main.texts(IDC_EXPERIENCE, IDC_YCOORD),
            UnitBoxes(u));
    CheckEq(what + ": the Transport box", main.text(IDC_TRANSPORT), TransportName(u.transport));
}

// ---- the run ---------------------------------------------------------------------

struct World {
    std::string exe;      // the program in the program folder
    std::string dir;      // the program folder
    std::string dat;      // the folder of the game files
    std::string eqp;      // the catalogue
    std::string game;     // the typical saved game
    std::string edge;     // a game with an Axis unit off the map
    std::string ini;      // the settings file the program writes
    gen::GameOptions typical;
    gen::GameOptions offMap;
};

// The files of kept edits in the program folder's "recovery" folder: their names.
std::vector<std::string> KeptFiles(const World& w, const char* pattern = "*.kept")
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((w.dir + "\\recovery\\" + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(w.dir + "\\recovery\\" + found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

// Starts the editor of w, with the game on its command line when one is
// given, and waits for its first window of that caption.
HWND StartEditor(Program& prog, const World& w, const std::wstring& caption, const std::wstring& game = std::wstring())
{
    if (!prog.Start(w.exe, w.dir, game))
        Fail("cannot start " + w.exe);
    return prog.Wait(caption, kFirstWindowMs);
}

constexpr int kOffMapRow = 2;       // the Axis unit off the map in the edge game
constexpr int kOffMapX = 40;        // scenario 1 is 18 by 16
constexpr uint8_t kEngland = 23;    // the country of the Allies unit edited

World Prepare(const std::string& redar, const std::string& workdir)
{
    Begin("prepare");
    World w;
    w.dir = WindowsPath(workdir);
    w.dat = w.dir + "\\dat";
    w.exe = w.dir + "\\REDAR.EXE";
    w.eqp = w.dat + "\\ZEVOZIDI.EQP";
    w.game = w.dat + "\\game.sv1";
    w.edge = w.dat + "\\edge.sv1";
    w.ini = w.dir + "\\redar.ini";
    for (const std::string* p : {&w.exe, &w.eqp, &w.game, &w.edge, &w.ini})
        if (p->size() > kMaxPath)
            Fail(*p + " is longer than the " + std::to_string(kMaxPath) +
                 " characters the editor keeps: use a build folder with a shorter path");
    // A start finding an editor already running ends at once, taken for a
    // second start.
    if (HWND running = FindWindowA("Tvk Edit", nullptr))
        Fail("an editor is already running under this wineserver (its main window is " +
             std::to_string(reinterpret_cast<uintptr_t>(running)) + ", process " + std::to_string(ProcessOf(running)) +
             "): end it first");
    if (!MakeFolder(w.dat))
        Fail("cannot make the folder " + w.dat);
    // The only file of an earlier run that would change this one: without
    // it the program starts as newly installed.
    DeleteFileA(w.ini.c_str());
    if (GetFileAttributesA(w.ini.c_str()) != INVALID_FILE_ATTRIBUTES)
        Fail("cannot remove " + w.ini + " of an earlier run");
    // Nor edits an earlier run kept.
    for (const char* pattern : {"*.kept", "*.bad", "last"})
        for (const std::string& f : KeptFiles(w, pattern))
            DeleteFileA(f.c_str());
    if (!CopyFileA(WindowsPath(redar).c_str(), w.exe.c_str(), FALSE))
        Fail("cannot copy " + WindowsPath(redar) + " to " + w.exe);

    w.typical = gen::TypicalGame(3);
    w.offMap = gen::TypicalGame(4);
    w.offMap.title = "Operation Edge";
    for (gen::Unit& u : w.offMap.units) {
        if (!u.axis)
            u.country = kEngland;
    }
    // The third Axis unit in list order stands off the map.
    const int offSlot = Side(w.offMap, true).at(kOffMapRow).slot;
    for (gen::Unit& u : w.offMap.units)
        if (u.axis && u.slot == offSlot)
            u.x = kOffMapX;
    RemoveDirectoryA((w.edge + ".bak").c_str());
    DeleteFileA((w.game + ".bak").c_str());
    if (!CreateDirectoryA((w.edge + ".bak").c_str(), nullptr))
        Fail("cannot make the folder " + w.edge + ".bak");
    if (!gen::WriteFile(w.eqp, gen::MakeEquipment(gen::EqpOptions{})) ||
        !gen::WriteFile(w.game, gen::MakeGame(w.typical)) || !gen::WriteFile(w.edge, gen::MakeGame(w.offMap)))
        Fail("cannot write the game files into " + w.dat);
    End();
    return w;
}

std::wstring LastPart(const std::string& path)
{
    return W(path.substr(path.find_last_of('\\') + 1));
}

const std::wstring kNewCaption = L"New Installation or missing \"ini\" file";
const std::wstring kEqpFilter = L"Rizirev (*.eqp)";
const std::wstring kGameFilter = L"Saved Games (*.sv*)";

// ---- keyboard and screen readers ------------------------------------------------

// Template text (UTF-8) as a wide string.
std::wstring FromUtf8(const std::string& s)
{
    std::wstring w(s.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), static_cast<int>(w.size()));
    w.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return w;
}

// The template of a dialog, read from the sources by the program's parser.
DlgTemplate SourceTemplate(const std::string& name)
{
    const std::string path = WindowsPath(REDAR_RESOURCES) + "\\" + name + ".dlg";
    const gen::Bytes bytes = gen::ReadFile(path);
    DlgTemplate t;
    std::string error;
    if (bytes.empty() || !ParseTemplate(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name, &t, &error))
        Fail("cannot read the template " + path + ": " + error);
    return t;
}

// The name a template gives a control of its dialog, for messages; the
// number for a value it names no control by (0: no control).
std::string NameIn(const DlgTemplate& t, int id)
{
    for (const DlgControl& c : t.controls)
        if (c.id == id && c.id != IDC_STATIC)
            return c.name;
    return std::to_string(id);
}

// Plays a walk of the keyboard table (tests/keywalks.h, the same as the Qt
// edition's): the focus at the opening (unless opened is false), the ring
// by Tab, then Tab on to the radio group and the arrows in it; follows
// checks what the class reached shows. (Shift+Tab is left out: a posted key
// carries no Shift.)
void PlayWalk(const Dialog& d, const keywalk::Walk& walk, bool opened = true,
              const std::function<bool(int)>& follows = {})
{
    const std::string name = walk.templ;
    const DlgTemplate t = SourceTemplate(name);
    if (walk.first && opened) {
        if (!WaitUntil([&] { return d.focusId() == walk.first; }))
            Report(Is("the focus when " + name + " opens", static_cast<long>(d.focusId()), static_cast<long>(walk.first)));
    }
    d.focus(walk.ring.front());
    std::vector<int> forward{d.focusId()}, want(walk.ring.begin(), walk.ring.end());
    want.push_back(walk.ring.front());
    for (size_t i = 0; i < walk.ring.size(); ++i) {
        d.key(VK_TAB);
        WaitUntil([&] { return d.focusId() == want[i + 1]; }, 2000);
        forward.push_back(d.focusId());
    }
    auto text = [&](const std::vector<int>& ids) {
        std::string s;
        for (int id : ids)
            s += (s.empty() ? "" : ",") + NameIn(t, id);
        return s;
    };
    if (forward != want)
        Fail(name + ": Tab went " + text(forward) + ", expected " + text(want));
    if (walk.arrows.empty())
        return;
    for (size_t i = 0; i < walk.ring.size() && d.focusId() != walk.arrows.front().from; ++i) {
        d.key(VK_TAB);
        WaitUntil([&] { return d.focusId() == walk.ring[(i + 1) % walk.ring.size()]; }, 2000);
    }
    for (const keywalk::Arrow& a : walk.arrows) {
        CheckEq(name + ": the focus before an arrow", static_cast<long>(d.focusId()), static_cast<long>(a.from));
        d.key(a.down ? VK_DOWN : VK_UP);
        if (!WaitUntil([&] { return d.focusId() == a.to && d.checked(a.to) && (!follows || follows(a.to)); }))
            Fail(name + ": " + (a.down ? "Down" : "Up") + " from " + NameIn(t, a.from) + " gave the focus to " +
                 NameIn(t, d.focusId()) + (d.checked(a.to) ? "" : ", " + NameIn(t, a.to) + " not checked") +
                 (follows && !follows(a.to) ? ", the list not of that class" : ""));
    }
}

// How many catalogue entries a class filter shows (all: every entry).
int EntriesOf(int cls, int all)
{
    int n = 0;
    for (const gen::EqpRecord& r : Catalogue())
        n += cls == all || r.classCode == cls;
    return n;
}

// What Active Accessibility calls a control, empty when it gives no name.
std::wstring AccessibleName(HWND control)
{
    IAccessible* acc = nullptr;
    std::wstring name;
    if (SUCCEEDED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&acc))) && acc) {
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR got = nullptr;
        if (acc->get_accName(self, &got) == S_OK && got) {
            name = got;
            SysFreeString(got);
        }
        acc->Release();
    }
    return name;
}

// Every edit box and list of the dialog carries the name the Linux edition
// gives it: where Active Accessibility answers, by its answer; otherwise by
// the rule it goes by, the static text just before the control in the
// window order. A control whose label is no static text (a check box) or
// that has none is named by annotation, which only Active Accessibility can
// show.
void CheckScreenReaderNames(const Dialog& d, const std::string& templ)
{
    const DlgTemplate t = SourceTemplate(templ);
    std::vector<std::string> annotated;
    for (const DlgControl& c : t.controls) {
        if (c.kind != DlgControl::Edit && c.kind != DlgControl::ListBox)
            continue;
        const HWND control = d.item(c.id);
        const std::wstring want = FromUtf8(SpokenName(t, c));
        const std::wstring asked = AccessibleName(control);
        static bool told = false;
        if (!told) {
            std::printf("note: screen-reader names %s\n", asked.empty() ? "by the window-order rule (Active "
                        "Accessibility here gives no names)" : "asked of Active Accessibility");
            told = true;
        }
        if (!asked.empty()) {
            CheckEq(templ + ": the name of control " + c.name, asked, want);
            continue;
        }
        const bool byOrder = c.label >= 0 && t.controls[static_cast<size_t>(c.label)].kind == DlgControl::Text;
        if (!byOrder) {
            annotated.push_back(c.name);
            continue;
        }
        const HWND before = GetWindow(control, GW_HWNDPREV);
        const std::wstring label = FromUtf8(t.controls[static_cast<size_t>(c.label)].text);
        if (!before || ClassOf(before) != "Static" || Text(before) != label)
            Report(templ + ": control " + c.name + " has not its label " + Q(label) + " just before it (" +
                   (before ? ClassOf(before) + " " + Q(Text(before)) : std::string("nothing")) + ")");
    }
    if (!annotated.empty()) {
        std::string ids;
        for (const std::string& id : annotated)
            ids += (ids.empty() ? "" : ", ") + id;
        std::printf("note: %s: control(s) %s named by annotation, which only Active Accessibility shows\n",
                    templ.c_str(), ids.c_str());
    }
}

// 1. No redar.ini: the New Installation dialog; Browse to the catalogue, Ok.
HWND FirstStart(Program& prog, const World& w)
{
    Begin("first start");
    Dialog setup(StartEditor(prog, w, kNewCaption));
    PlayWalk(setup, keywalk::kNew);
    CheckScreenReaderNames(setup, "New");
    CheckEq("the path box before Browse", setup.text(IDC_NEW_PATH), std::wstring());
    // Ok before any Browse is ignored: the dialog is still there for the
    // Browse that follows.
    setup.click(IDOK);
    setup.click(IDC_NEW_BROWSE);
    Choose(prog, setup.hwnd(), w.eqp, kEqpFilter, std::wstring());
    Check(IsWindowVisible(setup.hwnd()) != FALSE, "Ok before any Browse closed the dialog");
    if (!WaitUntil([&] { return setup.text(IDC_NEW_PATH) == W(w.eqp); }))
        Report(Is("the path box after Browse", setup.text(IDC_NEW_PATH), W(w.eqp)));
    setup.click(IDOK);
    const HWND main = prog.Wait(L"Axis");
    prog.WaitGone(setup.hwnd(), "the New Installation dialog");
    const Dialog opened(main);
    if (!WaitUntil([&] { return opened.focusId() == keywalk::kMain.first; }))
        Report(Is("the focus when the main dialog opens", static_cast<long>(opened.focusId()),
                  static_cast<long>(keywalk::kMain.first)));
    End();
    return main;
}

// 2. Load the typical game through the chooser; the Axis units are listed.
void LoadGame(const Program& prog, const Dialog& main, const World& w)
{
    Begin("load");
    const Dialog& d = main;
    CheckEq("the list before Load", static_cast<long>(d.count(IDC_UNITS)), 0L);
    CheckEq("the side button", d.text(IDC_SIDE), std::wstring(L"Allies >>"));
    d.click(IDC_LOAD);
    // The first Load opens where the catalogue was found.
    Choose(prog, main.hwnd(), w.game, kGameFilter, LastPart(w.dat));
    const std::wstring caption = W(w.typical.title) + L" - Axis";
    if (!WaitUntil([&] { return d.caption() == caption; }))
        Fail(Is("the caption after Load", d.caption(), caption) + "; " + prog.Shown());
    const auto axis = Side(w.typical, true);
    CheckEq("the unit list", d.rows(IDC_UNITS), Names(axis));
    CheckUnitShown(d, axis, 0, "after Load");
    CheckEq("the Prestige box", d.text(IDC_PRESTIGE), Num(w.typical.axisPrestige));
    End();
}

// 3. A value out of range is refused when another unit is selected; then a
// good one is taken.
void RefusedValue(const Program& prog, const Dialog& main, const World& w)
{
    Begin("refused value");
    const auto axis = Side(w.typical, true);
    main.type(IDC_EXPERIENCE, L"600");
    main.select(IDC_UNITS, 1);
    Answer(prog, ExpectMessage(prog, L"Error", L"Illegal Value!"), IDOK);
    // Back on the box that was refused, the unit left selected, the text kept.
    if (!WaitUntil([&] { return main.focusId() == IDC_EXPERIENCE; }))
        Report(Is("the focus after the message", static_cast<long>(main.focusId()), static_cast<long>(IDC_EXPERIENCE)));
    CheckEq("the selected unit after the message", static_cast<long>(main.current(IDC_UNITS)), 0L);
    CheckEq("the Experience box after the message", main.text(IDC_EXPERIENCE), std::wstring(L"600"));

    main.type(IDC_EXPERIENCE, L"200");
    main.type(IDC_PRESTIGE, L"2500");
    main.select(IDC_UNITS, 1);
    if (!WaitUntil([&] { return main.texts(IDC_EXPERIENCE, IDC_YCOORD) == UnitBoxes(axis[1]); }))
        Report(Is("boxes IDC_EXPERIENCE to IDC_YCOORD after selecting " + Q(W(axis[1].name)),
                  main.texts(IDC_EXPERIENCE, IDC_YCOORD), UnitBoxes(axis[1])));
    CheckUnitShown(main, axis, 1, "after the good value");
    Check(!prog.Find(L"Error"), "a message came up for a value in range");
    CheckEq("the Prestige box", main.text(IDC_PRESTIGE), std::wstring(L"2500"));
    End();
}

// 4. Save: the file is the original but for the two experience bytes and
// the prestige word.
void SaveGame(const Program& prog, const Dialog& main, const World& w)
{
    Begin("save");
    const uint32_t size = w.typical.size;
    Expected want{gen::MakeGame(w.typical)};
    const std::string before = Differences(gen::ReadFile(w.game), want.bytes);
    Check(before.empty(), "the file before Save: " + before);
    want.exp(RecordOf(size, Side(w.typical, true)[0]), 200);
    want.word(size - 3751, 2500);
    main.click(IDC_SAVE);
    CheckFile("after Save", w.game, want.bytes);
    // Once the program answers again the command is over: no message came.
    main.caption();
    Check(!prog.Find(L"Error") && !prog.Find(L"Note"), "Save showed a message; " + prog.Shown());
    CheckEq("the caption after Save", main.caption(), W(w.typical.title) + L" - Axis");
    // The game as it was before this first Save is kept beside it.
    CheckFile("the copy from before the first Save", w.game + ".bak", gen::MakeGame(w.typical));
    End();
}

// 4a. A game whose path is longer than the 79 characters the editor keeps:
// the chooser says so and opens again in that folder; cancelled, the game
// loaded before stays.
void LongPathRefused(const Program& prog, const Dialog& main, const World& w)
{
    Begin("long path refused");
    const std::string file = "long.sv1";
    const size_t room = kMaxPath + 1 - (w.dat.size() + 1 + file.size() + 1);
    const std::string folder = w.dat + "\\" + std::string(room + 5, 'p');
    const std::string path = folder + "\\" + file;
    Check(path.size() > kMaxPath, "the long path is only " + std::to_string(path.size()) + " characters");
    if (!MakeFolder(folder) || !gen::WriteFile(path, gen::MakeGame(w.offMap)))
        Fail("cannot write " + path);
    const std::wstring caption = W(w.typical.title) + L" - Axis";
    const auto rows = main.rows(IDC_UNITS);

    main.click(IDC_LOAD);
    TypeAndOpen(prog.Wait(L"Open"), W(path));
    const Message m = ExpectMessage(prog, L"Error",
                                    L"The path of this file is too long: at most 79 characters can be used.\n"
                                    L"Move the file to a folder with a shorter path.");
    Answer(prog, m, IDOK);
    // The chooser again, in the folder of the refused file.
    const HWND again = prog.Wait(L"Open");
    CheckEq("the folder the chooser opened in again", Dialog(again).text(cmb2), LastPart(folder));
    PostMessageW(again, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(again, IDCANCEL)));
    prog.WaitGone(again, "the File Open chooser");
    CheckEq("the caption after the refusal", main.caption(), caption);
    CheckEq("the unit list after the refusal", main.rows(IDC_UNITS), rows);
    End();
}

// 4b. Save pressed from the keyboard with a value out of range: the focus
// goes back to the box, as the dialog manager moves it, so the default
// button's look leaves Save (no button of the main dialog is its default:
// Enter in a box is Exit) and the box's text is selected for retyping.
bool LooksDefault(HWND button)
{
    return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The selection of an edit box as "start,end".
std::wstring Selection(HWND edit)
{
    const LRESULT selection = Ask(edit, EM_GETSEL, 0, 0);
    return Num(LOWORD(selection)) + L"," + Num(HIWORD(selection));
}

void RefusedSave(const Program& prog, const Dialog& main)
{
    Begin("refused save");
    const HWND save = main.item(IDC_SAVE);
    auto looksDefault = [&] { return LooksDefault(save); };
    const std::wstring kept = main.text(IDC_EXPERIENCE);
    main.type(IDC_EXPERIENCE, L"600");
    main.focus(IDC_SAVE);
    if (!WaitUntil([&] { return main.focusId() == IDC_SAVE && looksDefault(); }))
        Report("Save, focused, does not look like the default button");
    main.key(VK_SPACE);
    Answer(prog, ExpectMessage(prog, L"Error", L"Illegal Value!"), IDOK);
    if (!WaitUntil([&] { return main.focusId() == IDC_EXPERIENCE; }))
        Report(Is("the focus after the message", static_cast<long>(main.focusId()), static_cast<long>(IDC_EXPERIENCE)));
    Check(!looksDefault(), "Save still has the style BS_DEFPUSHBUTTON after the refused value");
    Check(!(Ask(save, BM_GETSTATE, 0, 0) & BST_FOCUS), "Save still shows the focus");
    const LRESULT def = Ask(main.hwnd(), DM_GETDEFID, 0, 0);
    Check(!(HIWORD(def) == DC_HASDEFID && LOWORD(def) == IDC_SAVE),
          "the dialog's default id is Save (DM_GETDEFID " + std::to_string(def) + ")");
    CheckEq("the selection in the Experience box", Selection(main.item(IDC_EXPERIENCE)), std::wstring(L"0,3"));
    main.type(IDC_EXPERIENCE, kept);
    End();
}

// 5. Load the game with a unit off the map: the side switch is refused and
// shows that unit; mended, the switch goes through.
void RefusedSwitch(const Program& prog, const Dialog& main, const World& w)
{
    Begin("side switch refused");
    const auto axis = Side(w.offMap, true);
    const auto allies = Side(w.offMap, false);
    const std::wstring axisCaption = W(w.offMap.title) + L" - Axis";
    main.click(IDC_LOAD);
    Choose(prog, main.hwnd(), w.edge, kGameFilter, LastPart(w.dat));
    if (!WaitUntil([&] { return main.caption() == axisCaption; }))
        Fail(Is("the caption after Load", main.caption(), axisCaption) + "; " + prog.Shown());
    CheckEq("the unit list", main.rows(IDC_UNITS), Names(axis));

    main.click(IDC_SIDE);
    Answer(prog, ExpectMessage(prog, L"Error", L"Illegal Value!\n"), IDOK);
    if (!WaitUntil([&] { return main.focusId() == IDC_XCOORD; }))
        Report(Is("the focus after the message", static_cast<long>(main.focusId()), static_cast<long>(IDC_XCOORD)));
    CheckUnitShown(main, axis, kOffMapRow, "the unit off the map");
    CheckEq("the X box", main.text(IDC_XCOORD), Num(kOffMapX));
    // The box's text is selected for retyping, and the look of the default
    // button is on no button.
    CheckEq("the selection in the X box", Selection(main.item(IDC_XCOORD)),
            L"0," + Num(static_cast<long>(Num(kOffMapX).size())));
    Check(!LooksDefault(main.item(IDC_SIDE)), "Allies >> has the style BS_DEFPUSHBUTTON after the refused switch");
    CheckEq("the caption", main.caption(), axisCaption);
    CheckEq("the side button", main.text(IDC_SIDE), std::wstring(L"Allies >>"));
    CheckEq("the unit list", main.rows(IDC_UNITS), Names(axis));

    main.type(IDC_XCOORD, L"7");
    main.click(IDC_SIDE);
    const std::wstring alliesCaption = W(w.offMap.title) + L" - Allies";
    if (!WaitUntil([&] { return main.caption() == alliesCaption; }))
        Fail(Is("the caption after the mended switch", main.caption(), alliesCaption) + "; " + prog.Shown());
    CheckEq("the side button", main.text(IDC_SIDE), std::wstring(L"Axis >>"));
    CheckEq("the unit list", main.rows(IDC_UNITS), Names(allies));
    CheckUnitShown(main, allies, 0, "the Allies side");
    CheckEq("the Prestige box", main.text(IDC_PRESTIGE), Num(w.offMap.alliesPrestige));
    End();
}

// The new name Replace gives: the old one up to its first blank, then the
// equipment name, at most 19 characters.
std::string Renamed(const std::string& old, const std::string& eqp)
{
    const size_t blank = old.find(' ');
    const std::string keep = blank == std::string::npos ? std::string() : old.substr(0, blank + 1);
    return (keep + eqp).substr(0, kNameSize - 1);
}

constexpr int kTankRadio = IDC_TANK; // class 1 in the main dialog
constexpr int kReplaceRow = 3;      // the row of the Replace list chosen

// 6. Replace by a double click in the Replace list (tanks).
std::string ReplaceUnit(const Dialog& main, const World& w, int* entry)
{
    Begin("replace");
    const auto allies = Side(w.offMap, false);
    CheckEq("the Replace list (Infantry)", main.rows(IDC_REPLACEMENTS), NamesOfClass(0));
    main.click(kTankRadio);
    if (!WaitUntil([&] { return main.rows(IDC_REPLACEMENTS) == NamesOfClass(1); }))
        Fail(Is("the Replace list after Tank", main.rows(IDC_REPLACEMENTS), NamesOfClass(1)));
    *entry = EntriesOfClass(1).at(kReplaceRow);
    const std::string name = Renamed(allies[0].name, Catalogue()[static_cast<size_t>(*entry)].name);
    main.doubleClick(IDC_REPLACEMENTS, kReplaceRow);
    if (!WaitUntil([&] { return main.row(IDC_UNITS, 0) == W(name); }))
        Report(Is("the unit's name in the list", main.row(IDC_UNITS, 0), W(name)));
    CheckEq("the selected unit", static_cast<long>(main.current(IDC_UNITS)), 0L);
    if (!WaitUntil([&] { return main.focusId() == IDC_UNITS; }))
        Report(Is("the focus after Replace", static_cast<long>(main.focusId()), static_cast<long>(IDC_UNITS)));
    CheckEq("the boxes after Replace", main.texts(IDC_EXPERIENCE, IDC_YCOORD), UnitBoxes(allies[0]));
    End();
    return name;
}

// 7. Transport: All, the last entry, OK.
void Transport(const Program& prog, const Dialog& main)
{
    Begin("transport");
    main.click(IDC_CHANGE);
    Dialog t(prog.Wait(L"Transport"));
    Check(!IsWindowEnabled(main.hwnd()), "the main dialog takes clicks while Transport is up");
    Check(t.checked(IDC_INFANTRY), "Infantry is not the class chosen at the opening");
    std::vector<std::wstring> want = {L"<None>"};
    for (const std::wstring& n : NamesOfClass(0))
        want.push_back(n);
    CheckEq("the Transport list (Infantry)", t.rows(IDC_TRANS_LIST), want);
    CheckEq("the selected row", static_cast<long>(t.current(IDC_TRANS_LIST)), 0L);
    bool note = false;
    for (HWND c : Children(t.hwnd()))
        note = note || Text(c) == L"It\u00b4s possible to choose any unit as a transport";
    Check(note, "no text \"It\u00b4s possible to choose any unit as a transport\" in the dialog");

    t.click(IDC_ALL);
    want = {L"<None>"};
    for (const std::wstring& n : NamesOfClass(-1))
        want.push_back(n);
    if (!WaitUntil([&] { return t.count(IDC_TRANS_LIST) == static_cast<int>(want.size()); }))
        Fail(Is("the number of rows after All", static_cast<long>(t.count(IDC_TRANS_LIST)),
                static_cast<long>(want.size())));
    CheckEq("the Transport list (All)", t.rows(IDC_TRANS_LIST), want);
    CheckEq("the selected row after All", static_cast<long>(t.current(IDC_TRANS_LIST)), 0L);
    const int last = static_cast<int>(want.size()) - 1;
    t.select(IDC_TRANS_LIST, last);
    t.click(IDOK);
    prog.WaitGone(t.hwnd(), "the Transport dialog");
    if (!WaitUntil([&] { return main.text(IDC_TRANSPORT) == want[static_cast<size_t>(last)]; }))
        Report(Is("the Transport box", main.text(IDC_TRANSPORT), want[static_cast<size_t>(last)]));
    End();
}

// 8. Information: name, country, kills; the three flags toggled and kept.
void Information(const Program& prog, const Dialog& main, const World& w, const std::string& name)
{
    Begin("information");
    const gen::Unit u = Side(w.offMap, false)[0];
    main.click(IDC_INFO);
    Dialog info(prog.Wait(L"Information"));
    CheckEq("the name", info.text(IDC_INFO_NAME), W(name));
    CheckEq("the country", info.text(IDC_INFO_COUNTRY), std::wstring(L"England"));
    CheckEq("the kills", info.text(IDC_INFO_KILLS), Num(u.kills));
    CheckEq("Mounted", info.checked(IDC_INFO_MOUNTED), u.mounted != 0);
    CheckEq("Visible", info.checked(IDC_INFO_VISIBLE), u.visible != 0);
    CheckEq("Has moved", info.checked(IDC_INFO_MOVED), u.moved != 0);
    // The unit has a transport now, so it can be mounted.
    Check(info.enabled(IDC_INFO_MOUNTED), "Mounted is disabled for a unit with a transport");
    for (int id : {IDC_INFO_MOUNTED, IDC_INFO_VISIBLE, IDC_INFO_MOVED})
        info.click(id);
    if (!WaitUntil([&] {
            return info.checked(IDC_INFO_MOUNTED) == (u.mounted == 0) &&
                   info.checked(IDC_INFO_VISIBLE) == (u.visible == 0) &&
                   info.checked(IDC_INFO_MOVED) == (u.moved == 0);
        }))
        Report("the three check boxes did not all change on a click");
    info.click(IDOK);
    prog.WaitGone(info.hwnd(), "the Information dialog");

    // Opened again, it shows what OK stored; Cancel changes nothing.
    main.click(IDC_INFO);
    Dialog again(prog.Wait(L"Information"));
    CheckEq("Mounted when opened again", again.checked(IDC_INFO_MOUNTED), u.mounted == 0);
    CheckEq("Visible when opened again", again.checked(IDC_INFO_VISIBLE), u.visible == 0);
    CheckEq("Has moved when opened again", again.checked(IDC_INFO_MOVED), u.moved == 0);
    again.click(IDC_INFO_MOUNTED);
    again.click(IDCANCEL);
    prog.WaitGone(again.hwnd(), "the Information dialog");
    End();
}

// 8a. Every dialog by the keyboard table, as in the Qt edition, and every
// box and list of it named for screen readers.
void Keyboard(const Program& prog, const Dialog& main)
{
    Begin("keyboard and screen readers");
    // The table's walk starts at Infantry, the class chosen at the opening.
    main.click(IDC_INFANTRY);
    if (!WaitUntil([&] { return main.checked(IDC_INFANTRY) && main.count(IDC_REPLACEMENTS) == EntriesOf(0, 11); }))
        Fail("Infantry cannot be chosen again");
    PlayWalk(main, keywalk::kMain, false,
             [&](int radio) { return main.count(IDC_REPLACEMENTS) == EntriesOf(radio - IDC_INFANTRY, 11); });
    CheckScreenReaderNames(main, "Tarvok2");
    main.click(IDC_VIEW);
    Dialog view(prog.Wait(L"View Statistics"));
    PlayWalk(view, keywalk::kView, true,
             [&](int radio) { return view.count(IDC_STAT_LIST) == EntriesOf(radio - IDC_INFANTRY, 17); });
    CheckScreenReaderNames(view, "Stat");
    view.click(IDOK);
    prog.WaitGone(view.hwnd(), "View Statistics");
    main.click(IDC_CHANGE);
    Dialog transport(prog.Wait(L"Transport"));
    PlayWalk(transport, keywalk::kTransport, true,
             [&](int radio) { return transport.count(IDC_TRANS_LIST) == 1 + EntriesOf(radio - IDC_INFANTRY, 17); });
    CheckScreenReaderNames(transport, "Transport");
    transport.click(IDCANCEL);
    prog.WaitGone(transport.hwnd(), "the Transport dialog");
    main.click(IDC_OPTIONS);
    Dialog options(prog.Wait(L"Options"));
    PlayWalk(options, keywalk::kOptions);
    CheckScreenReaderNames(options, "Options");
    options.click(IDCANCEL);
    prog.WaitGone(options.hwnd(), "the Options dialog");
    main.click(IDC_INFO); // the unit has a transport: Mounted is enabled
    Dialog info(prog.Wait(L"Information"));
    PlayWalk(info, keywalk::kInfo);
    CheckScreenReaderNames(info, "Info");
    info.click(IDCANCEL);
    prog.WaitGone(info.hwnd(), "the Information dialog");
    End();
}

// 9. View Statistics: the statistics of the chosen entry, by class.
void ViewStatistics(const Program& prog, const Dialog& main)
{
    Begin("view statistics");
    main.click(IDC_VIEW);
    Dialog v(prog.Wait(L"View Statistics"));
    Check(v.checked(IDC_INFANTRY), "Infantry is not the class chosen at the opening");
    CheckEq("the list (Infantry)", v.rows(IDC_STAT_LIST), NamesOfClass(0));
    CheckEq("the selected row", static_cast<long>(v.current(IDC_STAT_LIST)), 0L);
    CheckEq("boxes IDC_STAT_DATE to IDC_STAT_TT", v.texts(IDC_STAT_DATE, IDC_STAT_TT), StatBoxes(EntriesOfClass(0).at(0)));

    constexpr int kFighter = 8;
    v.click(IDC_INFANTRY + kFighter);
    if (!WaitUntil([&] { return v.rows(IDC_STAT_LIST) == NamesOfClass(kFighter); }))
        Fail(Is("the list after Fighter", v.rows(IDC_STAT_LIST), NamesOfClass(kFighter)));
    if (!WaitUntil([&] { return v.texts(IDC_STAT_DATE, IDC_STAT_TT) == StatBoxes(EntriesOfClass(kFighter).at(0)); }))
        Report(Is("boxes IDC_STAT_DATE to IDC_STAT_TT of the first fighter", v.texts(IDC_STAT_DATE, IDC_STAT_TT),
                  StatBoxes(EntriesOfClass(kFighter).at(0))));
    v.select(IDC_STAT_LIST, 2);
    const std::vector<std::wstring> third = StatBoxes(EntriesOfClass(kFighter).at(2));
    if (!WaitUntil([&] { return v.texts(IDC_STAT_DATE, IDC_STAT_TT) == third; }))
        Report(Is("boxes IDC_STAT_DATE to IDC_STAT_TT of the third fighter", v.texts(IDC_STAT_DATE, IDC_STAT_TT), third));
    v.click(IDOK);
    prog.WaitGone(v.hwnd(), "View Statistics");
    End();
}

// 10. Options: a refused Max value, then a good one and a flag cleared; Max
// then gives the unit the new values.
void Options(const Program& prog, const Dialog& main, const World& w)
{
    Begin("options");
    main.click(IDC_OPTIONS);
    Dialog o(prog.Wait(L"Options"));
    CheckEq("the catalogue path", o.text(IDC_OPT_PATH), W(w.eqp));
    CheckEq("the Max values", o.texts(IDC_OPT_EXPERIENCE, IDC_OPT_MOVES),
            std::vector<std::wstring>({L"599", L"15", L"255", L"255", L"8", L"50"}));
    for (int id = IDC_OPT_MAX_EXPERIENCE; id <= IDC_OPT_MAX_MOVES; ++id)
        Check(o.checked(id), "Max flag " + std::to_string(id) + " is not set");
    o.type(IDC_OPT_EXPERIENCE, L"600");
    o.click(IDOK);
    Answer(prog, ExpectMessage(prog, L"Error", L"Illegal Value!"), IDOK);
    if (!WaitUntil([&] { return o.focusId() == IDC_OPT_EXPERIENCE; }))
        Report(Is("the focus after the message", static_cast<long>(o.focusId()), static_cast<long>(IDC_OPT_EXPERIENCE)));
    Check(IsWindowVisible(o.hwnd()) != FALSE, "Options closed after a refused value");
    o.type(IDC_OPT_EXPERIENCE, L"300");
    o.click(IDC_OPT_MAX_AMMO);  // Ammo: Max leaves it alone
    o.click(IDOK);
    prog.WaitGone(o.hwnd(), "the Options dialog");

    const gen::Unit u = Side(w.offMap, false)[0];
    main.click(IDC_MAX);
    std::vector<std::wstring> want = UnitBoxes(u);
    want[0] = L"300", want[1] = L"15", want[2] = L"255", want[4] = L"8", want[5] = L"50";
    if (!WaitUntil([&] { return main.texts(IDC_EXPERIENCE, IDC_YCOORD) == want; }))
        Report(Is("boxes IDC_EXPERIENCE to IDC_YCOORD after Max", main.texts(IDC_EXPERIENCE, IDC_YCOORD), want));
    End();
}

// Runs one of the dropper's hooks (dropper.cpp) in the thread of the editor
// that owns target: a file mapping of that name and size is made and filled
// by fill (when given), the hook is set on that thread and the message of
// that name posted to target; once the hook has set the event named done,
// read (when given) takes the mapping. false when any of it could not be done.
bool InsideEditor(const std::string& dropper, HWND target, const char* hookName, const wchar_t* mappingName,
                  size_t size, const wchar_t* message, const wchar_t* done, const std::function<void(void*)>& fill,
                  const std::function<void(const void*)>& read)
{
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                        mappingName);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size) : nullptr;
    HMODULE dll = LoadLibraryA(dropper.c_str());
    auto hook = dll ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, hookName))) : nullptr;
    HHOOK set = nullptr;
    bool answered = false;
    if (view && hook) {
        if (fill)
            fill(view);
        set = SetWindowsHookExW(WH_GETMESSAGE, hook, dll, GetWindowThreadProcessId(target, nullptr));
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, done);
        answered = set && event && PostMessageW(target, RegisterWindowMessageW(message), 0, 0) &&
                   WaitUntil([&] { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; });
        if (event)
            CloseHandle(event);
        if (answered && read)
            read(view);
    }
    if (set)
        UnhookWindowsHookEx(set);
    if (dll)
        FreeLibrary(dll);
    if (view)
        UnmapViewOfFile(view);
    if (mapping)
        CloseHandle(mapping);
    return answered;
}

// What the dropper's hook finds from inside the editor's process (dropper.cpp
// says what); false when it cannot be asked.
struct Probe {
    HRESULT com;
    BOOL planted;
};
bool ProbeEditor(const std::string& dropper, HWND target, Probe* probe)
{
    return InsideEditor(dropper, target, "ProbeHook", L"Local\\RedarDriveProbe", sizeof(Probe), L"RedarDriveProbe",
                        L"Local\\RedarDriveProbeDone", nullptr,
                        [&](const void* view) { std::memcpy(probe, view, sizeof(Probe)); });
}

// 12b. Inside the editor, once the dialogs whose boxes get their spoken
// names from Active Accessibility (Options, View Statistics) have been
// opened and closed: its thread is no longer in the COM apartment they
// initialised; and a library planted beside REDAR.EXE (a copy of the
// dropper named planted.dll) is not found by the system's search, which
// the editor turned to the system folder alone as it started.
void InsideTheEditor(const Dialog& main, const World& w, const std::string& dropper)
{
    Begin("inside the editor");
    const std::string planted = w.dir + "\\planted.dll";
    if (!CopyFileA(dropper.c_str(), planted.c_str(), FALSE))
        Fail("cannot plant " + planted);
    Probe probe = {};
    const bool asked = ProbeEditor(dropper, main.hwnd(), &probe);
    DeleteFileA(planted.c_str());
    if (!asked)
        Fail("cannot ask the editor from inside (" + dropper + ")");
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(probe.com));
    Check(SUCCEEDED(probe.com), std::string("the editor's thread is still in COM after the dialogs that needed it "
                                            "(CoInitializeEx there gives ") + code + ")");
    Check(!probe.planted, "the editor loads planted.dll from its own folder " + w.dir);
    End();
}

// The second Save: every edit of steps 5 to 10 is in the file, nothing else.
void SaveEdits(const Program& prog, const Dialog& main, const World& w, const std::string& name, int entry)
{
    Begin("save edits");
    const uint32_t size = w.offMap.size;
    const gen::Unit off = Side(w.offMap, true)[kOffMapRow];
    const gen::Unit u = Side(w.offMap, false)[0];
    const uint32_t rec = RecordOf(size, u);
    Expected want{gen::MakeGame(w.offMap)};
    want.byte(RecordOf(size, off) + U_X, 7);
    // Replace writes the new name and its zero; the bytes after it stay.
    for (size_t k = 0; k <= name.size(); ++k)
        want.byte(rec + static_cast<uint32_t>(k), k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
    want.word(rec + U_EQUIP, static_cast<unsigned>(entry + 1));
    want.word(rec + U_TRANSPORT, static_cast<unsigned>(Catalogue().size()));
    want.byte(rec + U_MOUNTED, u.mounted == 0);
    want.byte(rec + U_VISIBLE, u.visible == 0);
    want.byte(rec + U_VISIBLEALT, u.visible == 0);
    want.byte(rec + U_MOVED, u.moved == 0);
    want.byte(rec + U_MOVEDALT, u.moved == 0);
    want.exp(rec, 300);
    want.byte(rec + U_STRENGTH, 15);
    want.byte(rec + U_FUEL, 255);
    want.byte(rec + U_ENTRENCH, 8);
    want.byte(rec + U_MOVES, 50);
    // A folder stands where the copy of the edge game would go: Save asks,
    // No writes nothing, Yes saves without a copy.
    const std::wstring question = L"Cannot keep a copy of the saved game as\n" + W(w.edge) +
                                  L".bak:\nA folder or other non-file stands in its place.\n\nSave over " +
                                  W(w.edge) + L" without a copy?";
    main.click(IDC_SAVE);
    Message m = ExpectMessage(prog, L"Note", question, {L"Yes", L"No"});
    CheckEq("the default button of the question", static_cast<long>(m.defaultId), static_cast<long>(IDNO));
    Answer(prog, m, IDNO);
    const std::string untouched = Differences(gen::ReadFile(w.edge), gen::MakeGame(w.offMap));
    Check(untouched.empty(), "the game after No: " + untouched);
    main.click(IDC_SAVE);
    Answer(prog, ExpectMessage(prog, L"Note", question, {L"Yes", L"No"}), IDYES);
    CheckFile("after Save", w.edge, want.bytes);
    main.caption();
    Check(!prog.Find(L"Error") && !prog.Find(L"Note"), "Save showed a message; " + prog.Shown());
    Check((GetFileAttributesA((w.edge + ".bak").c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0,
          "the folder in the copy's place is gone");
    // The typical game is as the first Save left it.
    End();
}

// Another program holding a file open without sharing it, as a game or a
// virus scanner may.
class Hold {
public:
    explicit Hold(const std::string& path)
        : h_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr))
    {
        if (h_ == INVALID_HANDLE_VALUE)
            Fail("cannot hold " + path + " open");
    }
    ~Hold() { CloseHandle(h_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    HANDLE h_;
};

// 10a. A game another program holds open: Load and Save say it is in use;
// let go, Save writes.
void InUse(const Program& prog, const Dialog& main, const World& w, const gen::Bytes& saved)
{
    Begin("file in use");
    {
        Hold hold(w.game);
        main.click(IDC_LOAD);
        Choose(prog, main.hwnd(), w.game, kGameFilter, std::wstring());
        Answer(prog, ExpectMessage(prog, L"Error", L"Cannot load " + W(w.game) + L":\nThe file is in use by another program."),
               IDOK);
        CheckEq("the caption after the refused Load", main.caption(), W(w.offMap.title) + L" - Allies");
    }
    {
        Hold hold(w.edge);
        main.click(IDC_SAVE);
        Answer(prog, ExpectMessage(prog, L"Error", L"Cannot save " + W(w.edge) + L":\nThe file is in use by another program."),
               IDOK);
    }
    {
        // View Statistics reads the catalogue afresh: held, it says why it
        // closes at once.
        Hold hold(w.eqp);
        main.click(IDC_VIEW);
        Answer(prog, ExpectMessage(prog, L"Error", W(w.eqp) + L"\nThe file is in use by another program."), IDOK);
        if (!WaitUntil([&] { return !prog.Find(L"View Statistics"); }))
            Report("View Statistics stayed open without its catalogue");
    }
    main.click(IDC_SAVE);
    CheckFile("after Save, let go", w.edge, saved);
    main.caption();
    Check(!prog.Find(L"Error") && !prog.Find(L"Note"), "Save showed a message; " + prog.Shown());
    End();
}

// Every top-level window of a process, hidden ones (the main window) too.
std::vector<HWND> AllTopWindows(DWORD pid)
{
    struct Found {
        DWORD pid;
        std::vector<HWND> windows;
    } found{pid, {}};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<Found*>(lp);
            if (ProcessOf(w) == f->pid)
                f->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// What every window of the program answers to a message, as the system
// sends it at the end of a session; -1 for a window that did not answer.
std::vector<std::pair<HWND, LRESULT>> SendToAll(DWORD pid, UINT msg, WPARAM wp, LPARAM lp)
{
    std::vector<std::pair<HWND, LRESULT>> answers;
    for (HWND w : AllTopWindows(pid)) {
        DWORD_PTR out = 0;
        const bool answered = SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, kSendMs, &out) != 0;
        answers.emplace_back(w, answered ? static_cast<LRESULT>(out) : -1);
    }
    return answers;
}

// The reason a window gave for keeping the session from ending; nullopt
// where the system keeps no reasons: Wine 8 takes the reason but has no
// ShutdownBlockReasonQuery (a call to it ends the caller).
std::optional<std::wstring> BlockReason(HWND w)
{
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        return std::nullopt;
    wchar_t buf[256] = {};
    DWORD n = 256;
    if (!ShutdownBlockReasonQuery(w, buf, &n))
        return std::nullopt;
    return std::wstring(buf);
}

// 10b. The session is to end while an edit is unsaved: the main window
// refuses, with a reason naming the game; the dialog and the edit stay as
// they were, and no quit ends the dialog. With the edit undone, every
// window agrees.
void SessionKeptForEdits(const Program& prog, const Dialog& main, const World& w)
{
    Begin("session end kept for edits");
    const HWND mainWindow = FindWindowA("Tvk Edit", nullptr);
    if (!mainWindow || ProcessOf(mainWindow) != prog.Pid())
        Fail("the editor's main window is not found");
    const std::wstring shown = main.text(IDC_STRENGTH);
    main.type(IDC_STRENGTH, L"9");
    LRESULT fromMain = -1;
    for (const auto& [window, answer] : SendToAll(prog.Pid(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
        if (window == mainWindow)
            fromMain = answer;
    CheckEq("the main window's answer with an unsaved edit", static_cast<long>(fromMain), 0L);
    if (const auto reason = BlockReason(mainWindow))
        CheckEq("the reason given", *reason, L"Unsaved edits in " + LastPart(w.edge));
    else
        std::printf("note: the system keeps no reason for a refused session end\n");
    // Refused by one program, the session goes on: the others hear so.
    SendToAll(prog.Pid(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    Check(prog.Running(), "the editor ended");
    Check(IsWindowVisible(main.hwnd()) != FALSE, "the editor's dialog closed");
    CheckEq("the Strength box", main.text(IDC_STRENGTH), std::wstring(L"9"));
    CheckEq("the caption", main.caption(), W(w.offMap.title) + L" - Allies");
    Check(!prog.Find(L"Error") && !prog.Find(L"Note"), "a message came up; " + prog.Shown());

    main.type(IDC_STRENGTH, shown);
    for (const auto& answer : SendToAll(prog.Pid(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
        CheckEq("every window's answer with nothing unsaved", static_cast<long>(answer.second), 1L);
    if (const auto reason = BlockReason(mainWindow))
        CheckEq("the reason after the edit is undone", *reason, std::wstring());
    SendToAll(prog.Pid(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    Check(prog.Running() && IsWindowVisible(main.hwnd()), "the editor closed on a session end that did not come");
    End();
}

// 13b. The editor ended from outside (TerminateProcess) a moment after an
// edit: the edit was kept on disk; started again, the editor offers it
// ("Note", Yes the default), shows it after Yes as an unsaved edit, with
// the game on disk as it was; Exit asks, and Yes takes the kept file away.
void KilledAndRestored(const World& w)
{
    Begin("killed and restored");
    const gen::Bytes before = gen::ReadFile(w.game);
    const std::wstring caption = W(w.typical.title) + L" - Axis";
    std::wstring typed;
    {
        Program prog;
        const Dialog main(StartEditor(prog, w, caption, W(w.game)));
        typed = main.text(IDC_FUEL) == L"33" ? L"34" : L"33";
        main.type(IDC_FUEL, typed);
        // Kept about a second after the edit: waited for, not slept.
        if (!WaitUntil([&] { return !KeptFiles(w).empty(); }, kWaitMs))
            Fail("no edits were kept in " + w.dir + "\\recovery; " + prog.Shown());
        prog.Kill();
        Check(!prog.Running(), "the editor did not end when it was terminated");
    }
    Check(KeptFiles(w).size() == 1, "not one file of kept edits after the end");
    Program again;
    StartEditor(again, w, L"Axis");
    const Message m = ReadMessage(again.Wait(L"Note"));
    const std::wstring head = W(w.game) + L"\nhas edits that were kept on ";
    const std::wstring tail = L" and never saved.\n\nRestore them?";
    Check(m.text.compare(0, head.size(), head) == 0 && m.text.size() > head.size() + tail.size()
              && m.text.compare(m.text.size() - tail.size(), tail.size(), tail) == 0,
          "the question reads " + Q(m.text));
    CheckEq("the buttons of the question", m.buttons, std::vector<std::wstring>{L"Yes", L"No"});
    CheckEq("the default button of the question", static_cast<long>(m.defaultId), static_cast<long>(IDYES));
    Answer(again, m, IDYES);
    const Dialog restored(again.Wait(caption));
    CheckEq("the Fuel box after Yes", restored.text(IDC_FUEL), typed);
    CheckFile("the game on disk before Save", w.game, before);
    PostMessageW(GetDlgItem(restored.hwnd(), IDOK), BM_CLICK, 0, 0);
    const Message asked = ReadMessage(again.Wait(L"Note"));
    Check(asked.text.find(L"has changes that are not saved.") != std::wstring::npos,
          "Exit asks " + Q(asked.text));
    Answer(again, asked, IDYES);
    CheckEq("the exit code", again.WaitEnd(kWaitMs), 0L);
    Check(KeptFiles(w).empty(), "the kept edits stayed after they were discarded");
    CheckFile("the game on disk after Exit", w.game, before);
    End();
}

// 13c. The session ends all the same a moment after an edit (the player
// chose "Restart anyway", or the system forced it): WM_ENDSESSION comes
// sooner than the edit would have been kept by itself. The editor writes it
// before it ends with 0; started again, it offers it, and No discards it
// (the game is then not loaded: the start offers, it does not open).
void ForcedEndKeepsTheEdit(const World& w)
{
    Begin("forced session end");
    const gen::Bytes before = gen::ReadFile(w.game);
    const std::wstring caption = W(w.typical.title) + L" - Axis";
    {
        Program prog;
        const Dialog main(StartEditor(prog, w, caption, W(w.game)));
        const std::wstring typed = main.text(IDC_AMMO) == L"7" ? L"8" : L"7";
        main.type(IDC_AMMO, typed);
        Check(KeptFiles(w).empty(), "the edit was kept before the session ended");
        for (const auto& answer : SendToAll(prog.Pid(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
            if (answer.second == 0)
                std::printf("note: a window refused the session end, as it should with an unsaved edit\n");
        SendToAll(prog.Pid(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        CheckEq("the exit code at the forced end", prog.WaitEnd(kWaitMs), 0L);
    }
    CheckEq("files of kept edits after the forced end", static_cast<long>(KeptFiles(w).size()), 1L);
    CheckFile("the game on disk after the forced end", w.game, before);
    Program again;
    StartEditor(again, w, L"Axis");
    const Message m = ReadMessage(again.Wait(L"Note"));
    Check(m.text.find(L"Restore them?") != std::wstring::npos, "the start asks " + Q(m.text));
    Answer(again, m, IDNO);
    // No: nothing is loaded, and the kept edits are gone.
    const Dialog shown(again.Wait(L"Axis"));
    Check(KeptFiles(w).empty(), "the kept edits stayed after No");
    PostMessageW(GetDlgItem(shown.hwnd(), IDOK), BM_CLICK, 0, 0);
    CheckEq("the exit code", again.WaitEnd(kWaitMs), 0L);
    CheckFile("the game on disk after Exit", w.game, before);
    End();
}

// 13. Started again with nothing unsaved, the session ends: every window
// agrees, and at WM_ENDSESSION the editor writes its settings, as Exit does,
// and ends with 0.
void SessionEnds(const World& w)
{
    Begin("session ends");
    const gen::Bytes settings = gen::ReadFile(w.ini);
    Program prog;
    StartEditor(prog, w, L"Axis");
    // Read at the start; written anew at the end.
    if (!DeleteFileA(w.ini.c_str()))
        Fail("cannot remove " + w.ini);
    for (const auto& answer : SendToAll(prog.Pid(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
        CheckEq("every window's answer", static_cast<long>(answer.second), 1L);
    SendToAll(prog.Pid(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    const long code = prog.WaitEnd(kWaitMs);
    if (code < 0)
        Fail("the editor did not end at the end of the session; " + prog.Shown());
    CheckEq("the exit code", code, 0L);
    const gen::Bytes got = gen::ReadFile(w.ini);
    if (got != settings)
        Report(Is("redar.ini", W(std::string(got.begin(), got.end())), W(std::string(settings.begin(), settings.end()))));
    End();
}

// 14. Started with the catalogue held by another program: the Unable
// dialog, whose Retry says the file is in use until it is let go. Then
// settings that cannot be written (marked read-only) are told at Exit, with
// the path and the reason; the file stays as it was.
void SettingsNotWritten(const World& w)
{
    Begin("settings not written");
    const gen::Bytes settings = gen::ReadFile(w.ini);
    if (!SetFileAttributesA(w.ini.c_str(), FILE_ATTRIBUTE_READONLY))
        Fail("cannot mark " + w.ini + " read-only");
    Program prog;
    auto hold = std::make_unique<Hold>(w.eqp);
    Dialog unable(StartEditor(prog, w, L"Unable to open zevozidi.eqp"));
    CheckEq("the path in the Unable dialog", unable.text(IDC_UNABLE_PATH), W(w.eqp));
    PlayWalk(unable, keywalk::kUnable);
    CheckScreenReaderNames(unable, "unable");
    unable.click(IDOK);
    Answer(prog, ExpectMessage(prog, L"Error", W(w.eqp) + L"\nThe file is in use by another program."), IDOK);
    hold.reset();
    unable.click(IDOK);
    Dialog main(prog.Wait(L"Axis"));
    main.click(IDOK);
    Answer(prog,
           ExpectMessage(prog, L"Error",
                         L"Cannot save the settings in\n" + W(w.ini) +
                             L":\nThe file there is read-only.\n\nThe settings kept there before stay in use; "
                             L"this run's changes to them are lost."),
           IDOK);
    CheckEq("the exit code", prog.WaitEnd(kWaitMs), 0L);
    SetFileAttributesA(w.ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    Check(gen::ReadFile(w.ini) == settings, "redar.ini changed");
    End();
}

// 14b. Started with the catalogue held by another program, and the Unable
// dialog cancelled: Replace, Change and View can do nothing for the whole
// run and are greyed; the rest of the main dialog is not.
void WithoutCatalogue(const World& w)
{
    Begin("without the catalogue");
    const gen::Bytes settings = gen::ReadFile(w.ini);
    Program prog;
    auto hold = std::make_unique<Hold>(w.eqp);
    Dialog unable(StartEditor(prog, w, L"Unable to open zevozidi.eqp"));
    unable.click(IDCANCEL);
    Answer(prog, ExpectMessage(prog, L"Note", L"Some features will not work"), IDOK);
    hold.reset();
    Dialog main(prog.Wait(L"Axis"));
    for (int id : {IDC_REPLACE, IDC_CHANGE, IDC_VIEW})
        Check(!main.enabled(id), "the main dialog's " + Q(Text(main.item(id))) + " is not greyed without the catalogue");
    for (int id : {IDC_LOAD, IDC_OPTIONS, IDC_SAVE, IDC_INFO})
        Check(main.enabled(id), "the main dialog's " + Q(Text(main.item(id))) + " is greyed without the catalogue");
    main.click(IDOK);
    CheckEq("the exit code", prog.WaitEnd(kWaitMs), 0L);
    Check(gen::ReadFile(w.ini) == settings, "redar.ini changed");
    End();
}

// A window of the driver's own, to take the foreground from the editor.
HWND OwnWindow()
{
    WNDCLASSW cls = {};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"RedarDriveWindow";
    RegisterClassW(&cls);
    return CreateWindowExW(0, cls.lpszClassName, L"Driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                           nullptr, nullptr, cls.hInstance, nullptr);
}

// 12. A second start while the editor runs ends at once with 0, shows no
// window and brings the running editor's dialog forward.
void SecondStart(const Program& first, const Dialog& main, const World& w)
{
    Begin("second start");
    const HWND own = OwnWindow();
    if (!own)
        Fail("cannot make a window to take the foreground");
    SetForegroundWindow(own);
    if (!WaitUntil([&] { return GetForegroundWindow() == own; }))
        Fail("the driver's window did not come to the foreground");

    Program second;
    const auto started = Clock::now();
    if (!second.Start(w.exe, w.dir))
        Fail("cannot start a second " + w.exe);
    std::vector<std::wstring> shown;
    WaitUntil([&] {
        for (HWND h : TopWindows(second.Pid())) {
            const std::wstring caption = Caption(h);
            if (std::find(shown.begin(), shown.end(), caption) == shown.end())
                shown.push_back(caption);
        }
        return !second.Running();
    });
    const long code = second.WaitEnd(0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    if (code < 0) {
        second.Kill();
        Fail("the second start did not end within " + std::to_string(kWaitMs / 1000) + " s");
    }
    CheckEq("the exit code of the second start", code, 0L);
    Check(ms < 5000, "the second start took " + std::to_string(ms) + " ms to end");
    Check(shown.empty(), "the second start showed windows " + Q(shown));
    Check(first.Running(), "the first editor ended");
    // One main dialog, the first one's, and it is in front.
    std::vector<HWND> dialogs;
    for (HWND h : TopWindows(first.Pid()))
        dialogs.push_back(h);
    CheckEq("the windows of the editor", static_cast<long>(dialogs.size()), 1L);
    if (!WaitUntil([&] { return GetForegroundWindow() == main.hwnd(); }))
        Report("the running editor's dialog was not brought forward (the foreground window is " +
               Q(Caption(GetForegroundWindow())) + ")");
    DestroyWindow(own);
    End();
}

// 11. Exit asks about an unsaved change: No goes back, Yes leaves without
// saving; redar.ini holds the catalogue, the chooser's last folder and the
// Max entries.
void ExitAndSettings(Program& prog, const Dialog& main, const World& w)
{
    Begin("exit");
    const gen::Bytes saved = gen::ReadFile(w.edge);
    main.type(IDC_STRENGTH, L"9");
    main.click(IDOK);
    const std::wstring question = W(w.edge) + L"\nhas changes that are not saved.\n\nDiscard them?";
    Message m = ExpectMessage(prog, L"Note", question, {L"Yes", L"No"});
    CheckEq("the default button of the question", static_cast<long>(m.defaultId), static_cast<long>(IDNO));
    Answer(prog, m, IDNO);
    CheckEq("the Strength box after No", main.text(IDC_STRENGTH), std::wstring(L"9"));
    Check(IsWindowVisible(main.hwnd()) != FALSE, "the editor closed after No");
    main.click(IDOK);
    m = ExpectMessage(prog, L"Note", question, {L"Yes", L"No"});
    Answer(prog, m, IDYES);
    const long code = prog.WaitEnd(kWaitMs);
    if (code < 0)
        Fail("the editor did not end after Exit; " + prog.Shown());
    CheckEq("the editor's exit code", code, 0L);
    const std::string after = Differences(gen::ReadFile(w.edge), saved);
    Check(after.empty(), "the saved game changed after Exit: " + after);
    End();

    Begin("settings file");
    const std::string folder = w.edge.substr(0, w.edge.find_last_of('\\'));
    const std::string text = w.eqp + "\r\n" + folder + "\r\n" + "300 15 255 255 8 50 " + "1 1 1 0 1 1 ";
    const gen::Bytes want(text.begin(), text.end());
    const gen::Bytes got = gen::ReadFile(w.ini);
    if (got != want)
        Report(Is("redar.ini", W(std::string(got.begin(), got.end())), W(text)));
    End();
}

// ---- games from outside, in accented folders -----------------------------------

// The folders and files of the steps below. The folder names are given as
// the system shows them; the program holds them in the ANSI code page.
struct Outside {
    std::wstring eqpDir, gameDir, refusedDir;
    std::wstring eqp, first, second, refused;
    gen::GameOptions firstGame, secondGame;
};

std::string Ansi(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

bool WriteWide(const std::wstring& path, const gen::Bytes& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(h);
    return ok;
}

// The message a path with a character the code page lacks brings.
std::wstring Unusable(const std::wstring& path, const std::wstring& character)
{
    return path + L"\nThe path of this file holds a character that the editor cannot use: \u201C" + character +
           L"\u201D.\nRename the file or its folder, or move the file to another folder.";
}

// 15. The code page and the folders: the settings name the catalogue in
// "Téléchargements"; the games lie in "Spielstände" and in "Łódź", whose
// first letter the Western code page lacks.
Outside PrepareOutside(const World& w)
{
    Begin("accented folders");
    Check(GetACP() == 1252, "the ANSI code page is " + std::to_string(GetACP()) + ", not 1252");
    Outside o;
    const std::wstring dat = W(w.dat);
    o.eqpDir = dat + L"\\T\u00E9l\u00E9chargements";
    o.gameDir = dat + L"\\Spielst\u00E4nde";
    o.refusedDir = dat + L"\\\u0141\u00F3d\u017A";
    o.eqp = o.eqpDir + L"\\ZEVOZIDI.EQP";
    o.first = o.gameDir + L"\\first.sv1";
    o.second = o.gameDir + L"\\second.sv1";
    o.refused = o.refusedDir + L"\\third.sv1";
    o.firstGame = w.typical;
    o.secondGame = w.offMap;
    for (const std::wstring& d : {o.eqpDir, o.gameDir, o.refusedDir})
        if (!CreateDirectoryW(d.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("cannot make the folder " + U8(d));
    if (!WriteWide(o.eqp, gen::MakeEquipment(gen::EqpOptions{})) || !WriteWide(o.first, gen::MakeGame(o.firstGame)) ||
        !WriteWide(o.second, gen::MakeGame(o.secondGame)) || !WriteWide(o.refused, gen::MakeGame(o.secondGame)))
        Fail("cannot write the files in the accented folders");
    // The settings as the program writes them: its paths in the ANSI code page.
    const std::string text = Ansi(o.eqp) + "\r\n" + w.dat + "\r\n599 15 255 255 8 50 1 1 1 1 1 1 ";
    if (!gen::WriteFile(w.ini, gen::Bytes(text.begin(), text.end())))
        Fail("cannot write " + w.ini);
    End();
    return o;
}

// 16. A game on the command line, as Explorer's "Open with" gives it: the
// editor comes up with it loaded; the catalogue came from the accented
// folder the settings name, and the Options dialog shows that path.
HWND StartWithGame(Program& prog, const World& w, const Outside& o)
{
    Begin("game on the command line");
    const HWND main = StartEditor(prog, w, W(o.firstGame.title) + L" - Axis", o.first);
    Dialog d(main);
    CheckUnitShown(d, Side(o.firstGame, true), 0, "the game given at start");
    d.click(IDC_OPTIONS);
    Dialog options(prog.Wait(L"Options"));
    CheckEq("the catalogue's path in Options", options.text(IDC_OPT_PATH), o.eqp);
    options.click(IDCANCEL);
    prog.WaitGone(options.hwnd(), "the Options dialog");
    End();
    return main;
}

// 17. Save writes the game in its accented folder (and its copy beside
// it); Load opens in the folder the settings remember, and takes a game
// of "Spielstände"; one in "Łódź" is refused in the chooser.
void AccentedLoadAndSave(const Program& prog, const Dialog& main, const World& w, const Outside& o)
{
    Begin("accented save and load");
    Expected want{gen::MakeGame(o.firstGame)};
    // A copy: the vector Side gives lives only to the end of the line.
    const gen::Unit unit = Side(o.firstGame, true)[0];
    main.type(IDC_EXPERIENCE, L"200");
    want.exp(RecordOf(o.firstGame.size, unit), 200);
    main.click(IDC_SAVE);
    CheckFile("the game in Spielst\xC3\xA4nde after Save", Ansi(o.first), want.bytes);
    CheckFile("the copy before the first Save", Ansi(o.first) + ".bak", gen::MakeGame(o.firstGame));
    main.click(IDC_LOAD);
    HWND chooser = prog.Wait(L"Open");
    CheckEq("the folder the chooser opened in", Dialog(chooser).text(cmb2), LastPart(w.dat));
    TypeAndOpen(chooser, o.refused);
    Answer(prog, ExpectMessage(prog, L"Error", Unusable(o.refused, L"\u0141")), IDOK);
    chooser = prog.Wait(L"Open");
    CheckEq("the folder the chooser opened in again", Dialog(chooser).text(cmb2), std::wstring(L"\u0141\u00F3d\u017A"));
    TypeAndOpen(chooser, o.second);
    prog.WaitGone(chooser, "the File Open chooser");
    const std::wstring caption = W(o.secondGame.title) + L" - Axis";
    if (!WaitUntil([&] { return main.caption() == caption; }))
        Fail(Is("the caption after Load", main.caption(), caption) + "; " + prog.Shown());
    End();
}

// 18. A second start with a game hands it to the running editor and ends
// with 0; the editor asks about its unsaved edit, then loads it.
void SecondStartWithGame(const Program& prog, const Dialog& main, const World& w, const Outside& o)
{
    Begin("second start with a game");
    main.type(IDC_STRENGTH, L"9");
    Program second;
    if (!second.Start(w.exe, w.dir, o.first))
        Fail("cannot start a second " + w.exe);
    const long code = second.WaitEnd(kWaitMs);
    if (code < 0)
        second.Kill();
    CheckEq("the exit code of the second start", code, 0L);
    const Message m = ExpectMessage(prog, L"Note", o.second + L"\nhas changes that are not saved.\n\nDiscard them?",
                                    {L"Yes", L"No"});
    Answer(prog, m, IDYES);
    const std::wstring caption = W(o.firstGame.title) + L" - Axis";
    if (!WaitUntil([&] { return main.caption() == caption; }))
        Fail(Is("the caption after the handed game", main.caption(), caption) + "; " + prog.Shown());
    // As saved in the step before.
    std::vector<gen::Unit> axis = Side(o.firstGame, true);
    axis[0].exp = 200;
    CheckUnitShown(main, axis, 0, "the handed game");
    End();
}

// Drops files on a window of the editor as the shell does, from inside the
// editor's process (dropper.dll).
bool Drop(const std::string& dropper, HWND target, const std::vector<std::wstring>& files)
{
    std::wstring paths;
    for (const std::wstring& f : files)
        paths += f + L'\0';
    paths += L'\0';
    const size_t bytes = paths.size() * sizeof(wchar_t);
    return bytes <= 65536 &&
           InsideEditor(dropper, target, "DropHook", L"Local\\RedarDriveDropPaths", 65536, L"RedarDriveDrop",
                        L"Local\\RedarDriveDropDone", [&](void* view) { std::memcpy(view, paths.data(), bytes); },
                        nullptr);
}

// 19. A game dropped on the main dialog is loaded as Load loads it; one in
// "Łódź" is refused with the chooser's message.
void Dropped(const Program& prog, const Dialog& main, const std::string& dropper, const Outside& o)
{
    Begin("dropped game");
    if (!Drop(dropper, main.hwnd(), {o.second, o.first}))
        Fail("cannot drop files on the editor (" + dropper + ")");
    const std::wstring caption = W(o.secondGame.title) + L" - Axis";
    if (!WaitUntil([&] { return main.caption() == caption; }))
        Fail(Is("the caption after the drop", main.caption(), caption) + "; " + prog.Shown());
    CheckUnitShown(main, Side(o.secondGame, true), 0, "the dropped game");
    if (!Drop(dropper, main.hwnd(), {o.refused}))
        Fail("cannot drop files on the editor (" + dropper + ")");
    Answer(prog, ExpectMessage(prog, L"Error", Unusable(o.refused, L"\u0141")), IDOK);
    CheckEq("the caption after the refused drop", main.caption(), caption);
    End();
}

// 20. At Exit the settings hold the accented paths in the ANSI code page:
// the catalogue and the folder of the last chosen game.
void AccentedSettings(Program& prog, const Dialog& main, const World& w, const Outside& o)
{
    Begin("accented settings");
    main.click(IDOK);
    CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
    const std::string text = Ansi(o.eqp) + "\r\n" + Ansi(o.gameDir) + "\r\n599 15 255 255 8 50 1 1 1 1 1 1 ";
    const gen::Bytes got = gen::ReadFile(w.ini);
    Check(got == gen::Bytes(text.begin(), text.end()),
          Is("redar.ini", W(std::string(got.begin(), got.end())), W(text)));
    End();
}

// 20b. A close of the main window from outside (the task list, taskkill):
// with an unsaved edit the player is asked as at Exit, and No keeps the
// dialog and the edit; under the Options dialog nothing happens; Yes ends
// the editor with 0 and leaves the game as it was.
void ClosedFromOutside(const World& w, const Outside& o)
{
    Begin("closed from outside");
    const gen::Bytes game = gen::ReadFile(Ansi(o.second));
    Program prog;
    Dialog main(StartEditor(prog, w, W(o.secondGame.title) + L" - Axis", o.second));
    const HWND mainWindow = FindWindowA("Tvk Edit", nullptr);
    if (!mainWindow || ProcessOf(mainWindow) != prog.Pid())
        Fail("the editor's main window is not found");
    main.type(IDC_STRENGTH, L"9");
    const std::wstring question = o.second + L"\nhas changes that are not saved.\n\nDiscard them?";
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    Answer(prog, ExpectMessage(prog, L"Note", question, {L"Yes", L"No"}), IDNO);
    Check(prog.Running() && IsWindowVisible(main.hwnd()), "the editor closed after No");
    CheckEq("the Strength box after No", main.text(IDC_STRENGTH), std::wstring(L"9"));
    main.click(IDC_OPTIONS);
    Dialog options(prog.Wait(L"Options"));
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    Sleep(300);
    Check(prog.Find(L"Options") == options.hwnd() && !prog.Find(L"Note"),
          "a close under the Options dialog did something; " + prog.Shown());
    options.click(IDCANCEL);
    prog.WaitGone(options.hwnd(), "the Options dialog");
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    Answer(prog, ExpectMessage(prog, L"Note", question, {L"Yes", L"No"}), IDYES);
    CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
    Check(gen::ReadFile(Ansi(o.second)) == game, "the game changed");
    End();
}

// 20c. Every close aimed at the editor asks about an unsaved edit as Exit
// does: the hidden main window's WM_CLOSE (the task list), the dialog's
// WM_CLOSE (a program closing it) and its SC_CLOSE (Alt+F4, the title
// bar, the taskbar's "Close window"). No keeps the dialog and the edit;
// with nothing unsaved the editor ends at once with 0. Esc is ignored.
void ClosesOfTheDialog(const World& w, const Outside& o)
{
    Begin("closes of the dialog");
    struct Way {
        const char* name;
        bool toDialog;
        UINT msg;
        WPARAM wp;
    };
    const Way ways[] = {{"the main window's WM_CLOSE", false, WM_CLOSE, 0},
                        {"the dialog's WM_CLOSE", true, WM_CLOSE, 0},
                        {"the dialog's SC_CLOSE", true, WM_SYSCOMMAND, SC_CLOSE}};
    const std::wstring question = o.second + L"\nhas changes that are not saved.\n\nDiscard them?";
    for (const Way& way : ways) {
        const std::string name = way.name;
        Program prog;
        Dialog main(StartEditor(prog, w, W(o.secondGame.title) + L" - Axis", o.second));
        const HWND mainWindow = FindWindowA("Tvk Edit", nullptr);
        if (!mainWindow || ProcessOf(mainWindow) != prog.Pid())
            Fail("the editor's main window is not found");
        const HWND target = way.toDialog ? main.hwnd() : mainWindow;
        const std::wstring shown = main.text(IDC_STRENGTH);
        main.type(IDC_STRENGTH, L"9");
        main.focus(IDC_STRENGTH);
        main.key(VK_ESCAPE);
        Sleep(300);
        Check(prog.Running() && IsWindowVisible(main.hwnd()) && !prog.Find(L"Note"),
              name + ": Esc did something; " + prog.Shown());
        PostMessageW(target, way.msg, way.wp, 0);
        Answer(prog, ExpectMessage(prog, L"Note", question, {L"Yes", L"No"}), IDNO);
        Check(prog.Running() && IsWindowVisible(main.hwnd()), name + ": the editor closed after No");
        CheckEq(name + ": the Strength box after No", main.text(IDC_STRENGTH), std::wstring(L"9"));
        main.type(IDC_STRENGTH, shown);
        PostMessageW(target, way.msg, way.wp, 0);
        const long code = prog.WaitEnd(kWaitMs);
        if (code < 0)
            Fail(name + ": with nothing unsaved the editor did not end; " + prog.Shown());
        CheckEq(name + ": the exit code", code, 0L);
    }
    End();
}

// The editor's message boxes with this caption that are up at once.
long MessagesUp(const Program& prog, const std::wstring& caption)
{
    long n = 0;
    for (HWND h : TopWindows(prog.Pid()))
        if (ClassOf(h) == "#32770" && Caption(h) == caption)
            ++n;
    return n;
}

// A second start with file while the first editor runs: it ends with 0.
void HandOver(const World& w, const std::wstring& file)
{
    Program second;
    if (!second.Start(w.exe, w.dir, file))
        Fail("cannot start a second " + w.exe);
    const long code = second.WaitEnd(kWaitMs);
    if (code < 0)
        second.Kill();
    CheckEq("the exit code of the second start", code, 0L);
}

// 20d. A game handed over while the editor asks something waits: under the
// close question no second question comes, and the game is offered once
// that question is answered; under Load's chooser it is offered after the
// chosen game is shown, with a question of its own; under the refusal of
// a dropped path the editor cannot use, no question comes until it is
// closed, and the game is offered then.
void HandOverUnderQuestions(const World& w, const Outside& o, const std::string& dropper)
{
    Begin("hand-over under a question");
    const std::wstring question = o.second + L"\nhas changes that are not saved.\n\nDiscard them?";
    const std::wstring first = W(o.firstGame.title) + L" - Axis";
    {
        Program prog;
        Dialog main(StartEditor(prog, w, W(o.secondGame.title) + L" - Axis", o.second));
        main.type(IDC_STRENGTH, L"9");
        PostMessageW(main.hwnd(), WM_CLOSE, 0, 0);
        const Message asked = ExpectMessage(prog, L"Note", question, {L"Yes", L"No"});
        HandOver(w, o.first);
        Sleep(300);
        CheckEq("the questions up after a hand-over under the close question", MessagesUp(prog, L"Note"), 1L);
        Answer(prog, asked, IDNO);
        Answer(prog, ExpectMessage(prog, L"Note", question, {L"Yes", L"No"}), IDYES);
        if (!WaitUntil([&] { return main.caption() == first; }))
            Fail(Is("the caption after the handed game", main.caption(), first) + "; " + prog.Shown());
        main.click(IDOK);
        CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
    }
    {
        Program prog;
        Dialog main(StartEditor(prog, w, W(o.secondGame.title) + L" - Axis", o.second));
        main.click(IDC_LOAD);
        const HWND chooser = prog.Wait(L"Open");
        HandOver(w, o.first);
        Sleep(300);
        Check(!prog.Find(L"Note") && main.caption() == W(o.secondGame.title) + L" - Axis",
              "the handed game did not wait for the chooser; " + prog.Shown());
        TypeAndOpen(chooser, o.second);
        prog.WaitGone(chooser, "the File Open chooser");
        const Message offered = ExpectMessage(
            prog, L"Note",
            o.first + L"\nwas given to the editor while another game was being loaded.\n\nOpen it instead of " +
                o.second + L"?",
            {L"Yes", L"No"});
        Answer(prog, offered, IDYES);
        if (!WaitUntil([&] { return main.caption() == first; }))
            Fail(Is("the caption after the handed game", main.caption(), first) + "; " + prog.Shown());
        main.click(IDOK);
        CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
    }
    {
        Program prog;
        Dialog main(StartEditor(prog, w, W(o.secondGame.title) + L" - Axis", o.second));
        main.type(IDC_STRENGTH, L"9");
        if (!Drop(dropper, main.hwnd(), {o.refused}))
            Fail("cannot drop files on the editor (" + dropper + ")");
        const Message refusal = ExpectMessage(prog, L"Error", Unusable(o.refused, L"\u0141"));
        HandOver(w, o.first);
        Sleep(300);
        Check(!prog.Find(L"Note") && main.caption() == W(o.secondGame.title) + L" - Axis",
              "the handed game did not wait for the refusal of a dropped path; " + prog.Shown());
        Answer(prog, refusal, IDOK);
        Answer(prog, ExpectMessage(prog, L"Note", question, {L"Yes", L"No"}), IDYES);
        if (!WaitUntil([&] { return main.caption() == first; }))
            Fail(Is("the caption after the handed game", main.caption(), first) + "; " + prog.Shown());
        main.click(IDOK);
        CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
    }
    End();
}

// 20e. A second start while the editor is ending (its settings message
// up) is refused, and runs as the editor itself with its game; so does a
// start while another program holds the editor's name and shows no editor.
void StartsTheEditorRefuses(const World& w, const Outside& o)
{
    Begin("refused hand-over");
    const std::wstring first = W(o.firstGame.title) + L" - Axis";
    if (!SetFileAttributesA(w.ini.c_str(), FILE_ATTRIBUTE_READONLY))
        Fail("cannot mark " + w.ini + " read-only");
    {
        Program prog;
        Dialog main(StartEditor(prog, w, W(o.secondGame.title) + L" - Axis", o.second));
        main.click(IDOK);
        const Message notSaved = ReadMessage(prog.Wait(L"Error"));
        Program second;
        if (!second.Start(w.exe, w.dir, o.first))
            Fail("cannot start a second " + w.exe);
        Dialog own(second.Wait(first, kFirstWindowMs));
        // As saved in the accented save step.
        std::vector<gen::Unit> axis = Side(o.firstGame, true);
        axis[0].exp = 200;
        CheckUnitShown(own, axis, 0, "the game of the start that was refused");
        Answer(prog, notSaved, IDOK);
        CheckEq("the first editor's exit code", prog.WaitEnd(kWaitMs), 0L);
        own.click(IDOK);
        Answer(second, ReadMessage(second.Wait(L"Error")), IDOK);
        CheckEq("the second editor's exit code", second.WaitEnd(kWaitMs), 0L);
    }
    SetFileAttributesA(w.ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    {
        HANDLE name = CreateMutexA(nullptr, TRUE, "Local\\REDAR Tvk Edit");
        if (!name || GetLastError() == ERROR_ALREADY_EXISTS)
            Fail("cannot take the editor's name");
        Program prog;
        Dialog main(StartEditor(prog, w, first, o.first));
        main.click(IDOK);
        CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
        ReleaseMutex(name);
        CloseHandle(name);
    }
    End();
}

// 21. A game on the command line of a first start comes after the New
// Installation dialog.
void GameAfterSetup(const World& w, const Outside& o)
{
    Begin("game after setup");
    DeleteFileA(w.ini.c_str());
    Program prog;
    Dialog setup(StartEditor(prog, w, kNewCaption, o.second));
    setup.click(IDC_NEW_BROWSE);
    Choose(prog, setup.hwnd(), Ansi(o.eqp), kEqpFilter, std::wstring());
    if (!WaitUntil([&] { return setup.text(IDC_NEW_PATH) == o.eqp; }))
        Report(Is("the path box after Browse", setup.text(IDC_NEW_PATH), o.eqp));
    setup.click(IDOK);
    Dialog main(prog.Wait(W(o.secondGame.title) + L" - Axis"));
    CheckUnitShown(main, Side(o.secondGame, true), 0, "the game given at the first start");
    main.click(IDOK);
    CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
    End();
}

// 22. Editors started at the same moment: one runs, the others end at once
// with 0.
void SimultaneousStarts(const World& w)
{
    Begin("simultaneous starts");
    DeleteFileA(w.ini.c_str());
    std::vector<std::unique_ptr<Program>> editors;
    for (int i = 0; i < 4; ++i) {
        editors.push_back(std::make_unique<Program>());
        if (!editors.back()->Start(w.exe, w.dir))
            Fail("cannot start " + w.exe);
    }
    auto running = [&] {
        long n = 0;
        for (const auto& e : editors)
            n += e->Running() ? 1 : 0;
        return n;
    };
    WaitUntil([&] { return running() == 1; }, kFirstWindowMs);
    CheckEq("the editors still running", running(), 1L);
    for (const auto& e : editors) {
        if (!e->Running())
            CheckEq("the exit code of a later start", e->WaitEnd(0), 0L);
    }
    for (const auto& e : editors) {
        if (e->Running())
            e->Wait(kNewCaption, kFirstWindowMs);
        e->Kill();
    }
    End();
}

// 23. The session ends while the New Installation dialog of a first start
// is up: nothing was read or accepted, so no settings file is written.
void SessionEndInSetup(const World& w)
{
    Begin("session end in setup");
    DeleteFileA(w.ini.c_str());
    Program prog;
    StartEditor(prog, w, kNewCaption);
    SendToAll(prog.Pid(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendToAll(prog.Pid(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    const long code = prog.WaitEnd(kWaitMs);
    if (code < 0)
        Fail("the editor did not end at the end of the session; " + prog.Shown());
    CheckEq("the exit code", code, 0L);
    const gen::Bytes got = gen::ReadFile(w.ini);
    if (GetFileAttributesA(w.ini.c_str()) != INVALID_FILE_ATTRIBUTES)
        Report(Is("redar.ini", W(std::string(got.begin(), got.end())), std::wstring(L"(none)")));
    End();
}

// 24. The program in a folder named with letters beyond the code page: its
// settings are read there and written there at Exit, never into the folder
// of look-alike letters that the code page would make of the name.
void OtherLettersFolder(const World& w)
{
    Begin("program folder of other letters");
    const std::wstring folder = W(w.dir) + L"\\\u0141\u00f3d\u017a";
    const std::wstring lookAlike = W(w.dir) + L"\\L\u00f3dz";
    const std::wstring exe = folder + L"\\REDAR.EXE";
    const std::wstring ini = folder + L"\\redar.ini";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(lookAlike.c_str(), nullptr);
    DeleteFileW((lookAlike + L"\\redar.ini").c_str());
    if (!CopyFileW(W(w.exe).c_str(), exe.c_str(), FALSE))
        Fail("cannot copy " + w.exe + " into the folder of other letters");
    const std::string text = w.eqp + "\r\n" + w.dat + "\r\n599 15 255 255 8 50 1 1 1 1 1 1 ";
    const gen::Bytes settings(text.begin(), text.end());
    if (!WriteWide(ini, settings))
        Fail("cannot write the settings into the folder of other letters");
    Program prog;
    if (!prog.Start(exe, folder))
        Fail("cannot start the program in the folder of other letters");
    // Read there: no New Installation dialog. Then written anew at Exit.
    Dialog main(prog.Wait(L"Axis", kFirstWindowMs));
    if (!DeleteFileW(ini.c_str()))
        Fail("cannot remove the settings read");
    main.click(IDOK);
    CheckEq("the exit code", prog.WaitEnd(kWaitMs), 0L);
    gen::Bytes got;
    HANDLE h = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        uint8_t buf[512];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
            got.insert(got.end(), buf, buf + n);
        CloseHandle(h);
    }
    if (got != settings)
        Report(Is("redar.ini beside the program", W(std::string(got.begin(), got.end())), W(text)));
    Check(GetFileAttributesW((lookAlike + L"\\redar.ini").c_str()) == INVALID_FILE_ATTRIBUTES,
          "a redar.ini was written into the folder of look-alike letters");
    End();
}

// 25. An installed program (redar.installed beside REDAR.EXE) keeps its
// settings in the player's folder, %APPDATA%\Tvk Edit: read there, written
// there at Exit, though its own folder takes files; a redar.ini in its own
// folder is neither read nor written.
void InstalledSettings(const World& w)
{
    Begin("installed settings");
    const std::string folder = w.dir + "\\installed";
    const std::string exe = folder + "\\REDAR.EXE";
    const std::string appdata = w.dir + "\\appdata";
    const std::string own = appdata + "\\Tvk Edit\\redar.ini";
    if (!MakeFolder(folder) || !MakeFolder(appdata + "\\Tvk Edit"))
        Fail("cannot make the folders of the installed program");
    if (!CopyFileA(w.exe.c_str(), exe.c_str(), FALSE))
        Fail("cannot copy " + w.exe + " to " + exe);
    const std::string decoyText = "Z:\\nowhere\\ZEVOZIDI.EQP\r\n\r\n599 15 255 255 8 50 1 1 1 1 1 1 ";
    const gen::Bytes decoy(decoyText.begin(), decoyText.end());
    const std::string text = w.eqp + "\r\n" + w.dat + "\r\n599 15 255 255 8 50 1 1 1 1 1 1 ";
    const gen::Bytes settings(text.begin(), text.end());
    if (!gen::WriteFile(folder + "\\redar.installed", {'1', '\r', '\n'}) ||
        !gen::WriteFile(folder + "\\redar.ini", decoy) || !gen::WriteFile(own, settings))
        Fail("cannot write the files of the installed program");
    auto names = [&] {
        std::vector<std::string> found;
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return found;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                found.push_back(data.cFileName);
        } while (FindNextFileA(h, &data));
        FindClose(h);
        std::sort(found.begin(), found.end());
        return found;
    };
    // The program's environment is the driver's.
    std::vector<char> was(32768);
    const DWORD had = GetEnvironmentVariableA("APPDATA", was.data(), static_cast<DWORD>(was.size()));
    SetEnvironmentVariableA("APPDATA", appdata.c_str());
    Program prog;
    const bool started = prog.Start(exe, folder);
    SetEnvironmentVariableA("APPDATA", had > 0 && had < was.size() ? was.data() : nullptr);
    if (!started)
        Fail("cannot start " + exe);
    // The player's settings name the catalogue: no Unable dialog.
    Dialog main(prog.Wait(L"Axis", kFirstWindowMs));
    if (!DeleteFileA(own.c_str()))
        Fail("cannot remove " + own);
    main.click(IDOK);
    CheckEq("the exit code", prog.WaitEnd(kWaitMs), 0L);
    const gen::Bytes got = gen::ReadFile(own);
    if (got != settings)
        Report(Is("the player's redar.ini", W(std::string(got.begin(), got.end())), W(text)));
    Check(gen::ReadFile(folder + "\\redar.ini") == decoy, "the program folder's redar.ini changed");
    const std::vector<std::string> expected = {"REDAR.EXE", "redar.ini", "redar.installed"};
    Check(names() == expected, "the program folder holds other files than before");
    End();
}

// ---- an installed editor, started by the open command of the saved games ----

// The registered command ("<folder>\REDAR.EXE" "%1") run for a game as the
// shell runs it, from the game's folder: after the first start's setup the
// game shows. Exit keeps the settings in the player's folder
// (%APPDATA%\Tvk Edit\redar.ini), never in the program folder, and leaves
// the game as it was.
int OpenedByCommand(const std::wstring& command, const std::string& gameDir)
{
    Program prog;
    try {
        Begin("prepare");
        const std::string dir = WindowsPath(gameDir);
        const std::string eqp = dir + "\\ZEVOZIDI.EQP";
        const std::string game = dir + "\\opened.sv1";
        const gen::GameOptions options = gen::TypicalGame(5);
        const gen::Bytes bytes = gen::MakeGame(options);
        if (!MakeFolder(dir) || !gen::WriteFile(eqp, gen::MakeEquipment(gen::EqpOptions{})) ||
            !gen::WriteFile(game, bytes))
            Fail("cannot write the game files into " + dir);
        char appData[MAX_PATH] = {};
        if (!GetEnvironmentVariableA("APPDATA", appData, MAX_PATH))
            Fail("APPDATA is not set");
        const std::string ini = std::string(appData) + "\\Tvk Edit\\redar.ini";
        // Settings of an earlier run would skip the setup this run plays.
        DeleteFileA(ini.c_str());
        std::wstring line = command;
        const size_t at = line.find(L"%1");
        if (at == std::wstring::npos)
            Fail("the open command " + Q(command) + " has no %1");
        line.replace(at, 2, W(game));
        if (line.size() < 2 || line[0] != L'"' || line.find(L'"', 1) == std::wstring::npos)
            Fail("the open command " + Q(command) + " does not start with the program in quotes");
        const std::string exe = U8(line.substr(1, line.find(L'"', 1) - 1));
        const std::string folder = exe.substr(0, exe.find_last_of('\\'));
        Check(GetFileAttributesA((folder + "\\redar.installed").c_str()) != INVALID_FILE_ATTRIBUTES,
              "there is no redar.installed beside " + exe);
        End();

        Begin("opened by the open command");
        if (!prog.StartLine(line, dir))
            Fail("cannot run " + Q(line));
        Dialog setup(prog.Wait(kNewCaption, kFirstWindowMs));
        setup.click(IDC_NEW_BROWSE);
        Choose(prog, setup.hwnd(), eqp, kEqpFilter, std::wstring());
        if (!WaitUntil([&] { return setup.text(IDC_NEW_PATH) == W(eqp); }))
            Report(Is("the path box after Browse", setup.text(IDC_NEW_PATH), W(eqp)));
        setup.click(IDOK);
        Dialog main(prog.Wait(W(options.title) + L" - Axis"));
        CheckUnitShown(main, Side(options, true), 0, "the game the open command was given");
        main.click(IDOK);
        CheckEq("the editor's exit code", prog.WaitEnd(kWaitMs), 0L);
        const std::string after = Differences(gen::ReadFile(game), bytes);
        Check(after.empty(), "the game changed: " + after);
        End();

        Begin("settings in the player's folder");
        const gen::Bytes got = gen::ReadFile(ini);
        const std::string first = eqp + "\r\n";
        Check(got.size() > first.size() && std::equal(first.begin(), first.end(), got.begin()),
              ini + " does not name the catalogue first: " + Q(W(std::string(got.begin(), got.end()))));
        Check(GetFileAttributesA((folder + "\\redar.ini").c_str()) == INVALID_FILE_ATTRIBUTES,
              "the editor wrote its settings into the program folder " + folder);
        End();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        Report(std::string("the driver stopped: ") + e.what());
    }
    prog.Kill();
    std::printf("%d step(s) failed\n", gFailed);
    return gFailed ? 1 : 0;
}

// ---- the installer's pages -------------------------------------------------------

// The visible control of that class and text in the installer's window (its
// pages are dialogs inside it), or null.
HWND SetupControl(HWND setup, const std::string& cls, const std::wstring& text)
{
    for (HWND w : Children(setup))
        if (IsWindowVisible(w) && ClassOf(w) == cls && Caption(w) == text)
            return w;
    return nullptr;
}

// The visible edit box of the installer's window that holds a folder.
std::wstring SetupFolderBox(HWND setup)
{
    for (HWND w : Children(setup))
        if (IsWindowVisible(w) && ClassOf(w) == "Edit")
            return Caption(w);
    return std::wstring();
}

// The installer started without options: its first page offers the
// player's install (checked) and the install for everyone; each choice
// shows its own folder on the next page. Cancel, confirmed, ends it having
// installed nothing.
int SetupPages(const std::string& setupExe, const std::string& workDir)
{
    const std::wstring kMe = L"Only for me (no administrator rights needed)";
    const std::wstring kAll = L"For everyone who uses this computer (asks for administrator rights)";
    Program prog;
    try {
        Begin("the installer's choice of whom for");
        char local[MAX_PATH] = {}, programs[MAX_PATH] = {};
        if (!GetEnvironmentVariableA("LOCALAPPDATA", local, MAX_PATH) ||
            !GetEnvironmentVariableA("ProgramFiles", programs, MAX_PATH))
            Fail("LOCALAPPDATA or ProgramFiles is not set");
        if (!prog.Start(WindowsPath(setupExe), WindowsPath(workDir)))
            Fail("cannot start " + setupExe);
        const HWND setup = prog.Wait(L"Tvk Edit Setup", kFirstWindowMs);
        HWND me = nullptr;
        if (!WaitUntil([&] { return (me = SetupControl(setup, "Button", kMe)) && SetupControl(setup, "Button", kAll); }))
            Fail("the first page does not offer " + Q(kMe) + " and " + Q(kAll));
        CheckEq("the player's install checked at the start", Ask(me, BM_GETCHECK, 0, 0) == BST_CHECKED, true);
        const HWND next = GetDlgItem(setup, IDOK), back = GetDlgItem(setup, 3);
        // (The page makes its controls anew each time it is shown.)
        for (const auto& [choice, folder] : {std::pair{kAll, W(programs) + L"\\Tvk Edit"},
                                             std::pair{kMe, W(local) + L"\\Programs\\Tvk Edit"}}) {
            HWND radio = nullptr;
            if (!WaitUntil([&] { return (radio = SetupControl(setup, "Button", choice)) != nullptr; }))
                Fail("the first page does not offer " + Q(choice) + " again after Back");
            PostMessageW(radio, BM_CLICK, 0, 0);
            if (!WaitUntil([&] { return Ask(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; }))
                Fail("the choice " + Q(choice) + " is not taken");
            PostMessageW(next, BM_CLICK, 0, 0);
            if (!WaitUntil([&] { return SetupFolderBox(setup) == folder; }))
                Fail(Is("the folder offered after " + Q(choice), SetupFolderBox(setup), folder));
            PostMessageW(back, BM_CLICK, 0, 0);
        }
        PostMessageW(GetDlgItem(setup, IDCANCEL), BM_CLICK, 0, 0);
        HWND box = nullptr;
        // The question has the installer's caption too.
        auto question = [&] {
            for (HWND w : TopWindows(prog.Pid()))
                if (w != setup && ClassOf(w) == "#32770" && Caption(w) == L"Tvk Edit Setup")
                    return w;
            return HWND{};
        };
        if (!WaitUntil([&] { return (box = question()) != nullptr; }))
            Fail("Cancel asks nothing; " + prog.Shown());
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
        Check(prog.WaitEnd(kWaitMs) >= 0, "the installer did not end after Cancel");
        End();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        Report(std::string("the driver stopped: ") + e.what());
    }
    prog.Kill();
    std::printf("%d step(s) failed\n", gFailed);
    return gFailed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    CoInitialize(nullptr); // for Active Accessibility
    // redar_drive --open COMMAND GAMEDIR: an installed editor (OpenedByCommand).
    if (argc == 4 && std::strcmp(argv[1], "--open") == 0) {
        return OpenedByCommand(W(argv[2]), argv[3]);
    }
    // redar_drive --setup-pages SETUP.EXE WORKDIR: the installer's first pages (SetupPages).
    if (argc == 4 && std::strcmp(argv[1], "--setup-pages") == 0)
        return SetupPages(argv[2], argv[3]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: redar_drive REDAR.EXE WORKDIR DROPPER.DLL\n");
        return 2;
    }
    const std::vector<std::string> steps = {"prepare",   "first start",       "load",         "refused value",
                                            "save",      "long path refused", "refused save", "side switch refused", "replace",    "transport",
                                            "information", "keyboard and screen readers", "view statistics", "options",      "inside the editor", "save edits",
                                            "file in use", "session end kept for edits",
                                            "second start", "exit",           "settings file",
                                            "session ends", "killed and restored", "forced session end", "settings not written", "without the catalogue", "accented folders",
                                            "game on the command line", "accented save and load",
                                            "second start with a game", "dropped game", "accented settings",
                                            "closed from outside", "closes of the dialog",
                                            "hand-over under a question", "refused hand-over",
                                            "game after setup", "simultaneous starts",
                                            "session end in setup", "program folder of other letters",
                                            "installed settings"};
    Program prog;
    bool stopped = false;
    try {
        const World w = Prepare(argv[1], argv[2]);
        const Dialog main(FirstStart(prog, w));
        LoadGame(prog, main, w);
        RefusedValue(prog, main, w);
        SaveGame(prog, main, w);
        LongPathRefused(prog, main, w);
        RefusedSave(prog, main);
        RefusedSwitch(prog, main, w);
        int entry = -1;
        const std::string name = ReplaceUnit(main, w, &entry);
        Transport(prog, main);
        Information(prog, main, w, name);
        Keyboard(prog, main);
        ViewStatistics(prog, main);
        Options(prog, main, w);
        InsideTheEditor(main, w, WindowsPath(argv[3]));
        SaveEdits(prog, main, w, name, entry);
        InUse(prog, main, w, gen::ReadFile(w.edge));
        SessionKeptForEdits(prog, main, w);
        SecondStart(prog, main, w);
        ExitAndSettings(prog, main, w);
        SessionEnds(w);
        KilledAndRestored(w);
        ForcedEndKeepsTheEdit(w);
        SettingsNotWritten(w);
        WithoutCatalogue(w);
        const Outside o = PrepareOutside(w);
        Program outside;
        const Dialog given(StartWithGame(outside, w, o));
        AccentedLoadAndSave(outside, given, w, o);
        SecondStartWithGame(outside, given, w, o);
        Dropped(outside, given, WindowsPath(argv[3]), o);
        AccentedSettings(outside, given, w, o);
        ClosedFromOutside(w, o);
        ClosesOfTheDialog(w, o);
        HandOverUnderQuestions(w, o, WindowsPath(argv[3]));
        StartsTheEditorRefuses(w, o);
        GameAfterSetup(w, o);
        SimultaneousStarts(w);
        SessionEndInSetup(w);
        OtherLettersFolder(w);
        InstalledSettings(w);
    } catch (const Abort&) {
        stopped = true;
    } catch (const std::exception& e) {
        Report(std::string("the driver stopped: ") + e.what());
        stopped = true;
    }
    const auto at = std::find(steps.begin(), steps.end(), gStep);
    if (stopped && at != steps.end() && at + 1 != steps.end()) {
        std::string rest;
        for (auto s = at + 1; s != steps.end(); ++s)
            rest += (rest.empty() ? "" : ", ") + *s;
        std::printf("not run: %s\n", rest.c_str());
    }
    prog.Kill();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gStart).count();
    std::printf("%d step(s) failed; %.1f s\n", gFailed, static_cast<double>(spent) / 1000.0);
    return gFailed ? 1 : 0;
}
