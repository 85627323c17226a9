#ifndef TEST_SUPPORT_PICTURE_FILE_CHECKS_H
#define TEST_SUPPORT_PICTURE_FILE_CHECKS_H

#include <functional>
#include <string>

// What every writer of picture files on the host must do, checked in a folder of the
// test's own. Each check hands the paths to a call of the test's that writes a picture
// there through the writer under test and checks that writer's own result and messages.
namespace PictureFileChecks {

using Write = std::function<void(const std::string& path)>;

// A new file, an older and longer one (its access bits kept) and a link to another one
// (written through, the link kept) each end up holding the picture, which
// `holdsThePicture` tells; no other file is left.
void replacesWholeAndWritesThroughALink(const std::string& folder, const Write& write,
                                        const std::function<bool(const std::string& path)>& holdsThePicture);

// An older file of another group, readable and writable by that group alone, ends up
// holding the picture (`holdsThePicture`) with its group and access bits. Needs the right
// to give a file to any group; skipped without it.
void keepsTheGroupOfTheFileItReplaces(const std::string& folder, const Write& write,
                                      const std::function<bool(const std::string& path)>& holdsThePicture);

// In a folder that is sticky and writable by all, as /tmp is, a link is followed only
// where the system itself follows one: one's own and one of the folder's owner are written
// through, which `holdsThePicture` tells; `refuse` is refused a link that another user
// planted there, on the way or at the end, and the file it leads to stays as it was. The
// cases that need another user are skipped where the test cannot act as one.
void aLinkInASharedFolderIsFollowedOnlyWhereTheSystemWould(
    const std::string& folder, const Write& write, const Write& refuse,
    const std::function<bool(const std::string& path)>& holdsThePicture);

// On a full tmpfs and under a file-size limit, each where it can be made here, `fail`
// leaves the earlier picture at the path as it was and no other file behind.
void fullDiskKeepsTheEarlierPicture(const std::string& folder, const Write& fail);

// A FIFO, a folder, a link that leads nowhere and, where the test may make one, a block
// device: `refuse` returns without a reader of the FIFO, and the folder holds what it
// held.
void whatIsNoFileIsRefusedAtOnce(const std::string& folder, const Write& refuse);

// /dev/null, by its path and through a link in `folder`, takes the picture as an open
// for writing gives it: `write` succeeds and /dev/null stays the device it was.
void aCharacterDeviceIsWrittenInPlace(const std::string& folder, const Write& write);

} // namespace PictureFileChecks

#endif
