// See metadata_takeover.h. The order matters: a change of owner clears the
// set-id bits and the capability, an access list sets the permission bits
// (and may clear set-group-id), so the owner comes first, the mode after the
// attributes, and the capability, which nothing later may clear, last.
#include "metadata_takeover.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The kernel's bound on one attribute's value.
constexpr std::size_t kAttributeValueBytes = 65536;

constexpr const char* kCapability = "security.capability";

// The names of a file's extended attributes, in a list sized to them: most
// files have none, and the call then asks for no memory.
struct AttributeNames {
    std::unique_ptr<char[]> names;
    std::size_t size = 0;

    bool Read(int file)
    {
        const ssize_t wanted = flistxattr(file, nullptr, 0);
        if (wanted < 0 && errno == ENOTSUP) return true;
        if (wanted <= 0) return wanted == 0;
        names.reset(new (std::nothrow) char[std::size_t(wanted)]);
        if (names == nullptr) {
            errno = ENOMEM;
            return false;
        }
        const ssize_t read = flistxattr(file, names.get(), std::size_t(wanted));
        if (read < 0) return false;
        size = std::size_t(read);
        return true;
    }

    bool Has(const char* name) const
    {
        for (const char* at = names.get(); at < names.get() + size; at += std::strlen(at) + 1)
            if (std::strcmp(at, name) == 0) return true;
        return false;
    }
};

bool CopyAttribute(int old, int file, const char* name, std::unique_ptr<char[]>& value)
{
    if (value == nullptr) value.reset(new (std::nothrow) char[kAttributeValueBytes]);
    if (value == nullptr) {
        errno = ENOMEM;
        return false;
    }
    const ssize_t size = fgetxattr(old, name, value.get(), kAttributeValueBytes);
    return size >= 0 && fsetxattr(file, name, value.get(), std::size_t(size), 0) == 0;
}

// The attributes of old but the capability, and none that old lacks.
bool CopyAttributesButCapability(
    int old, int file, const AttributeNames& oldNames, std::unique_ptr<char[]>& value)
{
    AttributeNames own;
    if (!own.Read(file)) return false;
    for (const char* name = oldNames.names.get(); name < oldNames.names.get() + oldNames.size;
         name += std::strlen(name) + 1)
        if (std::strcmp(name, kCapability) != 0 && !CopyAttribute(old, file, name, value)) return false;
    for (const char* name = own.names.get(); name < own.names.get() + own.size; name += std::strlen(name) + 1)
        if (!oldNames.Has(name) && fremovexattr(file, name) != 0) return false;
    return true;
}

constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

// A bit the kernel dropped without a word (set-group-id for a caller outside
// the group) is a metadata this caller cannot give.
bool Kept(int file, const struct stat& old, mode_t bits)
{
    struct stat given;
    if (fstat(file, &given) != 0) return false;
    if (given.st_uid == old.st_uid && given.st_gid == old.st_gid
        && (given.st_mode & bits) == (old.st_mode & bits))
        return true;
    errno = EPERM;
    return false;
}

bool CopyCapability(int old, int file, const AttributeNames& oldNames, std::unique_ptr<char[]>& value)
{
    return !oldNames.Has(kCapability) || CopyAttribute(old, file, kCapability, value);
}

} // namespace

OwnerTakeOver TakeOverOwner(const struct stat& old, int file)
{
    struct stat created;
    if (fstat(file, &created) != 0) return OwnerTakeOver::kFailed;
    if (created.st_uid == old.st_uid && created.st_gid == old.st_gid) return OwnerTakeOver::kDone;
    if (fchown(file, old.st_uid, old.st_gid) == 0) return OwnerTakeOver::kDone;
    return errno == EPERM ? OwnerTakeOver::kNotPossible : OwnerTakeOver::kFailed;
}

bool TakeOverMetadata(int old, int file)
{
    struct stat status;
    if (fstat(old, &status) != 0 || TakeOverOwner(status, file) != OwnerTakeOver::kDone) return false;
    AttributeNames oldNames;
    std::unique_ptr<char[]> value;
    if (!oldNames.Read(old) || !CopyAttributesButCapability(old, file, oldNames, value)
        || fchmod(file, status.st_mode & 07777) != 0)
        return false;
    return CopyCapability(old, file, oldNames, value) && Kept(file, status, S_IFMT | 07777);
}

bool RestoreAfterWriting(int old, int file)
{
    struct stat status;
    AttributeNames oldNames;
    if (fstat(old, &status) != 0 || !oldNames.Read(old)) return false;
    const bool capability = oldNames.Has(kCapability);
    if ((status.st_mode & kSetIdBits) == 0 && !capability) return true;
    struct stat written;
    if (fstat(file, &written) != 0) return false;
    const mode_t wanted = (written.st_mode | (status.st_mode & kSetIdBits)) & 07777;
    if (wanted != (written.st_mode & 07777) && fchmod(file, wanted) != 0) return false;
    std::unique_ptr<char[]> value;
    return CopyCapability(old, file, oldNames, value) && Kept(file, status, kSetIdBits);
}
