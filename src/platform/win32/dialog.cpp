// Modal dialogs on Windows: the template text compiled into the program
// (an RCDATA resource per template) read by the same parser as on Linux,
// made into an extended dialog template in memory and run by the system's
// own dialog manager. Tab, the arrow keys, Enter and Esc, radio groups and
// the default push button are the system's.
#include "platform/dlgparse.h"
#include "platform/win.h"
#include "platform/win32/styles.h"

#include <initguid.h>
#include <oleacc.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

[[noreturn]] void Die(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    // The text is UTF-8 (a template's name and line); the box shows it as such.
    wchar_t text[1024];
    if (!MultiByteToWideChar(CP_UTF8, 0, why.c_str(), -1, text, 1024))
        text[0] = 0;
    MessageBoxW(nullptr, text, L"Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(3);
}

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The parsed template of that name; parsed once, kept for the whole run.
const DlgTemplate& LoadTemplate(HINSTANCE inst, const char* name)
{
    static std::map<std::string, DlgTemplate> cache;
    const std::string key = Lower(name ? name : "");
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // Resource names are looked up regardless of case.
    HRSRC res = FindResourceA(inst, key.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL data = res ? LoadResource(inst, res) : nullptr;
    const char* text = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (!text)
        Die("dialog template \"" + std::string(name ? name : "") + "\" is not among the program's resources");
    DlgTemplate t;
    std::string error;
    if (!ParseTemplate(std::string_view(text, SizeofResource(inst, res)), name, &t, &error))
        Die(error);
    return cache.emplace(key, std::move(t)).first->second;
}

// An extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX
// items) in WORDs; strings in it are UTF-16 whatever the A or W call.
class TemplateWriter {
public:
    void word(WORD w) { words_.push_back(w); }
    void dword(DWORD d)
    {
        word(LOWORD(d));
        word(HIWORD(d));
    }
    void text(const std::string& utf8)
    {
        if (!utf8.empty()) {
            const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
            std::wstring wide(static_cast<size_t>(n), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
            for (wchar_t c : wide)
                word(static_cast<WORD>(c));
        }
        word(0);
    }
    void alignDword()
    {
        if (words_.size() % 2)
            word(0);
    }
    void patchWord(size_t at, WORD w) { words_[at] = w; }
    size_t size() const { return words_.size(); }
    const DLGTEMPLATE* data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<WORD> words_;
};

DWORD DialogStyle(const DlgTemplate& t)
{
    DWORD style = DS_SETFONT;
    for (const std::string& s : t.styles) {
#define REDAR_STYLE(word, value) \
    if (s == word)               \
        style |= value;
        REDAR_DIALOG_STYLES(REDAR_STYLE)
#undef REDAR_STYLE
    }
    return style;
}

// The window class (an atom of the predefined classes) and the style of a
// control, exactly as the template lists them.
void ControlClass(const DlgControl& c, WORD* atom, DWORD* style)
{
    switch (c.kind) {
#define REDAR_KIND(kind, name, classAtom, kindStyle) \
    case DlgControl::kind:                           \
        *atom = classAtom, *style = kindStyle;       \
        break;
        REDAR_CONTROL_KINDS(REDAR_KIND)
#undef REDAR_KIND
    }
    *style |= WS_CHILD | WS_VISIBLE;
#define REDAR_FLAG(member, value, applies) \
    if (c.member && (applies))             \
        *style |= value;
    REDAR_CONTROL_STYLES(REDAR_FLAG)
#undef REDAR_FLAG
}

TemplateWriter Build(const DlgTemplate& t, DWORD exStyle)
{
    TemplateWriter w;
    w.word(1);      // dlgVer
    w.word(0xFFFF); // signature: extended
    w.dword(0);     // helpID
    w.dword(exStyle);
    w.dword(DialogStyle(t));
    w.word(static_cast<WORD>(t.controls.size()));
    w.word(static_cast<WORD>(t.x));
    w.word(static_cast<WORD>(t.y));
    w.word(static_cast<WORD>(t.cx));
    w.word(static_cast<WORD>(t.cy));
    w.word(0); // no menu
    w.word(0); // the dialog class
    w.text(t.caption);
    w.word(static_cast<WORD>(t.pointSize));
    w.word(FW_NORMAL);
    w.word(MAKEWORD(FALSE, DEFAULT_CHARSET)); // italic, charset
    w.text(t.face);

    // Groups and tab stops are the template's own (the parser works them
    // out: a run of radio buttons is a group and one tab stop), and the
    // controls lie in template order, each label just before its control.
    for (const DlgControl& c : t.controls) {
        WORD atom = 0;
        DWORD style = 0;
        ControlClass(c, &atom, &style);

        w.alignDword();
        w.dword(0); // helpID
        w.dword(0); // exStyle
        w.dword(style);
        w.word(static_cast<WORD>(c.x));
        w.word(static_cast<WORD>(c.y));
        w.word(static_cast<WORD>(c.cx));
        w.word(static_cast<WORD>(c.cy));
        w.dword(static_cast<DWORD>(c.id));
        w.word(0xFFFF);
        w.word(atom);
        w.text(c.text);
        w.word(0); // no creation data
    }
    return w;
}

// What a running dialog keeps: its procedure and creation parameter, and
// its template's name for the messages of RequireControls.
struct Running {
    DLGPROC proc;
    LPARAM param;
    const char* name;
    const DlgTemplate* templ;
    IAccPropServices* names = nullptr; // while names are annotated
    bool com = false;                  // COM initialised for them, to be uninitialised with them
};

// The COM library, loaded at the first dialog that needs it.
HMODULE Ole()
{
    static HMODULE ole = SystemLibrary("ole32.dll");
    return ole;
}

// Its CoUninitialize.
using UninitFn = void(WINAPI*)();
UninitFn Uninit()
{
    static const UninitFn uninit =
        Ole() ? reinterpret_cast<UninitFn>(reinterpret_cast<void*>(GetProcAddress(Ole(), "CoUninitialize"))) : nullptr;
    return uninit;
}

// Screen readers name an edit box or list after the static text just
// before it in the window order, which the templates keep. One labelled
// otherwise (by a check box) or not at all gets its name, the same one the
// Linux edition gives, by Active Accessibility's dynamic annotation. COM is
// loaded only for a dialog that needs it, and initialised for the thread
// only while that dialog is up: each initialisation that succeeds (S_OK, or
// S_FALSE when it already was) is undone once, when the names go.
void AnnotateNames(HWND dlg, Running* running)
{
    const DlgTemplate& t = *running->templ;
    std::vector<const DlgControl*> unnamed;
    for (const DlgControl& c : t.controls) {
        const bool box = c.kind == DlgControl::Edit || c.kind == DlgControl::ListBox;
        if (box && (c.label < 0 || t.controls[static_cast<size_t>(c.label)].kind != DlgControl::Text))
            unnamed.push_back(&c);
    }
    if (unnamed.empty())
        return;
    HMODULE ole = Ole();
    using Init = HRESULT(WINAPI*)(void*, DWORD);
    using Create = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
    const auto init = ole ? reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(ole, "CoInitializeEx"))) : nullptr;
    const auto create = ole ? reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(ole, "CoCreateInstance"))) : nullptr;
    if (!init || !create || !Uninit())
        return;
    // (RPC_E_CHANGED_MODE: the thread is in COM already, in another mode,
    // and stays as it is.)
    const bool com = SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED));
    IAccPropServices* services = nullptr;
    if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                      reinterpret_cast<void**>(&services))) || !services) {
        if (com)
            Uninit()();
        return;
    }
    running->com = com;
    for (const DlgControl* c : unnamed) {
        const std::string name = SpokenName(t, *c);
        wchar_t wide[256];
        if (MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide, 256))
            services->SetHwndPropStr(GetDlgItem(dlg, c->id), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                     PROPID_ACC_NAME, wide);
    }
    running->names = services;
}

// The annotations go with the dialog.
void ClearNames(HWND dlg, Running* running)
{
    if (!running->names)
        return;
    MSAAPROPID name = PROPID_ACC_NAME;
    for (const DlgControl& c : running->templ->controls)
        if (c.id != -1)
            running->names->ClearHwndProps(GetDlgItem(dlg, c.id), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    running->names->Release();
    running->names = nullptr;
    if (running->com)
        Uninit()();
    running->com = false;
}

void SetProgramIcon(HWND dlg)
{
    HINSTANCE program = GetModuleHandleA(nullptr);
    auto icon = [&](int metricX, int metricY) {
        return reinterpret_cast<LPARAM>(LoadImageA(program, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                                   GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_SHARED));
    };
    SendMessageA(dlg, WM_SETICON, ICON_BIG, icon(SM_CXICON, SM_CYICON));
    SendMessageA(dlg, WM_SETICON, ICON_SMALL, icon(SM_CXSMICON, SM_CYSMICON));
}

INT_PTR CALLBACK Forward(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* running = reinterpret_cast<Running*>(lParam);
        SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(running));
        SetProgramIcon(dlg);
        AnnotateNames(dlg, running);
        return running->proc(dlg, msg, wParam, running->param);
    }
    auto* running = reinterpret_cast<Running*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (msg == WM_DESTROY && running)
        ClearNames(dlg, running);
    return running ? running->proc(dlg, msg, wParam, lParam) : FALSE;
}

} // namespace

INT_PTR DialogBoxParam(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc, LPARAM param)
{
    const DlgTemplate& t = LoadTemplate(inst, templ);
    // A dialog over no window, or over the main window that is never shown,
    // gets a button on the taskbar of its own.
    const DWORD exStyle = (!owner || !IsWindowVisible(owner)) ? WS_EX_APPWINDOW : 0;
    const TemplateWriter built = Build(t, exStyle);
    Running running{proc, param, t.name.c_str(), &t};
    return DialogBoxIndirectParamA(inst, built.data(), owner, Forward, reinterpret_cast<LPARAM>(&running));
}

INT_PTR DialogBox(HINSTANCE inst, const char* templ, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(inst, templ, owner, proc, 0);
}

void RequireControls(HWND dlg, std::initializer_list<int> ids)
{
    auto* running = reinterpret_cast<Running*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (!running)
        Die("RequireControls: not a dialog");
    for (int id : ids) {
        if (!GetDlgItem(dlg, id))
            Die("dialog template \"" + std::string(running->name) + "\" has no control with id " + std::to_string(id));
    }
}
