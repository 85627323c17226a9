// Picture files on the host: an old picture gives way only to a whole new one.

#include "SimbraPngFile.h"

#include "FS.h"
#include "SimbraDescriptor.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Simbra {

namespace {

constexpr size_t MAX_REASON = 256;
// Names left by runs that died are passed over; this many tries is plenty for those.
constexpr int NEW_NAME_TRIES = 100;
// Only the access bits are kept: a set-id bit on a file that is now the writer's would
// lend the writer's rights.
constexpr mode_t KEPT_MODE_BITS = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t NEW_FILE_MODE = 0666;
constexpr char NOT_REGULAR[] = "not a regular file";
constexpr char NOT_DEVICE[] = "not a character device";

PngFileResult stopped(PngFileStep step, int error)
{
    return {step, std::strerror(error)};
}

// Links are followed one by one, each only where the system itself would follow it: in a
// folder that is sticky and writable by all, a link planted by another user must not send
// the picture over a file that user may not write. The rename that places the picture
// follows no link, so the links on the way are resolved here and checked here.
constexpr int MAX_LINK_HOPS = 40;

int mayFollow(int folder, const struct stat& link)
{
    struct stat status;
    if (fstat(folder, &status) != 0) {
        return errno;
    }
    constexpr mode_t SHARED = S_ISVTX | S_IWOTH;
    if ((status.st_mode & SHARED) != SHARED || link.st_uid == geteuid() || link.st_uid == status.st_uid) {
        return 0;
    }
    return EACCES;
}

int readLink(int link, std::string& target)
{
    char text[PATH_MAX];
    const ssize_t length = readlinkat(link, "", text, sizeof text);
    if (length < 0) {
        return errno;
    }
    if (static_cast<size_t>(length) >= sizeof text) {
        return ENAMETOOLONG;
    }
    target.assign(text, static_cast<size_t>(length));
    return target.empty() ? ENOENT : 0;
}

// The parts of `path` go on top of `pending`, the first one last. A closing slash asks
// for a folder: it stays as a last part ".".
void queueParts(std::vector<std::string>& pending, const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            parts.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    if (path.back() == '/') {
        parts.push_back(".");
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

int openRootOrHere(const std::string& path, Descriptor& folder)
{
    folder.reset(open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder.isOpen() ? 0 : errno;
}

// The folder and the name of the file the picture replaces or becomes; 0 or the error.
// The picture lands where a link points and the link stays; a link that leads nowhere is
// refused, since making a file through a link is what a planted link is for.
int findTarget(const char* path, Descriptor& folder, std::string& name)
{
    if (*path == '\0') {
        return ENOENT;
    }
    std::vector<std::string> pending;
    queueParts(pending, path);
    if (const int error = openRootOrHere(path, folder)) {
        return error;
    }
    int hops = 0;
    bool namedByALink = false;
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        Descriptor entry(openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.isOpen()) {
            if (errno == ENOENT && pending.empty() && !namedByALink) {
                name = part;
                return 0;
            }
            return errno;
        }
        struct stat status;
        if (fstat(entry.get(), &status) != 0) {
            return errno;
        }
        if (S_ISLNK(status.st_mode)) {
            std::string target;
            if (++hops > MAX_LINK_HOPS) {
                return ELOOP;
            }
            if (const int error = mayFollow(folder.get(), status)) {
                return error;
            }
            if (const int error = readLink(entry.get(), target)) {
                return error;
            }
            namedByALink = namedByALink || pending.empty();
            queueParts(pending, target);
            if (target.front() == '/') {
                if (const int error = openRootOrHere(target, folder)) {
                    return error;
                }
            }
        } else if (pending.empty()) {
            name = part;
            return 0;
        } else if (!S_ISDIR(status.st_mode)) {
            return ENOTDIR;
        } else {
            folder.reset(entry.release());
        }
    }
    return ENOENT;
}

// 0 when every byte went out, and with `sync` is on the disk; the stream is closed
// either way.
int closeStream(FILE* closing, bool sync)
{
    errno = 0;
    int error = 0;
    if (std::fflush(closing) != 0 || std::ferror(closing) != 0) {
        error = errno != 0 ? errno : EIO;
    } else if (sync && fsync(fileno(closing)) != 0) {
        error = errno;
    }
    if (std::fclose(closing) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// The access bits for the new file `fd` that replaces `replaced`. The replaced file's
// group keeps its rights where the writer may give the new file to it; where not, the
// group's rights are dropped rather than handed to the writer's group.
mode_t keptMode(int fd, const struct stat& replaced)
{
    const mode_t mode = replaced.st_mode & KEPT_MODE_BITS;
    if (fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        return mode & ~S_IRWXG;
    }
    return mode;
}

// The new picture, under a name of its own beside the old one until it is whole; gone
// again unless it took the old one's place.
class NewPictureFile
{
public:
    explicit NewPictureFile(int folder) : folder(folder) {}
    ~NewPictureFile()
    {
        if (file != nullptr) {
            std::fclose(file);
        }
        if (!name.empty() && !placed) {
            unlinkat(folder, name.c_str(), 0);
        }
    }
    NewPictureFile(const NewPictureFile&) = delete;
    NewPictureFile& operator=(const NewPictureFile&) = delete;

    // 0 or the error. The file is new (never reached through a link); it gets the mode
    // the umask leaves a new file, or the access bits and the group of the file it is to
    // replace.
    int create(const struct stat* replaced)
    {
        static std::atomic<unsigned> serial{0};
        // A file that replaces another is the writer's alone until it has that one's group.
        const mode_t createMode = replaced != nullptr ? S_IRUSR | S_IWUSR : NEW_FILE_MODE;
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < NEW_NAME_TRIES; ++tries) {
            const std::string candidate =
                ".picture-" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1)) + ".part";
            fd = openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
            if (fd >= 0) {
                name = candidate;
            } else if (errno != EEXIST) {
                return errno;
            }
        }
        if (fd < 0) {
            return EEXIST;
        }
        if (replaced != nullptr && fchmod(fd, keptMode(fd, *replaced)) != 0) {
            const int error = errno;
            close(fd);
            return error;
        }
        file = fdopen(fd, "wb");
        if (file == nullptr) {
            const int error = errno;
            close(fd);
            return error;
        }
        return 0;
    }

    FILE* stream() const { return file; }

    // 0 when every byte is on the disk; the stream is closed either way.
    int finish()
    {
        FILE* closing = file;
        file = nullptr;
        return closeStream(closing, true);
    }

    int replace(const std::string& target)
    {
        if (renameat(folder, name.c_str(), folder, target.c_str()) != 0) {
            return errno;
        }
        placed = true;
        return 0;
    }

private:
    int folder;
    std::string name;
    FILE* file = nullptr;
    bool placed = false;
};

struct PngMessage
{
    char text[MAX_REASON];
};

void keepPngMessage(png_structp png, png_const_charp message)
{
    PngMessage* kept = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(kept->text, sizeof kept->text, "%s", message != nullptr ? message : "unknown");
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// libpng's errors come back here by longjmp: no object with a destructor lives in this
// frame.
PngFileStep encodePng(FILE* file, const RgbPicture& picture, png_bytep* rows, PngMessage& message)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, keepPngMessage, ignorePngWarning);
    if (png == nullptr) {
        std::snprintf(message.text, sizeof message.text, "%s", std::strerror(errno));
        return PngFileStep::CreatePng;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        std::snprintf(message.text, sizeof message.text, "%s", std::strerror(errno));
        png_destroy_write_struct(&png, nullptr);
        return PngFileStep::CreateInfo;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return PngFileStep::EncodePng;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return PngFileStep::Written;
}

PngFileResult encodeTo(FILE* file, const RgbPicture& picture)
{
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    std::vector<png_bytep> rows(picture.height);
    for (size_t row = 0; row < rows.size(); ++row) {
        rows[row] = const_cast<png_bytep>(picture.pixels + row * stride);
    }
    PngMessage message = {};
    const PngFileStep step = encodePng(file, picture, rows.data(), message);
    return {step, step == PngFileStep::Written ? "" : message.text};
}

// A character device (/dev/null) keeps no earlier picture, and a rename would put a file
// in its place: it takes the picture as an open for writing gives it. Opened without
// waiting, so that a FIFO put in its place meanwhile cannot hold the call up.
PngFileResult writeToDevice(int folder, const std::string& name, const RgbPicture& picture)
{
    Descriptor device(openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!device.isOpen() || fstat(device.get(), &status) != 0) {
        return stopped(PngFileStep::CreateFile, errno);
    }
    if (!S_ISCHR(status.st_mode)) {
        return {PngFileStep::CreateFile, NOT_DEVICE};
    }
    const int flags = fcntl(device.get(), F_GETFL);
    if (flags < 0 || fcntl(device.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return stopped(PngFileStep::CreateFile, errno);
    }
    FILE* file = fdopen(device.get(), "wb");
    if (file == nullptr) {
        return stopped(PngFileStep::CreateFile, errno);
    }
    device.release();
    const PngFileResult encoded = encodeTo(file, picture);
    const int error = closeStream(file, false);
    if (encoded.step != PngFileStep::Written) {
        return encoded;
    }
    if (error != 0) {
        return stopped(PngFileStep::WriteFile, error);
    }
    return encoded;
}

PngFileResult writeInFolder(int folder, const std::string& name, const RgbPicture& picture)
{
    // Only the folder's entry is looked at: opening a FIFO would wait for a reader, and
    // the HMI's task waits for this call. A block device is no place for a picture.
    struct stat old;
    const bool replacing = fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT) {
        return stopped(PngFileStep::CreateFile, errno);
    }
    if (replacing && S_ISCHR(old.st_mode)) {
        return writeToDevice(folder, name, picture);
    }
    if (replacing && !S_ISREG(old.st_mode)) {
        return {PngFileStep::CreateFile, NOT_REGULAR};
    }
    // The rename needs only the folder's permission: a file the writer may not write
    // stays refused, as an open for writing refuses it.
    if (replacing && faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) {
        return stopped(PngFileStep::CreateFile, errno);
    }
    NewPictureFile file(folder);
    if (const int error = file.create(replacing ? &old : nullptr)) {
        return stopped(PngFileStep::CreateFile, error);
    }
    const PngFileResult encoded = encodeTo(file.stream(), picture);
    if (encoded.step != PngFileStep::Written) {
        return encoded;
    }
    if (const int error = file.finish()) {
        return stopped(PngFileStep::WriteFile, error);
    }
    if (const int error = file.replace(name)) {
        return stopped(PngFileStep::WriteFile, error);
    }
    return {PngFileStep::Written, ""};
}

} // namespace

PngFileResult writePngFile(const char* path, const RgbPicture& picture)
{
    Descriptor folder;
    std::string name;
    if (const int error = findTarget(path, folder, name)) {
        return stopped(PngFileStep::CreateFile, error);
    }
    const PngFileResult result = writeInFolder(folder.get(), name, picture);
    // The folder may lie in the emulated volume, whose usage the volume calls count.
    FS_SIMBRA_ForgetVolumeUsage();
    return result;
}

} // namespace Simbra
