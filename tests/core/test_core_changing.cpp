// A game that the game itself writes while Load reads it is never taken
// half old, half new: Load reads it again until it holds still, or refuses
// it. The file is changed from inside the reads: this program's own pread
// stands in front of the system's and, when told to, rewrites the file
// right after a read, as a game writing at that moment would. (POSIX only:
// a Windows program cannot be stepped in front of its system calls so.)
#include "coretest.h"

#include "files/savegame.h"
#include "generator/generator.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The file to rewrite, the contents to put there in turn, and how many
// reads may still be followed by a rewrite.
std::string g_path;
std::vector<gen::Bytes> g_versions;
size_t g_next = 0;
int g_rewrites = 0;
int g_reads = 0;

void Rewrite()
{
    const gen::Bytes& bytes = g_versions[g_next++ % g_versions.size()];
    int fd = ::open(g_path.c_str(), O_WRONLY);
    if (fd < 0)
        return;
    // Same length or longer, written over in place; a longer one grows.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    (void)n;
    ::close(fd);
}

} // namespace

extern "C" ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const Pread real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
    const ssize_t n = real(fd, buf, count, offset);
    ++g_reads;
    if (g_rewrites > 0 && n > 0) {
        --g_rewrites;
        Rewrite();
    }
    return n;
}

namespace {

class ChangingGame : public ::testing::Test {
protected:
    coretest::TempDir dir_;
    std::string game_;
    gen::Bytes a_, b_;

    void SetUp() override
    {
        FreeImage();
        game_ = dir_ / "moving.sv1";
        a_ = gen::MakeGame(gen::TypicalGame(3));
        b_ = gen::MakeGame(gen::TypicalGame(4));
        ASSERT_EQ(a_.size(), b_.size());
        ASSERT_TRUE(a_ != b_);
        ASSERT_TRUE(gen::WriteFile(game_, a_));
        g_path = game_;
        g_next = 0;
        g_rewrites = 0;
        g_reads = 0;
    }
    void TearDown() override
    {
        g_rewrites = 0;
        FreeImage();
    }
    gen::Bytes Image() const { return DStr ? gen::Bytes(DStr, DStr + Size) : gen::Bytes(); }
};

// Rewritten once, after the first read: the game that is there once the
// writing is over is loaded, whole.
TEST_F(ChangingGame, ChangedOnceIsReadAgain)
{
    g_versions = {b_};
    g_rewrites = 1;
    ASSERT_EQ(LoadPath(game_.c_str()), 1);
    EXPECT_TRUE(Image() == b_);
    EXPECT_EQ(g_rewrites, 0);
    EXPECT_GE(g_reads, 3);
    EXPECT_EQ(DiskChanged(), 0);
}

// Growing while it is read: the longer game is taken whole.
TEST_F(ChangingGame, GrowingIsReadAgain)
{
    gen::Bytes longer = b_;
    longer.resize(b_.size() + 700, 0x42);
    g_versions = {longer};
    g_rewrites = 1;
    ASSERT_EQ(LoadPath(game_.c_str()), 1);
    EXPECT_TRUE(Image() == longer);
}

// Never holding still: refused with its own reason, and the game loaded
// before stays as it was.
TEST_F(ChangingGame, NeverStillIsRefused)
{
    const std::string first = dir_ / "first.sv1";
    const gen::Bytes kept = gen::MakeGame(gen::TypicalGame(5));
    ASSERT_TRUE(gen::WriteFile(first, kept));
    ASSERT_EQ(LoadPath(first.c_str()), 1);
    g_versions = {b_, a_};
    g_rewrites = 1000;
    EXPECT_EQ(LoadPath(game_.c_str()), 0);
    EXPECT_EQ(LastFileError, FileError::Changing);
    EXPECT_TRUE(Image() == kept);
    EXPECT_EQ(std::string(szFileName), first);
}

} // namespace
