/*
 * Makes host writes fail in two ways, each undone by its destructor only when its setup succeeded:
 * a lowered soft file-size limit with SIGXFSZ ignored, or a tmpfs mounted in a private mount
 * namespace and filled until ENOSPC. FolderWriteFault mounts the tmpfs at construction and fills
 * it in begin, while it sets the size limit only in begin and keeps it until destruction.
 */
#include "HostWriteFault.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // If either query fails nothing has been changed yet, so the object stays inactive.
    if (getrlimit(RLIMIT_FSIZE, &previous) != 0 || sigaction(SIGXFSZ, &ignore, &previousAction) != 0) {
        return;
    }
    struct rlimit limited = previous;
    // Only the soft limit is lowered, so the hard limit still allows the destructor to raise it
    // back.
    limited.rlim_cur = bytes;
    isActive = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    if (!isActive) {
        sigaction(SIGXFSZ, &previousAction, nullptr);
    }
}

FileSizeLimit::~FileSizeLimit()
{
    if (isActive) {
        setrlimit(RLIMIT_FSIZE, &previous);
        sigaction(SIGXFSZ, &previousAction, nullptr);
    }
}

FullTmpfs::FullTmpfs(const std::string& mountFolder) : folder(mountFolder)
{
    // Made where nothing is shared back, the mount cannot outlive a test that dies, nor
    // show in other processes.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("no mount namespace of the process's own: ") + std::strerror(errno);
        return;
    }
    if (mount("simbra_test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k,mode=0777") != 0) {
        why = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
        return;
    }
    isMounted = true;
}

FullTmpfs::~FullTmpfs()
{
    if (isMounted && umount2(folder.c_str(), 0) != 0) {
        // A busy mount is detached lazily instead.
        umount2(folder.c_str(), MNT_DETACH);
    }
}

bool FullTmpfs::fill()
{
    if (!isMounted) {
        return false;
    }
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const char page[4096] = {};
    ssize_t written = 0;
    do {
        written = write(fd, page, sizeof(page));
    } while (written > 0);
    // Only ENOSPC counts as full; a zero-byte write or any other error ends the loop without it.
    const bool full = written < 0 && errno == ENOSPC;
    close(fd);
    return full;
}

FolderWriteFault::FolderWriteFault(Kind faultKind, const std::string& folder, rlim_t bytes)
    : kind(faultKind), limit(bytes)
{
    if (kind == FullFolder) {
        tmpfs = std::make_unique<FullTmpfs>(folder);
        why = tmpfs->reason();
    }
}

const char* FolderWriteFault::name() const
{
    return kind == FullFolder ? "full tmpfs" : "file size limit";
}

bool FolderWriteFault::available() const
{
    // The tmpfs exists only for FullFolder, and the short-circuit keeps SizeLimit from touching
    // it.
    return kind == SizeLimit || tmpfs->mounted();
}

bool FolderWriteFault::begin()
{
    if (kind == FullFolder) {
        return tmpfs->fill();
    }
    sizeLimit = std::make_unique<FileSizeLimit>(limit);
    return sizeLimit->active();
}
