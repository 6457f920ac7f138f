// The main editor dialog "Tarvok2": its flags, its command dispatch and the
// commands Load, unit selection and Exit.
#include "editor/tvkedit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/busy.h"
#include "editor/commands.h"
#include "editor/keep.h"
#include "shell/eqplist.h"
#include "editor/limits/limits.h"
#include "editor/outside.h"
#include "editor/savecmd.h"
#include "editor/state.h"
#include "files/savegame.h"
#include "shell/app.h"
#include "shell/chooser.h"
#include "resource.h"

HWND hDlgEdit = nullptr;
int AXIS = 1;
int LOAD = 0;
int EQP = 1;
uint16_t CurPos = 0;
int16_t CurIdx = 0;

namespace {

unsigned g_loads = 0;

} // namespace

unsigned GamesLoaded()
{
    return g_loads;
}

void ResetEditorState()
{
    hDlgEdit = nullptr;
    AXIS = 1;
    LOAD = 0;
    EQP = 1;
    CurPos = 0;
    CurIdx = 0;
}

namespace {

// The main window while it keeps the session from ending for the unsaved
// edits. (hwndParent is set only once the whole run is over.)
HWND g_blockingEnd = nullptr;
// The main window the dialog runs over: the one that holds the session's end.
HWND g_owner = nullptr;

void Unblock()
{
    if (g_blockingEnd)
        ShutdownBlockReasonDestroy(g_blockingEnd);
    g_blockingEnd = nullptr;
}

void BlockFor(HWND wnd)
{
    char reason[120];
    std::snprintf(reason, sizeof reason, "Unsaved edits in %s", BaseName(szFileName));
    ShutdownBlockReasonCreate(wnd, reason);
    g_blockingEnd = wnd;
}

} // namespace

// Changes that no Save has written are only dropped when the user agrees;
// No, the default, goes back to editing.
bool MayDiscard(HWND dlg)
{
    if (!EditsPending(dlg))
        return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s\nhas changes that are not saved.\n\nDiscard them?",
                  szFileName);
    if (MessageBox(dlg, text, "Note", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return false;
    EditsGone();
    return true;
}

void HoldEndForEdits(bool pending)
{
    if (!pending)
        Unblock();
    else if (!g_blockingEnd && g_owner)
        BlockFor(g_owner);
}

namespace {

// The dialog ends with its game: nothing is loaded any more.
void EndEditor(HWND dlg)
{
    EditsGone();
    FreeImage();
    LOAD = 0;
    hDlgEdit = nullptr;
    EndDialog(dlg, 0);
}

void CmdExit(HWND dlg)
{
    if (!MayDiscard(dlg))
        return;
    EndEditor(dlg);
}

void CmdLoad(HWND dlg)
{
    if (!MayDiscard(dlg))
        return;
    // The chooser is asked here, not inside Load, so that a refused file
    // can be named. Start-up sets ChooseGameFile; a dialog run on its own
    // asks the File Open chooser directly.
    char path[80] = "";
    auto choose = ChooseGameFile ? ChooseGameFile : OpenFileName;
    const ChooserOwner owner(dlg);
    if (!choose(path, "Saved Games (*.sv*)|*.sv*|"))
        return;
    LoadAndShow(dlg, path);
}

void CmdSelect(HWND dlg)
{
    long values[9];
    if (!TestBoxes(dlg, 7, values)) {
        // The selection the user just made is taken back.
        SendDlgItemMessage(dlg, IDC_UNITS, LB_SETCURSEL, static_cast<WPARAM>(CurIdx), 0);
        return;
    }
    WriteBack(dlg, values, false);
    const LRESULT sel = SendDlgItemMessage(dlg, IDC_UNITS, LB_GETCURSEL, 0, 0);
    if (sel < 0 || sel >= UnitCount(dlg))
        return;
    CurIdx = static_cast<int16_t>(sel);
    CurPos = PosArr[CurIdx];
    ShowUnit(dlg);
}

enum Guard : unsigned {
    kAlways = 0,
    kLoad = 1,       // a saved game is loaded
    kEqp = 2,        // the catalogue may be used
    kSelChange = 4,  // the list's notification is a selection change
    kDblClick = 8,   // the list's notification is a double click
};

struct Command {
    int first, last;  // control ids
    unsigned guard;
    void (*run)(HWND dlg, WORD notify);
};

const Command kCommands[] = {
    {IDOK, IDOK, kAlways, [](HWND d, WORD) { CmdExit(d); }},
    {IDC_UNITS, IDC_UNITS, kLoad | kSelChange, [](HWND d, WORD) { CmdSelect(d); }},
    {IDC_REPLACE, IDC_REPLACE, kLoad | kEqp, [](HWND d, WORD) { CmdReplace(d); }},
    {IDC_SAVE, IDC_SAVE, kLoad, [](HWND d, WORD) { CmdSave(d); }},
    {IDC_MAX, IDC_MAX, kLoad, [](HWND d, WORD) { CmdMax(d); }},
    {IDC_CHANGE, IDC_CHANGE, kLoad | kEqp, [](HWND d, WORD) { CmdChange(d); }},
    {IDC_SIDE, IDC_SIDE, kLoad, [](HWND d, WORD) { CmdSwitch(d); }},
    {IDC_REPLACEMENTS, IDC_REPLACEMENTS, kLoad | kDblClick, [](HWND d, WORD n) { CmdReplaceList(d, n); }},
    {IDC_DELETE, IDC_DELETE, kLoad, [](HWND d, WORD) { CmdDelete(d); }},
    {IDC_INFANTRY, IDC_SHOW_ALL, kAlways, [](HWND d, WORD) { CmdClassRadio(d); }},
    {IDC_OPTIONS, IDC_OPTIONS, kAlways, [](HWND d, WORD) { CmdOptions(d); }},
    {IDC_MAXALL, IDC_MAXALL, kLoad, [](HWND d, WORD) { CmdMaxAll(d); }},
    {IDC_INFO, IDC_INFO, kLoad, [](HWND d, WORD) { CmdInfo(d); }},
    {IDC_VIEW, IDC_VIEW, kEqp, [](HWND d, WORD) { CmdView(d); }},
    {IDC_LOAD, IDC_LOAD, kAlways, [](HWND d, WORD) { CmdLoad(d); }},
    {IDM_OPEN_GIVEN, IDM_OPEN_GIVEN, kAlways, [](HWND d, WORD) { OpenWaitingGame(d); }},
    {IDM_OFFER_KEPT, IDM_OFFER_KEPT, kAlways, [](HWND d, WORD) { OfferLastGame(d); }},
};


bool GuardHolds(unsigned guard, WORD notify)
{
    if ((guard & kLoad) && !LOAD)
        return false;
    if ((guard & kEqp) && !EQP)
        return false;
    if ((guard & kSelChange) && notify != LBN_SELCHANGE)
        return false;
    if ((guard & kDblClick) && notify != LBN_DBLCLK)
        return false;
    return true;
}

} // namespace

void LoadAndShow(HWND dlg, const char* path)
{
    if (!LoadPath(path)) {
        // A path from outside the chooser may be longer than any Load takes.
        const std::string why = std::strlen(path) > 79 ? "The path is too long: at most 79 characters can be used."
                                                        : FileErrorText(LastFileError);
        const std::string text = "Cannot load " + std::string(path) + ":\n" + why;
        MessageBox(dlg, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The side shown before stays shown.
    ShowSide(dlg);
    SetCaption(dlg);
    ApplyMapSize(GetScenario());
    LOAD = 1;
    ++g_loads;
    Unblock();
    OfferKeptEdits(dlg);
}

void EditsGone()
{
    Unblock();
    DropKeptEdits();
}

int MayEndSession(HWND wnd, LPARAM lParam)
{
    if (!hDlgEdit || !EditsPending(hDlgEdit)) {
        Unblock();
        return 1;
    }
    // Asked while a command's own question is up, the player would answer a
    // second question under it: the session is kept from ending instead.
    if (MayAskAtEndSession(lParam) && AskingDepth() == 0) {
        const AskingScope asking;
        if (MayDiscard(hDlgEdit))
            return 1;
    }
    // The edits and the dialog stay exactly as they are; the system tells
    // the player why the session does not end.
    BlockFor(wnd);
    return 0;
}

bool CloseEditor()
{
    if (!hDlgEdit)
        return false;
    // A second close, or one under a command's own question, waits for
    // that question's answer.
    if (AskingDepth() > 0)
        return true;
    const AskingScope asking;
    if (MayDiscard(hDlgEdit) && hDlgEdit)
        EndEditor(hDlgEdit);
    return true;
}

int TvkEdit(HWND owner)
{
    g_owner = owner;
    return static_cast<int>(DialogBox(hInst, "Tarvok2", owner, TVKDLGPROC));
}

INT_PTR CALLBACK TVKDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        hDlgEdit = dlg;
        RequireControls(dlg, {IDOK, IDC_UNITS, IDC_EXPERIENCE, IDC_STRENGTH, IDC_FUEL, IDC_AMMO,
                              IDC_ENTRENCHMENT, IDC_MOVES, IDC_XCOORD, IDC_YCOORD, IDC_PRESTIGE, IDC_REPLACE,
                              IDC_SAVE, IDC_MAX, IDC_CHANGE, IDC_TRANSPORT, IDC_SIDE, IDC_REPLACEMENTS,
                              IDC_DELETE, IDC_INFANTRY, IDC_TANK, IDC_RECON, IDC_ANTITANK, IDC_ARTILLERY,
                              IDC_ANTIAIRCRAFT, IDC_AIRDEFENSE, IDC_FORTIFICATION, IDC_FIGHTER, IDC_TACBOMBER,
                              IDC_LEVELBOMBER, IDC_SHOW_ALL, IDC_OPTIONS, IDC_MAXALL, IDC_INFO, IDC_VIEW,
                              IDC_LOAD});
        InitLim();
        CheckRadioButton(dlg, IDC_INFANTRY, IDC_SHOW_ALL, IDC_INFANTRY);
        ListBoxList replaceList(dlg, IDC_REPLACEMENTS);
        GetList2(replaceList, static_cast<uint16_t>(CheckR(dlg, IDC_INFANTRY, IDC_SHOW_ALL)));
        // Without the catalogue (Cancel in "Unable to open") Replace, Change
        // and View can do nothing for the whole run, so they are greyed;
        // their commands still test EQP.
        for (int id : {IDC_REPLACE, IDC_CHANGE, IDC_VIEW})
            EnableWindow(GetDlgItem(dlg, id), EQP ? TRUE : FALSE);
        // A saved game dropped on the dialog is loaded as Load would.
        DragAcceptFiles(dlg, TRUE);
        // A game handed over at start waits for the dialog to be up; without
        // one, the edits kept for the last game are offered once it is.
        OfferWaitingGame();
        if (!GameWaiting() && StartOfferDue())
            PostMessage(dlg, WM_COMMAND, GET_WM_COMMAND_MPS(IDM_OFFER_KEPT, nullptr, 0));
        // The platform gives the focus to the first tab stop, the Prestige box.
        return TRUE;
    }
    if (msg == WM_DROPFILES) {
        TakeDrop(dlg, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    }
    // The window's close (its title bar, Alt+F4, the taskbar, a program
    // closing it) asks as Exit does. Esc is IDCANCEL, which the dialog
    // ignores.
    if (msg == WM_CLOSE) {
        CloseEditor();
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == kKeepTimer) {
        KeepTimerTick(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam, lParam);
    const WORD notify = GET_WM_COMMAND_CMD(wParam, lParam);
    // A box's text changed, typed or shown.
    if (notify == EN_CHANGE) {
        EditsChanged(dlg);
        return TRUE;
    }
    for (const Command& c : kCommands) {
        if (id < c.first || id > c.last)
            continue;
        // A game handed over while the command had a dialog, chooser or
        // message box up is offered once the command is over.
        if (GuardHolds(c.guard, notify)) {
            const AskingScope asking;
            c.run(dlg, notify);
        }
        EditsChanged(dlg);
        return TRUE;
    }
    return FALSE;
}
