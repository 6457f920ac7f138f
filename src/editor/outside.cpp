#include "editor/outside.h"

#include "editor/busy.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/savegame.h"
#include "resource.h"

#include <deque>

namespace {

struct Waiting {
    std::string path;
    // GamesLoaded() when it came.
    unsigned loadedBefore;
};

std::deque<Waiting> g_waiting;

// A game loaded since the waiting one came is kept unless the player
// chooses the waiting one instead; No, the default, keeps it.
bool OpenInstead(HWND dlg, const std::string& path)
{
    const std::string text = path + "\nwas given to the editor while another game was being loaded.\n\nOpen it instead of " +
                             szFileName + "?";
    return MessageBox(dlg, text.c_str(), "Note", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

} // namespace

void KeepGameFromOutside(const char* path)
{
    if (!path || !*path)
        return;
    g_waiting.push_back({path, GamesLoaded()});
    OfferWaitingGame();
}

void OfferWaitingGame()
{
    // Posted, so that the dialog is up and shown before the game's question
    // or message comes. A second post finds the queue empty, or the first
    // one's question up, and does nothing.
    if (hDlgEdit && !g_waiting.empty() && AskingDepth() == 0)
        PostMessage(hDlgEdit, WM_COMMAND, GET_WM_COMMAND_MPS(IDM_OPEN_GIVEN, nullptr, 0));
}

void OpenWaitingGame(HWND dlg)
{
    // The command itself is the one handler under way while the editor is free.
    if (AskingDepth() > 1 || g_waiting.empty())
        return;
    const Waiting game = g_waiting.front();
    g_waiting.pop_front();
    if (LOAD && GamesLoaded() != game.loadedBefore && !OpenInstead(dlg, game.path))
        return;
    if (!MayDiscard(dlg))
        return;
    LoadAndShow(dlg, game.path.c_str());
}

bool GameWaiting()
{
    return !g_waiting.empty();
}

void ForgetWaitingGames()
{
    g_waiting.clear();
}

void TakeDrop(HWND dlg, HDROP drop)
{
    // The refusal of a path the editor cannot use is a message box of the
    // editor's: a game handed over while it is up is offered after it.
    {
        const AskingScope asking;
        if (!DropIsUsable(dlg, drop))
            return;
    }
    // Only the first of several files: the editor holds one game.
    const UINT length = DragQueryFile(drop, 0, nullptr, 0);
    std::string path(length, '\0');
    if (length > 0)
        DragQueryFile(drop, 0, path.data(), length + 1);
    DragFinish(drop);
    KeepGameFromOutside(path.c_str());
}
