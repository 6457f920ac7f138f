// The POSIX file helpers under names of their own, for the fuzz harnesses:
// forced into every file of src/files/posix/ as the harnesses build it
// (-include), so that memfiles.cpp can hold the helpers' own names and pass
// every file that is not in memory on to these. Every helper that
// src/files/posix/ defines is named here; memfiles.cpp declares each under
// its new name, so a helper left out or declared otherwise stops the link.
#pragma once

#define OpenExisting DiskOpenExisting
#define FactsOf DiskFactsOf
#define FactsAt DiskFactsAt
#define ReadAt DiskReadAt
#define Rewind DiskRewind
#define WriteSome DiskWriteSome
#define CutTo DiskCutTo
#define Flush DiskFlush
#define CloseFile DiskCloseFile
#define ReplaceWhole DiskReplaceWhole
#define RemoveFile DiskRemoveFile
#define CanMakeFileBeside DiskCanMakeFileBeside
#define MakeFolderOf DiskMakeFolderOf
#define PathText DiskPathText
