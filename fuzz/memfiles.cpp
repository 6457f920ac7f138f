// The file helpers of the fuzz harnesses: memory files at their paths, the
// POSIX helpers (under the names of disknames.h) for everything else. A
// handle to a memory file is -2 - i for open slot i: -1 is kNoFile, and no
// descriptor is negative.
#include "memfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// The POSIX helpers, as disknames.h names them.
FileHandle DiskOpenExisting(const char* path, bool write, OpenFailure* why);
bool DiskFactsOf(FileHandle file, FileFacts* facts);
bool DiskFactsAt(const char* path, FileFacts* facts);
ssize_t DiskReadAt(FileHandle file, uint8_t* buf, size_t count, int64_t offset);
bool DiskRewind(FileHandle file);
ssize_t DiskWriteSome(FileHandle file, const void* buf, size_t count);
bool DiskCutTo(FileHandle file, int64_t length);
bool DiskFlush(FileHandle file);
bool DiskCloseFile(FileHandle file);
bool DiskReplaceWhole(const char* path, const void* data, size_t size, WriteFailure* why, const char* like);
bool DiskRemoveFile(const char* path);
FileHandle DiskOpenExisting(const SystemPath& path, bool write, OpenFailure* why);
bool DiskFactsAt(const SystemPath& path, FileFacts* facts);
bool DiskReplaceWhole(const SystemPath& path, const void* data, size_t size, WriteFailure* why, const char* like);
bool DiskCanMakeFileBeside(const SystemPath& path, WriteFailure* why);
bool DiskMakeFolderOf(const SystemPath& path, WriteFailure* why);
std::string DiskPathText(const SystemPath& path);

namespace {

// The memory files in use, and the handles open to them.
std::vector<MemoryFile*> g_memory;
// A slot stays used after its file is dropped, so its number is not handed to a new open while the
// old handle is still about; CloseFile frees it.
struct MemoryOpen {
    bool used = false;
    MemoryFile* file = nullptr; // nullptr once the file is taken out of use
    bool write = false;
    // Where the next WriteSome goes. ReadAt takes its own offset and leaves this alone.
    int64_t pos = 0;
};
// Sixteen slots give the handles -2 to -17.
constexpr int kOpens = 16;
MemoryOpen g_memoryOpen[kOpens];

MemoryFile* MemoryAt(const char* path)
{
    // A null path matches nothing and so goes on to the POSIX helper. If two files share a path,
    // the one put in use first is found.
    for (MemoryFile* m : g_memory)
        if (path && m->path == path)
            return m;
    return nullptr;
}

// The open slot of a memory handle, nullptr for a descriptor.
MemoryOpen* MemoryOf(FileHandle file)
{
    if (file >= -1)
        return nullptr;
    // Handle -2 is slot 0 and -17 is slot 15; -18 gives 16, which the bound below turns away
    // before the table is read. A slot already closed gives nullptr too, so its old handle is
    // passed to the POSIX helper.
    int64_t i = -2 - static_cast<int64_t>(file);
    return i < kOpens && g_memoryOpen[i].used ? &g_memoryOpen[i] : nullptr;
}

// A memory handle that cannot be used the way asked: fails as a bad descriptor.
bool Bad(const MemoryOpen* open)
{
    // The callers test MemoryOf's result for nullptr first, as open is read here unchecked.
    if (open->file)
        return false;
    errno = EBADF;
    return true;
}

// Sets these three fields only; anything else in facts stays as the caller left it.
void MemoryFacts(const MemoryFile& m, FileFacts* facts)
{
    facts->regular = true;
    facts->readOnly = m.readOnly;
    facts->size = static_cast<int64_t>(m.bytes.size());
}

} // namespace

void UseMemoryFile(MemoryFile* file)
{
    // A second entry for the same file is kept out, and null is ignored.
    if (file && std::find(g_memory.begin(), g_memory.end(), file) == g_memory.end())
        g_memory.push_back(file);
}

void DropMemoryFile(MemoryFile* file)
{
    g_memory.erase(std::remove(g_memory.begin(), g_memory.end(), file), g_memory.end());
    // The slots forget the file, because its owner may destroy it after this; Bad then refuses
    // their handles.
    for (MemoryOpen& open : g_memoryOpen)
        if (open.used && open.file == file)
            open.file = nullptr;
}

FileHandle OpenExisting(const char* path, bool write, OpenFailure* why)
{
    MemoryFile* m = MemoryAt(path);
    if (!m)
        return DiskOpenExisting(path, write, why);
    if (why)
        *why = OpenFailure::None;
    // A refused write open skips the loop below, so it takes no slot.
    OpenFailure failure = m->readOnly && write ? OpenFailure::ReadOnly : OpenFailure::None;
    for (int i = 0; failure == OpenFailure::None && i < kOpens; ++i) {
        if (!g_memoryOpen[i].used) {
            g_memoryOpen[i] = MemoryOpen{true, m, write, 0};
            return -2 - i;
        }
    }
    // Reaching this with failure still None means that all sixteen slots are taken, which is told
    // as Other.
    if (why)
        *why = failure == OpenFailure::None ? OpenFailure::Other : failure;
    return kNoFile;
}

bool FactsOf(FileHandle file, FileFacts* facts)
{
    MemoryOpen* open = MemoryOf(file);
    if (!open)
        return DiskFactsOf(file, facts);
    if (Bad(open))
        return false;
    MemoryFacts(*open->file, facts);
    return true;
}

bool FactsAt(const char* path, FileFacts* facts)
{
    MemoryFile* m = MemoryAt(path);
    if (!m)
        return DiskFactsAt(path, facts);
    MemoryFacts(*m, facts);
    return true;
}

ssize_t ReadAt(FileHandle file, uint8_t* buf, size_t count, int64_t offset)
{
    MemoryOpen* open = MemoryOf(file);
    if (!open)
        return DiskReadAt(file, buf, count, offset);
    if (Bad(open))
        return -1;
    if (offset < 0) {
        errno = EINVAL;
        return -1;
    }
    const std::vector<uint8_t>& bytes = open->file->bytes;
    // Clamping the start first keeps the subtraction below from wrapping. With 10 bytes, offset 8
    // and count 5 read 2; offset 12 becomes 10 and reads 0, the end of the file.
    size_t at = std::min(static_cast<size_t>(offset), bytes.size());
    size_t n = std::min(count, bytes.size() - at);
    // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
    if (n)
        std::memcpy(buf, bytes.data() + at, n);
    return static_cast<ssize_t>(n);
}

bool Rewind(FileHandle file)
{
    MemoryOpen* open = MemoryOf(file);
    if (!open)
        return DiskRewind(file);
    if (Bad(open))
        return false;
    open->pos = 0;
    return true;
}

ssize_t WriteSome(FileHandle file, const void* buf, size_t count)
{
    MemoryOpen* open = MemoryOf(file);
    if (!open)
        return DiskWriteSome(file, buf, count);
    if (Bad(open))
        return -1;
    if (!open->write) {
        errno = EBADF;
        return -1;
    }
    std::vector<uint8_t>& bytes = open->file->bytes;
    size_t at = static_cast<size_t>(open->pos);
    // Grows the file only when the write passes its end: 3 bytes at position 4 of a 5-byte file
    // make it 7, while a write inside it keeps the size. If CutTo left the end before the
    // position, resize fills the gap with zeros.
    if (bytes.size() < at + count)
        bytes.resize(at + count);
    if (count)
        std::memcpy(bytes.data() + at, buf, count);
    open->pos += static_cast<int64_t>(count);
    return static_cast<ssize_t>(count);
}

bool CutTo(FileHandle file, int64_t length)
{
    MemoryOpen* open = MemoryOf(file);
    if (!open)
        return DiskCutTo(file, length);
    if (Bad(open) || !open->write || length < 0)
        return false;
    // Lengthening adds zero bytes. The write position stays where it was, even past the new end.
    open->file->bytes.resize(static_cast<size_t>(length));
    return true;
}

bool Flush(FileHandle file)
{
    MemoryOpen* open = MemoryOf(file);
    // The bytes have nowhere further to go, so this fails only for a handle whose file was
    // dropped.
    return open ? !Bad(open) : DiskFlush(file);
}

// Bad is not asked here: a handle whose file was dropped must still close, or its slot would stay
// taken.
bool CloseFile(FileHandle file)
{
    MemoryOpen* open = MemoryOf(file);
    if (!open)
        return DiskCloseFile(file);
    *open = MemoryOpen{};
    return true;
}

bool ReplaceWhole(const char* path, const void* data, size_t size, WriteFailure* why, const char* like)
{
    MemoryFile* m = MemoryAt(path);
    if (!m)
        return DiskReplaceWhole(path, data, size, why, like);
    // Refused before the bytes are touched, so a read-only file keeps its contents.
    if (m->readOnly) {
        if (why)
            *why = WriteFailure::ReadOnly;
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Open handles refer to the same MemoryFile, so they see the new bytes at once and keep their
    // positions. The like argument has no part in this. data must not point into the file's own
    // bytes, as assign does not allow that.
    m->bytes.assign(bytes, bytes + size);
    if (why)
        *why = WriteFailure::None;
    return true;
}

// A memory file stays in use: only files on disk are removed.
bool RemoveFile(const char* path)
{
    return MemoryAt(path) ? false : DiskRemoveFile(path);
}

// The system's names of the settings file: the memory files' names are
// plain ASCII, the same in either form.
FileHandle OpenExisting(const SystemPath& path, bool write, OpenFailure* why)
{
    // The overload for plain paths looks the file up again, which keeps the slot handling in one
    // place.
    return MemoryAt(path.name.c_str()) ? OpenExisting(path.name.c_str(), write, why)
                                       : DiskOpenExisting(path, write, why);
}

bool FactsAt(const SystemPath& path, FileFacts* facts)
{
    return MemoryAt(path.name.c_str()) ? FactsAt(path.name.c_str(), facts) : DiskFactsAt(path, facts);
}

bool ReplaceWhole(const SystemPath& path, const void* data, size_t size, WriteFailure* why, const char* like)
{
    return MemoryAt(path.name.c_str()) ? ReplaceWhole(path.name.c_str(), data, size, why, like)
                                       : DiskReplaceWhole(path, data, size, why, like);
}

// A memory file's folder takes files; ReplaceWhole tells about the file.
bool CanMakeFileBeside(const SystemPath& path, WriteFailure* why)
{
    if (!MemoryAt(path.name.c_str()))
        return DiskCanMakeFileBeside(path, why);
    if (why)
        *why = WriteFailure::None;
    return true;
}

// This and PathText have no memory case: a memory file's path goes to the POSIX helper as well.
bool MakeFolderOf(const SystemPath& path, WriteFailure* why)
{
    return DiskMakeFolderOf(path, why);
}

std::string PathText(const SystemPath& path)
{
    return DiskPathText(path);
}
