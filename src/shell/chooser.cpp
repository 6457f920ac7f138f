/*
 * Runs the system's Open dialog over whichever dialog asked for it, and reads radio groups. A
 * ChooserOwner puts its dialog into asking and on destruction puts back the previous one, so
 * nested owners must end in reverse order. OpenFileName reads asking without changing it.
 */
#include "shell/chooser.h"

#include "platform/pathtext.h"
#include "settings/settings.h"

#include <cstring>

namespace {
HWND asking = nullptr;
}

ChooserOwner::ChooserOwner(HWND dlg) : previous_(asking)
{
    asking = dlg;
}

ChooserOwner::~ChooserOwner()
{
    asking = previous_;
}

int OpenFileName(char* result, const char* filter)
{
    // The filter's last character separates its descriptions and patterns.
    char list[128] = {};
    const size_t length = std::strlen(filter);
    if (length == 0 || length >= sizeof list - 1)
        return 0;
    // The length test leaves at least two zero bytes after the copy. "A|*.a|" thus becomes two
    // zero-ended strings and one more zero, which ends the list for the API.
    std::memcpy(list, filter, length);
    const char separator = filter[length - 1];
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == separator)
            list[i] = 0;
    }

    char file[80] = {};
    char title[60] = {};
    OPENFILENAME ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = asking;
    ofn.lpstrFilter = list;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = szDirName;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileName(&ofn))
        return 0;

    // result takes the full path first, since file is then cut to its folder.
    std::strcpy(result, file);
    file[FolderLength(file, ofn.nFileOffset)] = 0;
    std::strcpy(szDirName, file);
    return 1;
}

int CheckR(HWND dlg, int first, int last)
{
    for (int id = first; id <= last; ++id) {
        if (IsDlgButtonChecked(dlg, id))
            return id - first;
    }
    return 1;
}
