// The main dialog's commands that open its sub-dialogs. The editing
// commands are in maxcmd.cpp and replacecmd.cpp.
#include "editor/commands.h"
#include "editor/info.h"
#include "editor/state.h"
#include "editor/transport.h"
#include "editor/tvkedit.h"
#include "shell/options.h"
#include "viewer/view.h"

void CmdChange(HWND dlg)
{
    // With no unit listed CurPos names no unit of the shown side.
    if (!LOAD || !EQP || UnitCount(dlg) == 0)
        return;
    if (ChTrans(dlg, CurPos))
        ShowTrans(dlg, CurPos);
}

void CmdInfo(HWND dlg)
{
    if (!LOAD || UnitCount(dlg) == 0)
        return;
    InfoDlg(dlg, CurPos);
}

void CmdView(HWND dlg)
{
    if (!EQP)
        return;
    View(dlg);
}

void CmdOptions(HWND dlg)
{
    Option(dlg);
}
