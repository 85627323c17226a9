/*
 * Drives Simbra::unzipFile and getTargetFileName against ZIP archives built byte by byte in each
 * test, so entries that no archiver would produce can be fed in: parent components, absolute or
 * overlong names, lying sizes, link and device types. StoredZipWriter gathers local headers and
 * payloads in one string and emits the central directory and end record only in write(), so every
 * entry must be added before writing. Each UnzipTest gets a fresh temporary root that holds the
 * archives beside "target/", and the root also becomes the emulated volume whose free space bounds
 * an extraction. Parameterized suites check that a run stops at the first bad entry, keeps what
 * came before it and writes nothing outside the target. Other tests cover links, FIFOs, hard
 * links, space reuse, truncation and passwords.
 */
#include "SimbraUnzip.h"

#include "FS.h"
#include "FifoRelease.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Simbra::getTargetFileName;
using Simbra::unzipFile;

namespace {

// Writes stored (uncompressed) ZIP archives byte by byte, so that a test can list
// names no archiver would write ("../evil", absolute names, very long names).
class StoredZipWriter
{
public:
    // The mode comes from modeByName, and the CRC and declared size come from the data itself, so
    // the entry is consistent throughout.
    void add(const std::string& name, const std::string& data = "") { addTyped(name, data, modeByName(name)); }

    // A stored entry with the given Unix type and permission bits; none marks it as made
    // where there are none (MS-DOS attributes only), as Windows archivers write.
    void addTyped(const std::string& name, const std::string& data, std::optional<uint16_t> unixMode)
    {
        // zlib's crc32 started at 0 gives the standard CRC-32 of the bytes; for a STORED entry the
        // stored bytes are also the unpacked ones.
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        // The stored and declared sizes are equal here because nothing is compressed.
        addEntry(name, STORED, data, crc, static_cast<uint32_t>(data.size()), unixMode);
    }

    // An entry as given: payload stored or raw-deflated, with whatever CRC and
    // uncompressed size it declares.
    void addRaw(const std::string& name, uint16_t method, const std::string& payload, uint32_t crc,
                uint32_t declaredSize)
    {
        // Unlike addTyped, nothing is checked against the payload: a wrong CRC or declaredSize is
        // written as given. The limit tests use this to make entries that lie about their size.
        addEntry(name, method, payload, crc, declaredSize, modeByName(name));
    }

    // Values of the ZIP compression-method field: 0 copies the payload as is, and 8 is raw deflate
    // as produced by deflatedZeros.
    static constexpr uint16_t STORED = 0;
    static constexpr uint16_t DEFLATED = 8;

    // Appends one central directory record per entry, in the order added, then the end record, and
    // writes body, central directory and end record together. Calling it again rewrites the whole
    // archive from the same entries.
    void write(const fs::path& path) const
    {
        std::string central;
        for (const Entry& e : entries) {
            u32(central, 0x02014b50);
            // The version-made-by field names a Unix host only when a mode is given. That tells
            // readers to take the upper 16 bits of the external attributes as a Unix mode; 0x0014
            // makes the entry look like one from an MS-DOS archiver.
            u16(central, e.unixMode ? 0x031E : 0x0014);
            u16(central, 20);
            u16(central, 0);
            u16(central, e.method);
            u16(central, 0);
            u16(central, 0x21);
            u32(central, e.crc);
            // Stored size first, then the size the entry claims once unpacked; only addRaw lets
            // the two differ.
            u32(central, e.size);
            u32(central, e.declaredSize);
            u16(central, static_cast<uint16_t>(e.name.size()));
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            // External attributes hold the Unix mode in the upper half when there is one, plus the
            // MS-DOS directory bit 0x10 for names ending in '/'. For "d/" added with add() this is
            // (S_IFDIR|0755) << 16 | 0x10.
            u32(central, (e.unixMode ? uint32_t{*e.unixMode} << 16 : 0) | (e.directory ? 0x10 : 0));
            // Offset of the entry's local header in body, taken by addEntry before that header was
            // appended.
            u32(central, e.offset);
            central += e.name;
        }
        std::string end;
        // End record: disk numbers 0, the entry count twice (this disk and total), the central
        // directory's size, and its offset. The offset is body.size() because the directory
        // follows the bodies directly. There is no archive comment.
        u32(end, 0x06054b50);
        u16(end, 0);
        u16(end, 0);
        u16(end, static_cast<uint16_t>(entries.size()));
        u16(end, static_cast<uint16_t>(entries.size()));
        u32(end, static_cast<uint32_t>(central.size()));
        u32(end, static_cast<uint32_t>(body.size()));
        u16(end, 0);
        // The temporary ofstream is flushed and closed at the end of this statement, so the
        // archive is complete before unzipFile opens it.
        std::ofstream(path, std::ios::binary) << body << central << end;
    }

private:
    // One entry's worth of central-directory data: size is the payload length inside the archive,
    // and declaredSize is the unpacked length the headers claim.
    struct Entry
    {
        std::string name;
        uint32_t offset;
        uint32_t crc;
        uint32_t size;
        uint32_t declaredSize;
        uint16_t method;
        bool directory;
        std::optional<uint16_t> unixMode;
    };

    // A trailing slash gives S_IFDIR|0755; anything else, the empty name included, gives
    // S_IFREG|0644. The result is never nullopt, so only addTyped can write an entry without a
    // Unix type.
    static std::optional<uint16_t> modeByName(const std::string& name)
    {
        return static_cast<uint16_t>(!name.empty() && name.back() == '/' ? S_IFDIR | 0755 : S_IFREG | 0644);
    }

    // Writes the local header and payload to body and keeps the values the central directory
    // repeats. The offset is taken before anything is appended, so it points at this entry's
    // signature.
    void addEntry(const std::string& name, uint16_t method, const std::string& payload, uint32_t crc,
                  uint32_t declaredSize, std::optional<uint16_t> unixMode)
    {
        // Directory status follows the name alone, whatever mode was passed, and only drives the
        // MS-DOS bit written in write().
        const bool directory = !name.empty() && name.back() == '/';
        Entry entry{name,         static_cast<uint32_t>(body.size()),
                    crc,          static_cast<uint32_t>(payload.size()),
                    declaredSize, method,
                    directory,    unixMode};
        // Local header fields in order: signature, version needed, flags 0 (no encryption and no
        // data descriptor, so the sizes here are final), method, time and date, CRC, both sizes,
        // name length, and no extra field.
        u32(body, 0x04034b50);
        u16(body, 20);
        u16(body, 0);
        u16(body, method);
        u16(body, 0);
        u16(body, 0x21);
        u32(body, crc);
        u32(body, entry.size);
        u32(body, entry.declaredSize);
        u16(body, static_cast<uint16_t>(name.size()));
        u16(body, 0);
        // The name goes in unchanged, so "../evil", absolute paths and 600-character names reach
        // the reader exactly as listed.
        body += name;
        body += payload;
        entries.push_back(entry);
    }

    // Little-endian, as every ZIP field is: u16 of 0x1234 appends 0x34 then 0x12, and u32 writes
    // its low half first.
    static void u16(std::string& out, uint16_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    static void u32(std::string& out, uint32_t v)
    {
        u16(out, static_cast<uint16_t>(v & 0xFFFF));
        u16(out, static_cast<uint16_t>(v >> 16));
    }

    // All local headers and payloads so far. Its size is the next entry's offset and, in write(),
    // the central directory's offset.
    std::string body;
    std::vector<Entry> entries;
};

// Reads the whole content as bytes, so binary payloads compare exactly.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test works in a fresh directory: archives beside "target/", which receives them.
class UnzipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so root is read from pattern after the call. A
        // failed ASSERT here ends SetUp, and gtest then skips the test body.
        char pattern[] = "/tmp/simbra_unzip_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        target = root / "target";
        fs::create_directory(target);
        // The target is the emulated volume, whose free space bounds an extraction.
        FS_File_setTargetBaseDirectory(root.c_str(), nullptr);
    }
    // remove_all deletes links without following them, so leftover links in the target do not
    // reach beyond root.
    void TearDown() override { fs::remove_all(root); }

    // unzipFile refuses a target without a trailing slash, so every successful call goes through
    // this form.
    std::string targetDir() const { return target.string() + "/"; }

    // Names of everything below the test root except the archives themselves.
    std::vector<std::string> treeOutsideTarget() const
    {
        std::vector<std::string> names;
        // rfind("target", 0) is a prefix test, so everything under target/ drops out along with
        // the .zip archives. In the tests that call this, nothing else is created under root, so
        // any name left came from the extraction.
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            const std::string relative = fs::relative(item.path(), root).string();
            if (relative.rfind("target", 0) != 0 && item.path().extension() != ".zip") {
                names.push_back(relative);
            }
        }
        return names;
    }

    fs::path root;
    fs::path target;
};

TEST(GetTargetFileName, JoinsOnlyWhenBothFitWithTheTerminator)
{
    // Filled with 'x' so a buffer that was not written to can be told from one that was.
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    // The buffer of 8 holds 7 characters plus the terminator. "t/xy" and "abcd" make 8 and are
    // refused, while "t/xy" and "abc" make 7 and fit. The name is passed third and the directory
    // fourth, yet the result starts with the directory.
    EXPECT_FALSE(getTargetFileName(buffer, sizeof(buffer), "abcd", "t/xy"));
    EXPECT_EQ(buffer[0], 'x') << "a refused join leaves the buffer untouched";
    ASSERT_TRUE(getTargetFileName(buffer, sizeof(buffer), "abc", "t/xy"));
    EXPECT_STREQ(buffer, "t/xyabc");
}

TEST_F(UnzipTest, UnpacksDirectoriesAndNestedFilesInArchiveOrder)
{
    StoredZipWriter zip;
    zip.add("package/");
    zip.add("package/fonts/");
    // Nested under a directory created two entries earlier, so each entry relies on the ones
    // before it.
    zip.add("package/fonts/a.sif", std::string(20000, 'A'));
    zip.add("UiPackageList.uipl", "list");
    // An entry without data must still leave a regular file of size 0.
    zip.add("package/empty.dat");
    zip.write(root / "p.zip");

    ASSERT_TRUE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    EXPECT_EQ(readFile(target / "package/fonts/a.sif"), std::string(20000, 'A'));
    EXPECT_EQ(readFile(target / "UiPackageList.uipl"), "list");
    EXPECT_TRUE(fs::is_regular_file(target / "package/empty.dat"));
    EXPECT_EQ(fs::file_size(target / "package/empty.dat"), 0u);
}

// Windows archivers record no Unix type: a name ending in '/' is a directory, any other
// a file.
TEST_F(UnzipTest, UnpacksArchivesWithoutUnixTypes)
{
    StoredZipWriter zip;
    // nullopt leaves the external attributes with only the MS-DOS directory bit and the made-by
    // field set to MS-DOS, so the entry type must come from the trailing slash.
    zip.addTyped("d/", "", std::nullopt);
    zip.addTyped("d/f", "data", std::nullopt);
    zip.write(root / "p.zip");

    ASSERT_TRUE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    EXPECT_EQ(readFile(target / "d/f"), "data");
}

TEST_F(UnzipTest, OverwritesExistingFilesAndAcceptsExistingDirectories)
{
    fs::create_directory(target / "d");
    // The old content is longer than the new, so reading back exactly "new" shows the file was
    // truncated or replaced, not written over in place.
    std::ofstream(target / "d/f") << "old content that is longer";
    StoredZipWriter zip;
    zip.add("d/");
    zip.add("d/f", "new");
    zip.write(root / "p.zip");

    ASSERT_TRUE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    EXPECT_EQ(readFile(target / "d/f"), "new");
}

// unpacked lists paths expected under target after the failed run, and notUnpacked lists paths
// expected to be absent.
struct FailingArchive
{
    const char* label;
    std::vector<std::string> names; // each a file with content "x" unless it ends in '/'
    std::vector<std::string> unpacked;
    std::vector<std::string> notUnpacked;
};

class UnzipFailureTest : public UnzipTest, public ::testing::WithParamInterface<FailingArchive>
{
};

// Every failing entry stops the run there: the entries before it stay, nothing after
// it is written, and nothing ever lands outside the target directory.
TEST_P(UnzipFailureTest, StopsAtTheFailingEntry)
{
    const FailingArchive& c = GetParam();
    StoredZipWriter zip;
    for (const std::string& name : c.names) {
        // No case has an empty name, so back() is always defined here.
        zip.add(name, name.back() == '/' ? "" : "x");
    }
    zip.write(root / "p.zip");

    LogCapture log;
    EXPECT_FALSE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    for (const std::string& name : c.unpacked) {
        EXPECT_TRUE(fs::exists(target / name)) << name;
    }
    for (const std::string& name : c.notUnpacked) {
        EXPECT_FALSE(fs::exists(target / name)) << name;
    }
    EXPECT_TRUE(treeOutsideTarget().empty());
    EXPECT_FALSE(log.lines().empty()) << "the failing entry is named in the log";
}

// 600 characters, used by NameLongerThanItsBuffer; it is defined at namespace scope so the Values
// list below can copy it.
const std::string LONG_NAME(600, 'n');

// In NestedParentComponent, "d/" is unpacked before "d/../../evil" fails. In
// FileInUnlistedDirectory, no directory "missing" may be made for "missing/f", since no entry
// lists it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipFailureTest,
    ::testing::Values(FailingArchive{"ParentComponent", {"a", "../evil", "b"}, {"a"}, {"b"}},
                      FailingArchive{"NestedParentComponent", {"d/", "d/../../evil", "b"}, {"d"}, {"b"}},
                      FailingArchive{"BackslashParentComponent", {"a", "..\\evil", "b"}, {"a"}, {"b"}},
                      FailingArchive{"AbsoluteName", {"a", "/tmp/evil_simbra_unzip", "b"}, {"a"}, {"b"}},
                      FailingArchive{"NameLongerThanItsBuffer", {"a", LONG_NAME, "b"}, {"a"}, {"b"}},
                      FailingArchive{"TargetNameTooLong", {"a", std::string(500, 'm'), "b"}, {"a"}, {"b"}},
                      FailingArchive{"FileInUnlistedDirectory", {"a", "missing/f", "b"}, {"a"}, {"b", "missing"}}),
    [](const ::testing::TestParamInfo<FailingArchive>& info) { return std::string(info.param.label); });

// Raw deflate of `size` zero bytes, with the CRC of the inflated data.
std::string deflatedZeros(uint64_t size, uint32_t& crc)
{
    z_stream z{};
    // Window bits -15 produce raw deflate with no zlib header or trailer, which is the form a
    // method 8 ZIP entry holds. Level 9 and memory level 9 keep a long run of zeros small.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // Input goes in as 1 MiB slices of one zero buffer, and output is drained 64 KiB at a time, so
    // 200 MiB of zeros is never held in memory whole.
    const std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> out(1 << 16);
    std::string result;
    crc = 0;
    // Example: size 200 << 20 gives 200 slices of 1 MiB, the CRC grows slice by slice, and only
    // the 200th slice is passed with Z_FINISH. Size 0 passes one empty slice with Z_FINISH at
    // once.
    for (uint64_t left = size;;) {
        const auto n = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        crc = crc32(crc, zeros.data(), n);
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = n;
        left -= n;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, flush);
            result.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        // Once the last slice has been finished the loop ends; the stream is complete.
        if (status == Z_STREAM_END || left == 0) {
            break;
        }
    }
    deflateEnd(&z);
    return result;
}

// make appends entries after "first", and logged is a substring that some log line must contain.
// The name lists hold paths under target whose presence or absence is checked.
struct LimitCase
{
    const char* label;
    void (*make)(StoredZipWriter& zip);
    const char* logged;
    std::vector<std::string> unpacked;
    std::vector<std::string> notUnpacked;
};

class UnzipLimitTest : public UnzipTest, public ::testing::WithParamInterface<LimitCase>
{
};

// Hostile archives stop at the entry that breaks a limit, with an ERROR line naming it;
// the entries before stay, the failing file is removed, and nothing lands outside.
TEST_P(UnzipLimitTest, StopsAtTheEntryThatBreaksALimit)
{
    const LimitCase& c = GetParam();
    StoredZipWriter zip;
    zip.add("first", "kept");
    c.make(zip);
    zip.write(root / "p.zip");

    LogCapture log;
    EXPECT_FALSE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    // "first" always precedes the bad entry, so its content shows that earlier entries survive.
    EXPECT_EQ(readFile(target / "first"), "kept");
    for (const std::string& name : c.unpacked) {
        EXPECT_TRUE(fs::exists(target / name)) << name;
    }
    for (const std::string& name : c.notUnpacked) {
        // symlink_status makes a leftover link count as present even when it dangles.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target / name))) << name;
    }
    EXPECT_TRUE(log.contains(c.logged)) << c.logged << "\n" << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(treeOutsideTarget().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipLimitTest,
    ::testing::Values(LimitCase{"ZerosBeyondTheVolumesFreeSpace",
                                [](StoredZipWriter& zip) {
                                    uint32_t crc = 0;
                                    // The declared size is true here, so only the volume's free
                                    // space can stop this entry. The 200 MiB compresses to little,
                                    // so the archive itself stays small.
                                    const std::string data = deflatedZeros(200u << 20, crc);
                                    zip.addRaw("zeros.bin", StoredZipWriter::DEFLATED, data, crc, 200u << 20);
                                    // "after" lies behind the refused entry and must not be
                                    // written.
                                    zip.add("after", "x");
                                },
                                "Archive entry zeros.bin does not fit the volume's free space; extraction stopped",
                                {},
                                {"zeros.bin", "after"}},
                      LimitCase{"DataBeyondTheDeclaredSize",
                                [](StoredZipWriter& zip) {
                                    uint32_t crc = 0;
                                    // 10 MiB of real data against a declared 1000 bytes, so
                                    // unpacking runs past the declared size. The partly written
                                    // file must then be gone.
                                    const std::string data = deflatedZeros(10u << 20, crc);
                                    zip.addRaw("grows.bin", StoredZipWriter::DEFLATED, data, crc, 1000);
                                },
                                "Archive entry grows.bin holds more data than its declared 1000 bytes",
                                {},
                                {"grows.bin"}},
                      LimitCase{"DeclaredSizeWithoutTheData",
                                [](StoredZipWriter& zip) {
                                    // 100 stored bytes with a correct CRC claim 1 GiB unpacked, so
                                    // reading runs out of data long before the declared size is
                                    // reached.
                                    const std::string data(100, 'd');
                                    zip.addRaw("short.bin", StoredZipWriter::STORED, data,
                                               crc32(0, reinterpret_cast<const Bytef*>(data.data()), 100), 1u << 30);
                                },
                                "Cannot read archive entry short.bin",
                                {},
                                {"short.bin"}},
                      LimitCase{"MoreEntriesThanAPackageHas",
                                [](StoredZipWriter& zip) {
                                    // The log text expects 4096. "first" plus e1 to e4096 makes
                                    // 4097 entries, so e4095 is the 4096th and stays, while e4096
                                    // is the entry refused.
                                    for (unsigned int i = 1; i <= Simbra::MAX_ARCHIVE_ENTRIES; ++i) {
                                        zip.add("e" + std::to_string(i), "");
                                    }
                                },
                                "holds more than 4096 entries; extraction stopped at entry e4096",
                                {"e4095"},
                                {"e4096"}}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

// A link already in the target is never followed: neither as a directory on the way nor
// as the file itself, whether or not it dangles.
TEST_F(UnzipTest, LinksBelowTheTargetAreNotFollowed)
{
    // target/ok and target/d/deeper lead to the empty directory outside. target/file leads to
    // outside/file, which does not exist, so that link dangles.
    const fs::path outside = root / "outside";
    fs::create_directory(outside);
    fs::create_directory_symlink(outside, target / "ok");
    fs::create_symlink(outside / "file", target / "file");
    fs::create_directory(target / "d");
    fs::create_directory_symlink(outside, target / "d" / "deeper");
    const struct
    {
        const char* name;
        const char* entry;
    } cases[] = {{"directory link", "ok/a.txt"},
                 {"dangling file link", "file"},
                 {"link further down", "d/deeper/b.txt"},
                 {"directory entry on a link", "ok/"},
                 {"new directory through a link", "ok/sub/"}};
    // The target and its links persist across cases and p.zip is rewritten each time, so every
    // case meets all three links. outside stays empty only if none of them is followed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredZipWriter zip;
        zip.add(c.entry, std::string(c.entry).back() == '/' ? "" : "payload");
        zip.write(root / "p.zip");
        LogCapture log;
        EXPECT_FALSE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
        EXPECT_TRUE(log.contains(std::string("Archive entry ") + c.entry + " points outside the target directory"));
        EXPECT_TRUE(fs::is_empty(outside));
    }
}

struct SpecialEntry
{
    const char* label;
    // Writes root/p.zip: "first", the entry "lnk" whose link (if it is one) leads to
    // root/outside, and "after".
    void (*make)(const fs::path& root);
};

class UnzipSpecialEntryTest : public UnzipTest, public ::testing::WithParamInterface<SpecialEntry>
{
};

// A link entry's data is the path it leads to, as ZIP archivers store links. Other types get no
// data, and only the mode in the external attributes marks them.
void zipWithEntryOfMode(const fs::path& root, uint16_t mode)
{
    StoredZipWriter zip;
    zip.add("first", "kept");
    zip.addTyped("lnk", S_ISLNK(mode) ? (root / "outside").string() : "", mode);
    zip.add("after", "x");
    zip.write(root / "p.zip");
}

// Only files and directories are unpacked: a link entry would lead whoever reads the
// package to a file outside, and a device entry has no place in a package. (libarchive
// reads a FIFO entry of a ZIP archive as a plain file, which is harmless.)
TEST_P(UnzipSpecialEntryTest, IsRefusedAndNothingIsMadeForIt)
{
    // A real file at the link's destination, so a followed link would change content that is
    // checked at the end.
    std::ofstream(root / "outside") << "outside";
    GetParam().make(root);

    LogCapture log;
    EXPECT_FALSE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    EXPECT_EQ(readFile(target / "first"), "kept");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "lnk")));
    EXPECT_FALSE(fs::exists(target / "after"));
    EXPECT_TRUE(log.contains("Archive entry lnk is neither a file nor a directory"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(readFile(root / "outside"), "outside");
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnzipSpecialEntryTest,
    ::testing::Values(
        SpecialEntry{"LinkStoredByZip",
                     [](const fs::path& root) {
                         fs::create_directory(root / "src");
                         std::ofstream(root / "src/first") << "kept";
                         std::ofstream(root / "src/after") << "x";
                         fs::create_symlink(root / "outside", root / "src/lnk");
                         // zip -y stores the link as a link instead of the file it leads to. The
                         // command needs zip on the PATH, and the single quotes keep a path with
                         // spaces whole.
                         const std::string line = "cd '" + (root / "src").string() +
                             "' && zip -q -y ../p.zip first lnk after >/dev/null 2>&1";
                         // An ASSERT here leaves only the lambda, so the test body still runs and
                         // fails its own checks.
                         ASSERT_EQ(std::system(line.c_str()), 0) << line;
                     }},
        SpecialEntry{"Link", [](const fs::path& root) { zipWithEntryOfMode(root, S_IFLNK | 0777); }},
        SpecialEntry{"CharacterDevice", [](const fs::path& root) { zipWithEntryOfMode(root, S_IFCHR | 0644); }},
        SpecialEntry{"BlockDevice", [](const fs::path& root) { zipWithEntryOfMode(root, S_IFBLK | 0644); }},
        SpecialEntry{"Socket", [](const fs::path& root) { zipWithEntryOfMode(root, S_IFSOCK | 0755); }}),
    [](const ::testing::TestParamInfo<SpecialEntry>& info) { return std::string(info.param.label); });

// waited tells whether the first deadline passed. result stays false when the run never finished.
struct Unpacking
{
    bool waited = false;
    bool result = false;
};

// The unpacking runs on a thread of its own, so that an open waiting for a reader of
// `fifo` cannot hang the test: past the deadline a reader releases it, and the run
// counts as one that waited.
Unpacking unzipWithDeadline(const fs::path& archive, const std::string& targetDir, const fs::path& fifo)
{
    // The promise is shared with the thread, and the archive and target are copied into it,
    // because after detach a thread stuck on the FIFO can outlive this function.
    const auto finished = std::make_shared<std::promise<bool>>();
    std::future<bool> result = finished->get_future();
    std::thread([finished, archive, targetDir] {
        finished->set_value(unzipFile(archive.c_str(), targetDir.c_str(), ""));
    }).detach();
    Unpacking unpacking;
    // No result within 5 seconds counts as blocked. A non-blocking reader on the FIFO then lets a
    // writer's open go on, and the run gets 5 more seconds.
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        unpacking.waited = true;
        // Closed while the writer may still write, the reader would leave it a SIGPIPE.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Still not finished: report a run that waited, with result false, and leave the
            // thread detached.
            return unpacking;
        }
        if (reader >= 0) {
            close(reader);
        }
    }
    // get() is reached only once the future is ready, so it does not block.
    unpacking.result = result.get();
    return unpacking;
}

// A FIFO at an entry's name stays as it is: opened to be written, it would stop the
// start for good.
TEST_F(UnzipTest, EntriesOnAFifoAreRefusedWithoutWaiting)
{
    // The FIFO exists in the target before any case runs, and every case must leave it in place.
    ASSERT_EQ(mkfifo((target / "pipe").c_str(), 0666), 0);
    const struct
    {
        const char* name;
        const char* entry;
        const char* logged;
    } cases[] = {
        {"FIFO as the file", "pipe",
         "Archive entry pipe names something in the target directory that is no regular file"},
        {"FIFO as a directory on the way", "pipe/f", "target/pipe/f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredZipWriter zip;
        zip.add(c.entry, "payload");
        zip.write(root / "p.zip");
        LogCapture log;
        const Unpacking unpacking = unzipWithDeadline(root / "p.zip", targetDir(), target / "pipe");
        EXPECT_FALSE(unpacking.waited) << "the unpacking waited for a reader of the FIFO";
        EXPECT_FALSE(unpacking.result);
        EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines());
        // After each case the name must still be the same FIFO, not a file or directory put in its
        // place.
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target / "pipe")));
    }
}

// Written through, a second name of a file would change that file wherever its other name
// lies, outside the target too. The entry's name gets a file of its own instead, so a
// hard-link snapshot (cp -al, rsync --link-dest) keeps the old content and the unpacking
// goes on.
TEST_F(UnzipTest, SecondNamesOfAFileKeepTheOldContent)
{
    fs::create_directory(root / "outside");
    fs::create_directory(target / "snap");
    const struct
    {
        const char* name;
        fs::path otherName;
    } cases[] = {
        {"other name outside the target", root / "outside/a.txt"},
        {"snapshot inside the target", target / "snap/a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(target / "a.txt") << "old";
        // a.txt and otherName are now one file with a link count of 2.
        fs::create_hard_link(target / "a.txt", c.otherName);
        StoredZipWriter zip;
        zip.add("a.txt", "new a");
        zip.add("b.txt", "new b");
        zip.write(root / "p.zip");

        EXPECT_TRUE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
        EXPECT_EQ(readFile(target / "a.txt"), "new a");
        EXPECT_EQ(readFile(target / "b.txt"), "new b");
        // The old content at the other name and a link count of 1 show that a.txt became a new
        // file rather than being written through.
        EXPECT_EQ(readFile(c.otherName), "old");
        EXPECT_EQ(fs::hard_link_count(c.otherName), 1u);
        // Removed so the next case starts with a.txt as the file's only name.
        fs::remove(c.otherName);
    }
}

TEST_F(UnzipTest, OverwrittenFilesGiveTheirSpaceBack)
{
    // 4 MiB, sized so that two copies do not fit the emulated volume at once.
    const std::string big(4u << 20, 'b');
    StoredZipWriter zip;
    zip.add("big", big);
    zip.write(root / "p.zip");
    ASSERT_TRUE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), ""));
    // After the first run, free space is below the file's size, so the second run succeeds only if
    // replacing big makes its old space count as free again.
    EXPECT_LT(FS_GetVolumeFreeSpace(""), big.size()) << "a second copy would not fit beside the first";
    EXPECT_TRUE(unzipFile((root / "p.zip").c_str(), targetDir().c_str(), "")) << "but it replaces the first";
    EXPECT_EQ(fs::file_size(target / "big"), big.size());
}

TEST_F(UnzipTest, RefusesTargetWithoutTrailingSlashMissingArchiveAndNonArchive)
{
    StoredZipWriter zip;
    zip.add("a", "x");
    zip.write(root / "p.zip");
    std::ofstream(root / "junk.zip") << "this is not an archive at all";

    // First a target without the trailing slash, then a missing archive, then a text file named
    // .zip. None of the three may create "a".
    EXPECT_FALSE(unzipFile((root / "p.zip").c_str(), target.c_str(), ""));
    EXPECT_FALSE(unzipFile((root / "none.zip").c_str(), targetDir().c_str(), ""));
    EXPECT_FALSE(unzipFile((root / "junk.zip").c_str(), targetDir().c_str(), ""));
    EXPECT_FALSE(fs::exists(target / "a"));
}

// The archive is opened without waiting and only as a regular file: on a FIFO, the
// open waited for a writer that never came, and the start with it.
TEST_F(UnzipTest, ArchiveThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Three archives that are not regular files: a FIFO, which a plain open would block on without
    // a writer, a directory, and the character device /dev/null.
    const fs::path fifo = root / "fifo.zip";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    fs::create_directory(root / "folder.zip");
    for (const fs::path& archive : {fifo, root / "folder.zip", fs::path("/dev/null")}) {
        SCOPED_TRACE(archive);
        LogCapture log;
        bool unpacked = true;
        EXPECT_TRUE(returnsWithoutAWriter(fifo, [&] {
            unpacked = unzipFile(archive.c_str(), targetDir().c_str(), "");
        })) << "the unpacking waited for a writer of the FIFO";
        EXPECT_FALSE(unpacked);
        EXPECT_TRUE(log.contains("Archive " + archive.string() + " is no regular file"))
            << ::testing::PrintToString(log.lines());
        // Nothing from a refused archive may appear in the target.
        EXPECT_TRUE(fs::is_empty(target));
    }
}

TEST_F(UnzipTest, TruncatedArchiveFailsWithoutCrash)
{
    StoredZipWriter zip;
    zip.add("a", std::string(30000, 'a'));
    zip.write(root / "p.zip");
    const std::string whole = readFile(root / "p.zip");
    // The whole archive is 30100 bytes: a 31-byte local header (30 fixed bytes plus the
    // one-character name), 30000 data bytes, a 47-byte central record and a 22-byte end record.
    // Cuts at 10, 100 and 15050 fall in the header or the data, so every cut loses the central
    // directory and end record.
    for (size_t keep : {size_t{10}, size_t{100}, whole.size() / 2}) {
        std::ofstream(root / "cut.zip", std::ios::binary) << whole.substr(0, keep);
        EXPECT_FALSE(unzipFile((root / "cut.zip").c_str(), targetDir().c_str(), "")) << keep;
    }
}

struct EncryptedArchive
{
    const char* label;
    // Returns a shell command; the password is passed inside single quotes.
    std::string (*command)(const std::string& password); // run in the folder of secret.txt
};

class UnzipPasswordTest : public UnzipTest, public ::testing::WithParamInterface<EncryptedArchive>
{
protected:
    // Runs the command in root/src, where it writes enc.zip beside secret.txt, with the tool's
    // output discarded.
    void makeArchive()
    {
        fs::create_directory(root / "src");
        std::ofstream(root / "src/secret.txt") << "pump data";
        const std::string line =
            "cd '" + (root / "src").string() + "' && " + GetParam().command(PASSWORD) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }
    fs::path archive() const { return root / "src/enc.zip"; }

    static constexpr const char* PASSWORD = "Pw-7731-secret";
};

TEST_P(UnzipPasswordTest, OpensWithTheRightPasswordOnly)
{
    makeArchive();
    // Stdout is captured across all three runs, the empty and wrong passwords first, so the
    // password can be searched for in it and in the log.
    testing::internal::CaptureStdout();
    LogCapture log;
    EXPECT_FALSE(unzipFile(archive().c_str(), targetDir().c_str(), ""));
    EXPECT_FALSE(unzipFile(archive().c_str(), targetDir().c_str(), "wrong"));
    const bool opened = unzipFile(archive().c_str(), targetDir().c_str(), PASSWORD);
    const std::string out = testing::internal::GetCapturedStdout();

    // The ASSERT comes only after GetCapturedStdout, so a failure cannot return while stdout is
    // still captured.
    ASSERT_TRUE(opened);
    EXPECT_EQ(readFile(target / "secret.txt"), "pump data");
    EXPECT_EQ(out.find(PASSWORD), std::string::npos);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, UnzipPasswordTest,
    ::testing::Values(EncryptedArchive{"Pkware",
                                       [](const std::string& pw) { return "zip -P '" + pw + "' enc.zip secret.txt"; }},
                      EncryptedArchive{"WinZipAes",
                                       [](const std::string& pw) {
                                           return "7z a -tzip -mem=AES256 '-p" + pw + "' enc.zip secret.txt";
                                       }}),
    [](const ::testing::TestParamInfo<EncryptedArchive>& info) { return std::string(info.param.label); });

} // namespace
