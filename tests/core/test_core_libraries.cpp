// Libraries are searched in the system folder only: a library planted
// beside the program (planted.dll, built beside this test) is found by the
// system's default search until the program has turned it to the system
// folder, and never by SystemLibrary.
#include "coretest.h"

#include "platform/win.h"

namespace {

TEST(Libraries, NeverFromTheProgramsFolder)
{
    // The plant can be found: the system's default search takes the
    // program's folder first.
    HMODULE before = LoadLibraryA("planted.dll");
    ASSERT_NE(before, nullptr) << "planted.dll is not beside the test program";
    FreeLibrary(before);
    ASSERT_EQ(GetModuleHandleA("planted.dll"), nullptr);

    EXPECT_EQ(SystemLibrary("planted.dll"), nullptr);
    SearchSystemLibrariesOnly();
    EXPECT_EQ(LoadLibraryA("planted.dll"), nullptr) << "the program's folder is still searched";
    EXPECT_EQ(LoadLibraryExA("planted.dll", nullptr, 0), nullptr);
    EXPECT_EQ(SystemLibrary("planted.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("planted.dll"), nullptr);
    // The system's own libraries still come.
    EXPECT_NE(SystemLibrary("shell32.dll"), nullptr);
    EXPECT_NE(SystemLibrary("comdlg32.dll"), nullptr);
    EXPECT_NE(LoadLibraryA("ole32.dll"), nullptr);
}

} // namespace
