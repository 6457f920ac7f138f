// dropper.dll: files dropped on a window of another process, as the shell
// drops them. The driver sets DropHook on the editor's thread (a
// WH_GETMESSAGE hook, so the system loads this library into the editor)
// and posts the target window the message named kDropMessage; the hook
// then makes the drop in the editor's own memory, a DROPFILES block in a
// global memory handle holding the wide paths that the driver left in the
// file mapping named kDropPaths, posts the window WM_DROPFILES with it, and
// sets the driver's event.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

namespace {

const wchar_t kDropMessage[] = L"RedarDriveDrop";
const wchar_t kDropPaths[] = L"Local\\RedarDriveDropPaths";
constexpr size_t kPathsBytes = 65536;

// The paths, each ended by a zero, the last by two.
HGLOBAL MakeDrop(const wchar_t* paths)
{
    size_t chars = 0;
    while (paths[chars] || paths[chars + 1])
        ++chars;
    chars += 2;
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (!drop)
        return nullptr;
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), paths, chars * sizeof(wchar_t));
    GlobalUnlock(drop);
    return drop;
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DropHook(int code, WPARAM wp, LPARAM lp)
{
    auto* msg = reinterpret_cast<MSG*>(lp);
    if (code == HC_ACTION && wp == PM_REMOVE && msg && msg->message == RegisterWindowMessageW(kDropMessage)) {
        HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kDropPaths);
        const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kPathsBytes) : nullptr;
        if (view) {
            if (HGLOBAL drop = MakeDrop(static_cast<const wchar_t*>(view)))
                PostMessageW(msg->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            UnmapViewOfFile(view);
        }
        if (mapping)
            CloseHandle(mapping);
        // The driver waits for this.
        if (HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\RedarDriveDropDone")) {
            SetEvent(done);
            CloseHandle(done);
        }
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// What the driver asks from inside the editor's process, on the message
// named RedarDriveProbe: the COM state of the thread that runs the editor's
// windows (the hook tries to put it into COM's multithreaded mode and undoes
// that; RPC_E_CHANGED_MODE: the thread is still in a single-threaded
// apartment that somebody initialised and left), and whether a library the
// driver planted beside REDAR.EXE (planted.dll) is found by the system's
// search there. The answer goes into the file mapping named
// Local\RedarDriveProbe; then the driver's event is set.
struct Probe {
    HRESULT com;
    BOOL planted;
};

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeHook(int code, WPARAM wp, LPARAM lp)
{
    auto* msg = reinterpret_cast<MSG*>(lp);
    if (code == HC_ACTION && wp == PM_REMOVE && msg && msg->message == RegisterWindowMessageW(L"RedarDriveProbe")) {
        Probe probe = {};
        probe.com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(probe.com))
            CoUninitialize();
        HMODULE planted = LoadLibraryW(L"planted.dll");
        probe.planted = planted != nullptr;
        if (planted)
            FreeLibrary(planted);
        HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, L"Local\\RedarDriveProbe");
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof probe) : nullptr;
        if (view) {
            std::memcpy(view, &probe, sizeof probe);
            UnmapViewOfFile(view);
        }
        if (mapping)
            CloseHandle(mapping);
        if (HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\RedarDriveProbeDone")) {
            SetEvent(done);
            CloseHandle(done);
        }
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
