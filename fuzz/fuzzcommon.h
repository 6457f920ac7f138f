// Shared by the fuzz harnesses: scratch files in memory-backed storage and
// memory files at scratch paths, the number that picks which of an input's
// checks it gets, a check that stops the run with a message, and the
// -seed=DIR mode that writes a harness's starting corpus from the generator
// and exits.
#pragma once

#include "memfiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

namespace fuzz {

// Scratch files made by this process, removed when it ends normally (a
// crash leaves them for a look).
inline std::vector<std::string>& Scratch()
{
    static std::vector<std::string> paths;
    return paths;
}

inline void RemoveScratch()
{
    // Newest first, so a folder's files go before the folder.
    for (auto it = Scratch().rbegin(); it != Scratch().rend(); ++it)
        if (unlink(it->c_str()) != 0)
            rmdir(it->c_str());
}

// Removes path too when the process ends (after the scratch paths made
// before it).
inline const std::string& RemoveAtExit(const std::string& path)
{
    Scratch().push_back(path);
    return path;
}

// A path of at most 79 characters (the editor's path buffers hold 80) in
// /dev/shm when it exists, so a run does not wear the disk.
inline std::string ScratchPath(const char* name)
{
    struct stat st;
    std::string dir = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string path = dir + "/redar-fuzz-" + std::to_string(getpid()) + "-" + name;
    FUZZ_CHECK(path.size() <= 79);
    if (Scratch().empty())
        std::atexit(RemoveScratch);
    Scratch().push_back(path);
    return path;
}

// A path for a memory file: the name a scratch file would get, with nothing
// made on the file system.
inline std::string MemoryPath(const char* name)
{
    std::string path = "/dev/shm/redar-fuzz-" + std::to_string(getpid()) + "-mem-" + name;
    FUZZ_CHECK(path.size() <= 79);
    return path;
}

// A memory file at MemoryPath(name), in use for the rest of the run: the
// readers open it by its path as they would a file, with no system call.
inline MemoryFile& MemoryScratch(const char* name)
{
    MemoryFile* file = new MemoryFile;
    file->path = MemoryPath(name);
    UseMemoryFile(file);
    return *file;
}

// A number from the bytes of an input, the same for the same bytes: it
// picks the inputs that go through a real file and the part of the repeated
// checks an input gets, so that an input always runs the same way (and a
// saved one is replayed as it ran).
inline uint64_t Pick(const uint8_t* data, size_t size)
{
    uint64_t h = 0x9E3779B97F4A7C15u ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDu;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ data[i]) * 0x100000001B3u;
    h ^= h >> 32;
    return h * 0xC4CEB9FE1A85EC53u ^ (h >> 29);
}

// Writes data as the whole content of path, mode 0644.
inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<size_t>(n);
    }
    FUZZ_CHECK(close(fd) == 0);
}

inline std::vector<uint8_t> ReadScratch(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f);
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// Called from LLVMFuzzerInitialize: with -seed=DIR on the command line,
// write(DIR) makes the starting corpus and the program ends.
inline void SeedMode(int* argc, char*** argv, void (*write)(const std::string& dir))
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-seed=", 6) == 0) {
            std::string dir = (*argv)[i] + 6;
            mkdir(dir.c_str(), 0755);
            write(dir);
            std::exit(0);
        }
    }
}

inline void SeedFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    WriteScratch(dir + "/" + name, bytes.data(), bytes.size());
}

inline void SeedText(const std::string& dir, const std::string& name, const std::string& text)
{
    WriteScratch(dir + "/" + name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace fuzz
