#ifndef TEST_SUPPORT_HOST_WRITE_FAULT_H
#define TEST_SUPPORT_HOST_WRITE_FAULT_H

#include <csignal>
#include <memory>
#include <string>
#include <sys/resource.h>

// Two ways to make the host refuse writes, as a full disk does, for as long as the
// object lives.

// The process may not grow any file past `bytes` (writes fail with EFBIG); the signal
// the host sends for it is ignored meanwhile. Works everywhere.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return isActive; }

private:
    struct rlimit previous;
    struct sigaction previousAction;
    bool isActive = false;
};

// A small tmpfs mounted on an existing, empty folder (below the test's own temporary
// folder) and filled to the last page by the file "filler". Needs the right to mount and
// a mount namespace of the process's own, which only a single-threaded process can take;
// `mounted()` tells whether it worked, `reason()` why not. Always unmounted at the end.
class FullTmpfs
{
public:
    explicit FullTmpfs(const std::string& folder);
    ~FullTmpfs();
    FullTmpfs(const FullTmpfs&) = delete;
    FullTmpfs& operator=(const FullTmpfs&) = delete;
    bool mounted() const { return isMounted; }
    const std::string& reason() const { return why; }
    // Fills what is left, leaving the files already there as they are.
    bool fill();

private:
    std::string folder;
    std::string why;
    bool isMounted = false;
};

// Either fault on one folder, for a test that tries each in turn. The files put in the
// folder before `begin` stay as they are.
class FolderWriteFault
{
public:
    enum Kind
    {
        FullFolder,
        SizeLimit
    };
    // `limit`: the size no file may grow past under SizeLimit.
    FolderWriteFault(Kind kind, const std::string& folder, rlim_t limit);
    const char* name() const;
    // False when this fault cannot be made here; `reason()` tells why.
    bool available() const;
    const std::string& reason() const { return why; }
    // From now on the folder takes no more bytes.
    bool begin();

private:
    Kind kind;
    rlim_t limit;
    std::string why;
    std::unique_ptr<FullTmpfs> tmpfs;
    std::unique_ptr<FileSizeLimit> sizeLimit;
};

#endif
