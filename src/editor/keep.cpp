// Keeping the main dialog's edits on disk, and offering them back.
#include "editor/keep.h"

#include "editor/busy.h"
#include "editor/limits/limits.h"
#include "editor/state.h"
#include "editor/tvkedit.h"
#include "files/fileio.h"
#include "files/recovery.h"
#include "files/savegame.h"
#include "resource.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

uint64_t SteadyMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Keeper {
    SystemPath folder;
    // A change not kept yet, and when the last one came.
    bool due = false;
    uint64_t lastChange = 0;
    // The game the facts and the file are of; whether its file stands.
    std::string path;
    bool fileStands = false;
    GameFacts began;
    // The game the note of the last game names.
    std::string lastNamed;
    // A file that cannot be written is told once a run.
    bool told = false;
    bool startOffered = false;
    // Loading a game whose edits the player chose to restore.
    bool restoring = false;
    unsigned writes = 0;
};
Keeper g;

const int kFirstBox = IDC_EXPERIENCE;  // the unit's eight boxes, then the prestige

SystemPath LastNote()
{
    return SystemPath{g.folder.name + "last"};
}

void TellNotKept(HWND dlg, const SystemPath& file, WriteFailure why)
{
    const AskingScope asking;
    const std::string text = "Cannot keep the edits in\n" + PathText(file) + ":\n" + WriteFailureText(why)
                             + "\n\nEditing goes on; until Save the edits are only in the editor.";
    MessageBox(dlg, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
}

// Writes what the dialog holds now, or takes the file away when nothing
// is unsaved any more.
void KeepNow(HWND dlg)
{
    g.due = false;
    if (!dlg || !LOAD || !DStr || g.folder.empty())
        return;
    const SystemPath file = KeptEditsFile(szFileName);
    if (!EditsPending(dlg)) {
        if (g.fileStands)
            RemoveFile(file);
        g.fileStands = false;
        return;
    }
    KeptEdits kept;
    kept.path = szFileName;
    kept.began = g.began;
    kept.keptAt = static_cast<int64_t>(std::time(nullptr));
    kept.axis = AXIS ? 1 : 0;
    kept.unit = static_cast<uint8_t>(CurIdx < 0 ? 0 : CurIdx);
    for (int i = 0; i < kKeptBoxes; ++i) {
        char text[kKeptBoxText + 1];
        GetDlgItemText(dlg, kFirstBox + i, text, sizeof text);
        kept.boxes[static_cast<size_t>(i)] = text;
    }
    kept.image.assign(DStr, DStr + Size);
    const std::vector<uint8_t> bytes = EncodeKept(kept);
    WriteFailure why = WriteFailure::None;
    const bool folder = MakeFolderOf(file, &why);
    // The start offers the edits of the game they were last kept for: the
    // note names it before its file is there, so that an end between the
    // two writes never leaves kept edits that the start does not know of.
    if (folder && g.lastNamed != szFileName && ReplaceWhole(LastNote(), szFileName, std::strlen(szFileName)))
        g.lastNamed = szFileName;
    if (folder && ReplaceWhole(file, bytes.data(), bytes.size(), &why)) {
        ++g.writes;
        g.fileStands = true;
        g.path = szFileName;
        return;
    }
    if (g.told)
        return;
    // Told where nothing else asks the player; tried again until then.
    if (AskingDepth() > 0) {
        g.due = true;
        SetTimer(dlg, kKeepTimer, kKeepQuietMs, nullptr);
        return;
    }
    g.told = true;
    TellNotKept(dlg, file, why);
}

// A kept file that cannot be offered is moved aside, and the player told.
void SetAside(HWND dlg, const char* game, const SystemPath& file, const char* why)
{
    const SystemPath aside{file.name + ".bad"};
    const bool moved = RenameFile(file, aside);
    std::string text = std::string("The edits kept for\n") + game + "\ncannot be restored: " + why + "\n\n";
    text += moved ? "The file that held them is set aside as\n" + PathText(aside) + "."
                  : "The file that holds them,\n" + PathText(file) + ",\ncannot be set aside.";
    MessageBox(dlg, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
}

// When the edits were kept, in the player's local time.
std::string KeptWhen(int64_t at)
{
    const std::time_t t = static_cast<std::time_t>(at);
    const std::tm* local = std::localtime(&t);
    char text[32] = "an unknown time";
    if (local)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

// Reads the kept edits of the game at path and asks whether to restore
// them: true for Yes, with *kept and whether the game on disk differs from
// the one they began from. No takes the file away; a file that cannot be
// offered is set aside. Nothing is asked while the game cannot be read.
bool AskToRestore(HWND dlg, const char* path, KeptEdits* kept, bool* changed)
{
    const SystemPath file = KeptEditsFile(path);
    switch (ReadKept(file, path, kept)) {
    case KeptFound::None:
    case KeptFound::OtherGame:
        return false;
    case KeptFound::Damaged:
        SetAside(dlg, path, file, "the file that holds them is damaged.");
        return false;
    case KeptFound::Unreadable:
        SetAside(dlg, path, file, "the file that holds them cannot be read.");
        return false;
    case KeptFound::Sound:
        break;
    }
    std::vector<uint8_t> now;
    if (!ReadWholeFile(path, kMaxGameSize, &now))
        return false;
    if (now.size() != kept->image.size()) {
        SetAside(dlg, path, file, "they were made to a game of another size.");
        return false;
    }
    *changed = static_cast<int64_t>(now.size()) != kept->began.size
               || ContentHash(now.data(), now.size()) != kept->began.hash;
    std::string text = std::string(path) + "\nhas edits that were kept on " + KeptWhen(kept->keptAt)
                       + " and never saved.";
    if (*changed)
        text += "\nThe game on disk has changed since those edits began: Save will ask before it overwrites it.";
    text += "\n\nRestore them?";
    if (MessageBox(dlg, text.c_str(), "Note", MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        return true;
    RemoveFile(file);
    return false;
}

// The kept edits shown over the game just loaded, as unsaved edits.
void Restore(HWND dlg, const KeptEdits& kept, bool changed)
{
    if (!AdoptKeptImage(kept.image, changed))
        return;
    // They still began from the game they were made to.
    g.began = kept.began;
    g.fileStands = true;
    AXIS = kept.axis;
    ShowSide(dlg);
    SetDlgItemText(dlg, IDC_SIDE, AXIS ? "Allies >>" : "Axis >>");
    SetCaption(dlg);
    ApplyMapSize(GetScenario());
    const bool any = UnitCount(dlg) > 0;
    if (kept.unit < UnitCount(dlg)) {
        SendDlgItemMessage(dlg, IDC_UNITS, LB_SETCURSEL, kept.unit, 0);
        CurIdx = static_cast<int16_t>(kept.unit);
        CurPos = PosArr[CurIdx];
        ShowUnit(dlg);
    }
    for (int i = 0; i < kKeptBoxes; ++i)
        if (any || i == kKeptBoxes - 1)
            SetDlgItemText(dlg, kFirstBox + i, kept.boxes[static_cast<size_t>(i)].c_str());
    // The file holds exactly this: nothing to write until the next change.
    KillTimer(dlg, kKeepTimer);
    g.due = false;
    HoldEndForEdits(EditsPending(dlg) != 0);
}

} // namespace

uint64_t (*KeepClock)() = SteadyMs;

void KeepEditsIn(const SystemPath& folder)
{
    g.folder = folder;
}

const SystemPath& KeptEditsFolder()
{
    return g.folder;
}

SystemPath KeptEditsFile(const char* gamePath)
{
    if (g.folder.empty())
        return SystemPath{};
    return SystemPath{g.folder.name + KeptFileName(gamePath)};
}

void ResetKeeper()
{
    g = Keeper{};
    KeepClock = SteadyMs;
}

unsigned KeptWrites()
{
    return g.writes;
}

void EditsChanged(HWND dlg)
{
    if (!dlg || dlg != hDlgEdit || !LOAD)
        return;
    const bool pending = EditsPending(dlg) != 0;
    HoldEndForEdits(pending);
    if (g.folder.empty() || (!pending && !g.fileStands))
        return;
    // Kept once the edits stand a while: every change starts the wait again.
    g.due = true;
    g.lastChange = KeepClock();
    SetTimer(dlg, kKeepTimer, kKeepQuietMs, nullptr);
}

void KeepTimerTick(HWND dlg)
{
    if (!g.due || dlg != hDlgEdit) {
        KillTimer(dlg, kKeepTimer);
        return;
    }
    const uint64_t quiet = KeepClock() - g.lastChange;
    if (quiet < kKeepQuietMs) {
        SetTimer(dlg, kKeepTimer, static_cast<UINT>(kKeepQuietMs - quiet), nullptr);
        return;
    }
    KillTimer(dlg, kKeepTimer);
    KeepNow(dlg);
}

void FlushKeptEdits()
{
    if (!g.due || !hDlgEdit)
        return;
    KillTimer(hDlgEdit, kKeepTimer);
    // Nobody is there to read a message now.
    g.told = true;
    KeepNow(hDlgEdit);
}

void DropKeptEdits()
{
    if (hDlgEdit)
        KillTimer(hDlgEdit, kKeepTimer);
    g.due = false;
    if (!g.folder.empty() && szFileName[0])
        RemoveFile(KeptEditsFile(szFileName));
    g.fileStands = false;
}

void OfferKeptEdits(HWND dlg)
{
    // A file left for the game shown before (edits undone within the
    // second) goes with it.
    if (g.fileStands && !g.path.empty())
        RemoveFile(KeptEditsFile(g.path.c_str()));
    KillTimer(dlg, kKeepTimer);
    g.due = false;
    g.fileStands = false;
    g.path = szFileName;
    g.began = FactsOfGame(KnownContent(), KnownChangeTime());
    if (g.folder.empty() || g.restoring)
        return;
    KeptEdits kept;
    bool changed = false;
    if (AskToRestore(dlg, szFileName, &kept, &changed))
        Restore(dlg, kept, changed);
}

void OfferLastGame(HWND dlg)
{
    if (g.folder.empty() || g.startOffered)
        return;
    g.startOffered = true;
    std::vector<uint8_t> note;
    if (!ReadWholeFile(LastNote(), 79, &note) || note.empty())
        return;
    const std::string path(note.begin(), note.end());
    if (path.find('\0') != std::string::npos)
        return;
    KeptEdits kept;
    bool changed = false;
    if (!AskToRestore(dlg, path.c_str(), &kept, &changed))
        return;
    g.restoring = true;
    LoadAndShow(dlg, path.c_str());
    g.restoring = false;
    if (LOAD && path == szFileName)
        Restore(dlg, kept, changed);
}

bool StartOfferDue()
{
    return !g.folder.empty() && !g.startOffered;
}
