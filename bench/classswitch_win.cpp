// How long a class switch keeps the Windows edition's dialogs from
// answering: from the click's message until the dialog's thread answers a
// message again, as a player would feel it. Starts REDAR.EXE in a program
// folder that holds its settings and catalogue, clicks "All" and
// "Infantry" in turns in the main dialog and in View Statistics, and ends
// the editor it started (Exit, or its own process handle).
//
//   classswitch_win REDAR.EXE FOLDER [ROUNDS]     (default 11)
//
// Prints one line per dialog and radio: the median and the range in ms.
// The click is posted, as input is; the answer is the list's count asked by
// SendMessageTimeout, which the thread takes only between messages, so the
// wait ends once the fill is over.
#include <windows.h>

#include "resource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "classswitch_win: %s\n", why.c_str());
    std::exit(1);
}

double Now()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

LRESULT Ask(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, 30000, &result))
        Fail("the dialog did not answer in 30 s");
    return static_cast<LRESULT>(result);
}

struct Top {
    DWORD pid;
    const wchar_t* caption;
    HWND found;
};

// A visible dialog of the started process with this caption.
HWND FindDialog(DWORD pid, const wchar_t* caption)
{
    Top top{pid, caption, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* t = reinterpret_cast<Top*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t text[64] = L"";
            if (owner == t->pid && IsWindowVisible(w)) {
                SendMessageTimeoutW(w, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
                if (std::wstring(text) == t->caption) {
                    t->found = w;
                    return FALSE;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&top));
    return top.found;
}

HWND WaitDialog(DWORD pid, const wchar_t* caption)
{
    for (int i = 0; i < 300; ++i) {
        if (HWND w = FindDialog(pid, caption))
            return w;
        Sleep(100);
    }
    Fail("no dialog came up");
}

// One click on radio id, timed until the list holds want items (or, with
// want < 0, until it holds another count than before) and the dialog
// answers; gives the count.
double Click(HWND dlg, int radio, int list, long want, long* count)
{
    HWND box = GetDlgItem(dlg, list);
    const long before = static_cast<long>(Ask(box, LB_GETCOUNT, 0, 0));
    const double start = Now();
    PostMessageW(GetDlgItem(dlg, radio), BM_CLICK, 0, 0);
    long n = before;
    while (want < 0 ? n == before : n != want) {
        if (Now() - start > 30000)
            Fail("the list did not change in 30 s");
        n = static_cast<long>(Ask(box, LB_GETCOUNT, 0, 0));
    }
    Ask(dlg, WM_NULL, 0, 0);
    const double ms = Now() - start;
    *count = n;
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Rounds of "All" then "Infantry"; a first round, not counted, learns the
// counts of both.
void Switch(HWND dlg, const char* name, int all, int infantry, int list, int rounds)
{
    long nAll = 0, nInf = 0;
    Click(dlg, all, list, -1, &nAll);
    Sleep(200);
    nAll = static_cast<long>(Ask(GetDlgItem(dlg, list), LB_GETCOUNT, 0, 0));
    Click(dlg, infantry, list, -1, &nInf);
    Sleep(200);
    nInf = static_cast<long>(Ask(GetDlgItem(dlg, list), LB_GETCOUNT, 0, 0));
    if (nAll == nInf)
        Fail("All and Infantry list as many entries");
    std::vector<double> tAll, tInf;
    long n = 0;
    for (int r = 0; r < rounds; ++r) {
        tAll.push_back(Click(dlg, all, list, nAll, &n));
        Sleep(50);
        tInf.push_back(Click(dlg, infantry, list, nInf, &n));
        Sleep(50);
    }
    auto line = [&](const char* radio, long count, const std::vector<double>& t) {
        std::printf("%s, %s (%ld entries): median %.1f ms, %.1f to %.1f, %d clicks\n", name, radio, count, Median(t),
                    *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()), rounds);
    };
    line("All", nAll, tAll);
    line("Infantry", nInf, tInf);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("usage: classswitch_win REDAR.EXE FOLDER [ROUNDS]");
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string cmd = std::string("\"") + argv[1] + "\"";
    if (!CreateProcessA(argv[1], cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[2], &si, &pi))
        Fail("cannot start the editor");
    CloseHandle(pi.hThread);

    HWND editor = WaitDialog(pi.dwProcessId, L"Axis");
    Switch(editor, "main dialog", IDC_SHOW_ALL, IDC_INFANTRY, IDC_REPLACEMENTS, rounds);
    PostMessageW(GetDlgItem(editor, IDC_VIEW), BM_CLICK, 0, 0);
    HWND view = WaitDialog(pi.dwProcessId, L"View Statistics");
    Switch(view, "View Statistics", IDC_ALL, IDC_INFANTRY, IDC_STAT_LIST, rounds);
    PostMessageW(GetDlgItem(view, IDOK), BM_CLICK, 0, 0);
    for (int i = 0; i < 50 && IsWindow(view); ++i)
        Sleep(100);
    PostMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
    return 0;
}
