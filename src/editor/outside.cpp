#include "editor/outside.h"

#include "editor/tvkedit.h"
#include "resource.h"

namespace {

std::string g_given;

} // namespace

void OpenLater(const char* path)
{
    if (!path || !*path)
        return;
    g_given = path;
    OpenGivenLater();
}

void OpenGivenLater()
{
    // Posted, so that the dialog is up and shown before the game's question
    // or message comes.
    if (hDlgEdit && !g_given.empty())
        PostMessage(hDlgEdit, WM_COMMAND, GET_WM_COMMAND_MPS(IDM_OPEN_GIVEN, nullptr, 0));
}

bool TakeGiven(std::string* path)
{
    if (g_given.empty())
        return false;
    path->swap(g_given);
    g_given.clear();
    return true;
}

void OpenGiven(HWND dlg)
{
    std::string path;
    if (!TakeGiven(&path) || !MayDiscard(dlg))
        return;
    LoadAndShow(dlg, path.c_str());
}

void TakeDrop(HDROP drop)
{
    // Only the first of several files: the editor holds one game.
    const UINT length = DragQueryFile(drop, 0, nullptr, 0);
    std::string path(length, '\0');
    if (length > 0)
        DragQueryFile(drop, 0, path.data(), length + 1);
    DragFinish(drop);
    OpenLater(path.c_str());
}
