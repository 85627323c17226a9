// Reads what the package builder wrote, without any of the builder's code: the
// layout of each demo folder, the package files against the index, the streamed
// bitmap headers against their sizes, and the window's skin through SDL's loader.
// Checks through the HMI's own readers join here as those readers are built.
#include "GUI.h"
#include "GUI_SIF.h"
#include "GUI_StreamedBitmap.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "PS_ExtendedParameter.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "RH_UidlReader.h"
#include "TempVolume.h"
#include "UidlKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Gives the variable's value whenever it is set, even to an empty string, and the fallback
// otherwise; every directory the tests read is found this way, so a run can point elsewhere
// without a rebuild.
std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Reads the whole file as raw bytes; a missing or unreadable file gives an empty vector rather
// than an error, which the callers catch through empty() or size assertions.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Fails for a missing path and for anything that is not a regular file, so a directory under an
// indexed name counts as absent; size is written only on success.
bool fileSize(const std::string& path, uint64_t& size)
{
    struct stat st
    {
    };
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Little-endian: bytes 0x34 then 0x12 at at give 0x1234. at + 1 must lie inside d; the header test
// asserts 16 bytes before reading offsets 2 to 12.
uint16_t le16(const std::vector<uint8_t>& d, size_t at)
{
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

// Splits at the first dot, so "a.b.sif" gives "b.sif" and a name with no dot gives "", which
// matches none of the extensions the tests pick out.
std::string extensionOf(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

// The first byte must open a MessagePack map in one of its three forms: fixmap (high nibble 8),
// map 16 or map 32; an empty file is never a map.
bool isMessagePackMap(const std::vector<uint8_t>& d)
{
    return !d.empty() && ((d[0] & 0xF0) == 0x80 || d[0] == 0xDE || d[0] == 0xDF);
}

// A parameter names a demo variant ("full") or, with the prefix "fixtures/", a fixture
// package of the system tests ("fixtures/menu7").
const std::string fixturePrefix = "fixtures/";

// "fixtures/menu7" gives the fixture directory plus "/menu7", "full" gives the demo directory plus
// "/full"; compare returns 0 only when the name starts with the whole prefix.
std::string packageDir(const std::string& name)
{
    if (name.compare(0, fixturePrefix.size(), fixturePrefix) == 0) {
        return envOr("SIMBRA_FIXTURE_DIR", "../fixtures") + "/" + name.substr(fixturePrefix.size());
    }
    return envOr("SIMBRA_DEMO_DIR", "../demo") + "/" + name;
}

// The build's list macro is expanded into a braced list of C strings, so it must hold
// comma-separated string literals; each name gets the prefix so packageDir routes it to the
// fixture directory.
std::vector<std::string> fixturePackages()
{
    std::vector<std::string> names;
    for (const char* name : {SIMBRA_FIXTURE_PACKAGES}) {
        names.push_back(fixturePrefix + name);
    }
    return names;
}

// Every test of this fixture runs once per package name; SetUp stops the test fatally when the
// index is missing, does not parse, or lacks "files" or "description", so the tests index those
// members without checking.
class DemoVariant : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        dir = packageDir(GetParam());
        const std::vector<uint8_t> text = readFile(dir + "/package_index.json");
        ASSERT_FALSE(text.empty()) << dir << "/package_index.json";
        // The bytes are not NUL-terminated, so the length is passed along with them.
        index.Parse(reinterpret_cast<const char*>(text.data()), text.size());
        ASSERT_FALSE(index.HasParseError());
        ASSERT_TRUE(index.IsObject() && index.HasMember("files") && index.HasMember("description"));
    }

    std::string dir;
    rapidjson::Document index;
};

// The target volume must hold the three folders and the package list, and that list must be
// byte-equal to the one the update source serves.
TEST_P(DemoVariant, VolumeHoldsTheListAndEmptyFoldersOnly)
{
    const std::string target = dir + "/target";
    for (const char* sub : {"package", "resources", "settings"}) {
        EXPECT_TRUE(isDirectory(target + "/" + sub)) << sub;
    }
    const std::vector<uint8_t> list = readFile(target + "/UiPackageList.uipl");
    ASSERT_TRUE(isMessagePackMap(list));
    // Two empty vectors would compare equal, but the assertion before this one already requires
    // the target list to start a map.
    EXPECT_EQ(list, readFile(dir + "/simbra_update_source/UiPackageList.uipl"));
}

// The description is served under Packages/ and each indexed file under Files/, each with the size
// the index gives it.
TEST_P(DemoVariant, SourceServesEveryIndexedFileWithItsSize)
{
    const std::string source = dir + "/simbra_update_source";
    const auto& desc = index["description"];
    uint64_t size = 0;
    ASSERT_TRUE(fileSize(source + "/Packages/" + desc["name"].GetString(), size));
    EXPECT_EQ(size, desc["size"].GetUint64());

    // Seeded with the description's id, so a file that reuses it fails as a duplicate, as do two
    // files sharing an id; insert().second is false when the id is already present.
    std::set<uint32_t> ids{desc["id"].GetUint()};
    for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        ASSERT_TRUE(fileSize(source + "/Files/" + name, size)) << name;
        EXPECT_EQ(size, it->value["size"].GetUint64()) << name;
        const uint32_t id = it->value["id"].GetUint();
        EXPECT_NE(id, 0u) << name;
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice, at " << name;
    }
}

TEST_P(DemoVariant, FilesCarryTheMarkersOfTheirFormat)
{
    // Files with these four extensions must start a MessagePack map, "sif" files must hold at
    // least 16 bytes and start with "GUIP", and any other extension passes unchecked.
    const std::set<std::string> containers{"uidl", "sty", "cfp", "tr"};
    for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        const std::string ext = extensionOf(name);
        const std::vector<uint8_t> data = readFile(dir + "/simbra_update_source/Files/" + name);
        if (containers.count(ext)) {
            EXPECT_TRUE(isMessagePackMap(data)) << name;
        } else if (ext == "sif") {
            ASSERT_GE(data.size(), 16u) << name;
            EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "GUIP") << name;
        }
    }
}

// Header: eight u16 (ID, Format, XSize, YSize, BytesPerLine, BitsPerPixel, NumColors,
// HasTrans), the palette, then YSize rows of BytesPerLine bytes.
TEST_P(DemoVariant, StreamedBitmapHeadersMatchTheirSizes)
{
    // Example: xsize 10 at 4 bits per pixel gives bytesPerLine (40 + 7) / 8 = 5; with 16 colours
    // and ysize 3 the file must be 16 + 64 + 15 = 95 bytes, four bytes per palette entry.
    int count = 0;
    for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if (extensionOf(name) != "dta") {
            continue;
        }
        ++count;
        const std::vector<uint8_t> d = readFile(dir + "/simbra_update_source/Files/" + name);
        ASSERT_GE(d.size(), 16u) << name;
        const uint16_t format = le16(d, 2), xsize = le16(d, 4), ysize = le16(d, 6);
        const uint16_t bytesPerLine = le16(d, 8), bpp = le16(d, 10), colors = le16(d, 12);
        EXPECT_TRUE(format == 100 || format == 16 || format == 17) << name << " format " << format;
        EXPECT_GT(xsize, 0) << name;
        EXPECT_EQ(bytesPerLine, (xsize * bpp + 7) / 8) << name;
        EXPECT_EQ(d.size(), 16u + 4u * colors + size_t(bytesPerLine) * ysize) << name;
    }
    // Without this, a package holding no .dta file would pass the loop unchecked.
    EXPECT_GT(count, 0);
}

TEST_P(DemoVariant, EverySifFontLoadsThroughTheReader)
{
    int count = 0;
    for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if (extensionOf(name) != "sif") {
            continue;
        }
        ++count;
        const std::vector<uint8_t> d = readFile(dir + "/simbra_update_source/Files/" + name);
        // The font reads from d, which lives only through this iteration, and it is not used after
        // it.
        GUI_FONT font{};
        // Created with the proportional AA4 extended API list; each probe character must then be
        // in the font and have a positive advance, and the font must have a positive height.
        ASSERT_EQ(0,
                  GUI_SIF_CreateFont(d.data(), static_cast<uint32_t>(d.size()), &font, &GUI_SIF_APIList_Prop_AA4_EXT))
            << name;
        for (uint16_t c : {0x41, 0x7A, 0x30, 0xDF, 0x3A9}) {
            EXPECT_TRUE(font.pAPI->pfIsInFont(&font, c)) << name << " " << c;
            EXPECT_GT(font.pAPI->pfGetCharDistX(&font, c, nullptr), 0) << name << " " << c;
        }
        EXPECT_GT(font.YSize, 0) << name;
    }
    EXPECT_GT(count, 0);
}

// Segment callback for the Ex drawing calls: p is the file's vector, and up to NumBytes from
// offset Off are copied into the buffer *ppData points to, clamped at the end. Example: 100 bytes,
// Off 90, NumBytes 32 copies 10 and returns 10; Off at or past the end returns 0.
int copyReader(void* p, const uint8_t** ppData, unsigned NumBytes, uint32_t Off)
{
    const auto* d = static_cast<const std::vector<uint8_t>*>(p);
    if (Off >= d->size()) {
        return 0;
    }
    const size_t n = std::min<size_t>(NumBytes, d->size() - Off);
    std::memcpy(const_cast<uint8_t*>(*ppData), d->data() + Off, n);
    return static_cast<int>(n);
}

TEST_P(DemoVariant, EveryStreamedBitmapDrawsThroughTheReader)
{
    // GUI_Init writes to stdout; the capture is read and dropped so its output does not mix into
    // the test log.
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, GUI_Init());
    testing::internal::GetCapturedStdout();
    int count = 0;
    for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if (extensionOf(name) != "dta") {
            continue;
        }
        ++count;
        std::vector<uint8_t> d = readFile(dir + "/simbra_update_source/Files/" + name);
        GUI_BITMAPSTREAM_INFO info{};
        // The info must come back with 0 and carry the raw header's sizes, and the bitmap must
        // draw with GUI_STREAM_OK both from memory and through copyReader.
        ASSERT_EQ(0, GUI_GetStreamedBitmapInfo(d.data(), static_cast<uint32_t>(d.size()), &info)) << name;
        EXPECT_EQ(le16(d, 4), info.XSize) << name;
        EXPECT_EQ(le16(d, 6), info.YSize) << name;
        EXPECT_EQ(GUI_STREAM_OK, GUI_DrawStreamedBitmapAuto(d.data(), static_cast<uint32_t>(d.size()), 0, 0)) << name;
        EXPECT_EQ(GUI_STREAM_OK, GUI_DrawStreamedBitmapExAuto(copyReader, &d, 0, 0)) << name;
    }
    EXPECT_GT(count, 0);
}

// Each suite is instantiated twice, under "Demo" for the variant macro's values and under
// "Fixture" for the prefixed fixture names, which keeps the two sets apart in test names.
INSTANTIATE_TEST_SUITE_P(Demo, DemoVariant, ::testing::Values(SIMBRA_DEMO_VARIANTS));
INSTANTIATE_TEST_SUITE_P(Fixture, DemoVariant, ::testing::ValuesIn(fixturePackages()));

// The package's UIDL and translation files on an emulated volume, read by the HMI's
// readers and compared with the builder's index and the text sources.
class DemoReaders : public DemoVariant
{
protected:
    void SetUp() override
    {
        DemoVariant::SetUp();
        // An assertion failing in the base SetUp only leaves that function, so this check stops
        // here before the index is used.
        if (HasFatalFailure()) {
            return;
        }
        volume.makeDirectory("\\resources");
        // Copies every .uidl and .tr file to \resources on the temporary volume; uidlPath ends as
        // the last .uidl in index order, and the test stops when there is none.
        for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            const std::string ext = extensionOf(name);
            if (ext == "uidl" || ext == "tr") {
                const std::vector<uint8_t> data = readFile(dir + "/simbra_update_source/Files/" + name);
                volume.writeFile("\\resources\\" + name, std::string(data.begin(), data.end()));
                if (ext == "uidl") {
                    uidlPath = "\\resources\\" + name;
                }
            }
        }
        ASSERT_FALSE(uidlPath.empty());
    }

    TempVolume volume;
    std::string uidlPath;
};

using Hmi::Core::Localization::Translator;
using Hmi::Service::ResourceHandling::UidlReader;

TEST_P(DemoReaders, UidlLoadsWithoutWarningAndEveryScreenAndParameterCanBeEntered)
{
    UidlReader reader;
    {
        // Only lines logged while the file loads are checked; the capture ends at the closing
        // brace, before the screens are entered.
        LogCapture log;
        ASSERT_TRUE(reader.setUidlFile(uidlPath.c_str()));
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("WARN"), std::string::npos) << line;
            EXPECT_EQ(line.find("ERR"), std::string::npos) << line;
        }
    }

    // The screen entries as the file holds them, each entered with its own control ids.
    std::set<uint32_t> fileScreens;
    ASSERT_TRUE(reader.gotoDataPosition());
    for (const uint32_t element : reader.streamArrayInfo()) {
        ASSERT_TRUE(reader.enterMap(element));
        unsigned int id = 0;
        if (!reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyScreenId), id)) {
            continue;
        }
        fileScreens.insert(id);
        const std::list<int> controlIds = reader.getIntArrayValues(static_cast<uint32_t>(UIDL::KeyControlIds));
        // A screen entry without control ids is entered with -1; otherwise its first control id is
        // used, and reading KeyScreenId from the entered map must give the same id.
        const int32_t controlId = controlIds.empty() ? -1 : controlIds.front();
        ASSERT_TRUE(reader.enterScreenMap(id, controlId)) << "screen " << id;
        unsigned int entered = 0;
        EXPECT_TRUE(reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyScreenId), entered));
        EXPECT_EQ(entered, id);
        EXPECT_NE(reader.getScreenType(id, controlId), UIDL::SCREEN_TYPE_UNDEFINED) << "screen " << id;
        // Entering a screen moves the reader, so it is put back at the data array before the next
        // entry, the same state as at the loop's start.
        ASSERT_TRUE(reader.gotoDataPosition());
    }
    std::set<uint32_t> indexScreens;
    for (auto it = index["screens"].MemberBegin(); it != index["screens"].MemberEnd(); ++it) {
        indexScreens.insert(it->value.GetUint());
    }
    // The screen ids found in the file must equal the index's screen ids as sets, so duplicates on
    // either side collapse.
    EXPECT_EQ(fileScreens, indexScreens);
    EXPECT_TRUE(reader.screenMapExists(UidlReader::mainMenuScreenId, -1));

    for (auto it = index["parameters"].MemberBegin(); it != index["parameters"].MemberEnd(); ++it) {
        const uint32_t id = it->value.GetUint();
        ASSERT_TRUE(reader.enterParameterMap(id)) << it->name.GetString();
        unsigned int entered = 0;
        EXPECT_TRUE(reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyId), entered));
        EXPECT_EQ(entered, id);
    }
    for (auto it = index["services"].MemberBegin(); it != index["services"].MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        uint32_t key = 0;
        // A linear search of the name table; a service name not in it leaves key at the end, which
        // the assertion below stops on.
        while (key < UIDL::__UIDL_KEYS_END__ && name != UIDL::UIDLNameTable[key]) {
            ++key;
        }
        ASSERT_LT(key, uint32_t(UIDL::__UIDL_KEYS_END__)) << name;
        EXPECT_EQ(reader.isServiceActive(static_cast<UIDL::UIDLKey_enum>(key)), it->value.GetBool()) << name;
    }
}

TEST_P(DemoReaders, TranslationFilesGiveTheirTextsAndFonts)
{
    // Each expected text is the language's own entry in texts.json, or the English one when the
    // language has none.
    const std::vector<uint8_t> source =
        readFile(envOr("SIMBRA_DEMO_SOURCES", "../../Resources/Demo") + "/common/texts.json");
    rapidjson::Document texts;
    texts.Parse(reinterpret_cast<const char*>(source.data()), source.size());
    ASSERT_TRUE(texts.IsObject());

    Translator translator;
    translator.setSearchPath("\\resources");
    // An ISO with no language file must fail to open and leave the translator closed.
    EXPECT_FALSE(translator.openLanguageFileForISO("xx"));
    EXPECT_FALSE(translator.isOpen());

    for (const auto& language : index["languages"].GetArray()) {
        const std::string iso = language.GetString();
        SCOPED_TRACE(iso);
        ASSERT_TRUE(translator.openLanguageFileForISO(iso.c_str()));
        char name[64];
        EXPECT_TRUE(translator.getShowNameToLanguageFile(name, sizeof(name)));
        EXPECT_GT(std::strlen(name), 0u);

        std::vector<std::string> fonts;
        for (const auto& font : translator.getRequiredFontFiles()) {
            fonts.push_back(font.fontFilename);
        }
        std::vector<std::string> indexFonts;
        for (const auto& font : index["fonts"].GetArray()) {
            indexFonts.push_back(font.GetString());
        }
        // Compared as vectors, so the font files must come in the index's order as well as match
        // it.
        EXPECT_EQ(fonts, indexFonts);

        size_t longTexts = 0;
        for (auto it = index["texts"].MemberBegin(); it != index["texts"].MemberEnd(); ++it) {
            const rapidjson::Value& entry = texts[it->name.GetString()];
            const std::string expected =
                entry.HasMember(iso.c_str()) ? entry[iso.c_str()].GetString() : entry["en"].GetString();
            const unsigned int id = it->value.GetUint();
            std::string text;
            ASSERT_TRUE(translator.tr(id, text)) << it->name.GetString();
            EXPECT_EQ(text, expected) << it->name.GetString();

            char buffer[256];
            // fits when the text and its NUL fit in 256 bytes. Example: a 300-byte text has fits
            // false, the call without cutting returns false, and the cutting call gives its first
            // 255 bytes.
            const bool fits = expected.size() < sizeof(buffer);
            EXPECT_EQ(translator.tr(id, buffer, sizeof(buffer), false), fits) << it->name.GetString();
            ASSERT_TRUE(translator.tr(id, buffer, sizeof(buffer), true)) << it->name.GetString();
            EXPECT_EQ(std::string(buffer), expected.substr(0, sizeof(buffer) - 1)) << it->name.GetString();
            longTexts += fits ? 0 : 1;
        }
        EXPECT_GT(longTexts, 0u) << "a text longer than the buffer is part of the check";
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoReaders, ::testing::Values(SIMBRA_DEMO_VARIANTS));
INSTANTIATE_TEST_SUITE_P(Fixture, DemoReaders, ::testing::ValuesIn(fixturePackages()));

// The parameter factory reads through the UIDL reader singleton; its parameters are
// checked against the builder's own table of the variant.
class DemoParameters : public DemoReaders
{
};

// The factory reads through the UIDL reader singleton, so the singleton is loaded first; each
// table entry's parameter and extended parameter must be valid and agree with its type, ext id,
// value type and any min or max.
TEST_P(DemoParameters, EveryDefinitionBuildsAndAgreesWithThePumpTable)
{
    using Hmi::Core::Container::DataContainer;
    using namespace Hmi::Service::ParameterService;
    ASSERT_TRUE(UidlReader::getInstance().setUidlFile(uidlPath.c_str()));
    const std::vector<uint8_t> text = readFile(dir + "/pump_parameters.json");
    rapidjson::Document table;
    table.Parse(reinterpret_cast<const char*>(text.data()), text.size());
    ASSERT_FALSE(table.HasParseError());
    ASSERT_TRUE(table.IsObject() && table.HasMember("parameters") && table["parameters"].IsArray());

    std::set<uint32_t> compared;
    for (const auto& entry : table["parameters"].GetArray()) {
        const uint32_t id = entry["id"].GetUint();
        SCOPED_TRACE(id);
        const Parameter p = ParameterFactory::createParameter(id);
        ExtendedParameter e;
        ParameterFactory::createExtendedParameter(ParameterReference(static_cast<int32_t>(id)), e);
        EXPECT_TRUE(p.isValid());
        EXPECT_TRUE(e.isValid());
        const unsigned int kind = entry["paramType"].GetUint();
        EXPECT_EQ(static_cast<unsigned int>(p.getParameterType()), kind);
        // For local parameters the ext id must be 0 and the table's extId is not read.
        EXPECT_EQ(p.getParamExtId(), kind == Parameter::LocalParameter ? 0u : entry["extId"].GetUint());
        EXPECT_EQ(static_cast<unsigned int>(p.getDataType()), entry["valueType"].GetUint());
        const bool isFloat = p.getDataType() == DataContainer::Float;
        for (const char* limit : {"min", "max"}) {
            if (!entry.HasMember(limit)) {
                continue;
            }
            const DataContainer value = std::string(limit) == "min" ? e.getMinValue() : e.getMaxValue();
            // The limit is compared as a float or an int by the parameter's data type, so a float
            // limit is not cut to an integer.
            if (isFloat) {
                EXPECT_EQ(value.asFloat(), static_cast<float>(entry[limit].GetDouble())) << limit;
            } else {
                EXPECT_EQ(value.asInt(), static_cast<int>(entry[limit].GetInt64())) << limit;
            }
        }
        compared.insert(id);
    }
    // Every definition builds, also those the table does not hold (control-function parameters).
    for (auto it = index["parameters"].MemberBegin(); it != index["parameters"].MemberEnd(); ++it) {
        const uint32_t id = it->value.GetUint();
        if (compared.count(id) == 0) {
            ExtendedParameter e;
            ParameterFactory::createExtendedParameter(ParameterReference(static_cast<int32_t>(id)), e);
            EXPECT_TRUE(ParameterFactory::createParameter(id).isValid()) << it->name.GetString();
            EXPECT_TRUE(e.isValid()) << it->name.GetString();
        }
    }
    // Fails when the pump table holds no parameters, so the comparisons above cannot all be
    // skipped.
    EXPECT_FALSE(compared.empty());
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoParameters, ::testing::Values(SIMBRA_DEMO_VARIANTS));

// The UIDL of one named variant, opened by the HMI's reader.
class VariantUidl : public ::testing::Test
{
protected:
    // Copies the first .uidl of the variant's index to \resources and opens it with the fixture's
    // reader; false when the index is unusable, holds no .uidl, or the reader refuses the file.
    bool open(const std::string& variant)
    {
        const std::string dir = packageDir(variant);
        const std::vector<uint8_t> text = readFile(dir + "/package_index.json");
        rapidjson::Document index;
        index.Parse(reinterpret_cast<const char*>(text.data()), text.size());
        if (index.HasParseError() || !index.IsObject() || !index.HasMember("files")) {
            return false;
        }
        volume.makeDirectory("\\resources");
        for (auto it = index["files"].MemberBegin(); it != index["files"].MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            if (extensionOf(name) == "uidl") {
                const std::vector<uint8_t> data = readFile(dir + "/simbra_update_source/Files/" + name);
                volume.writeFile("\\resources\\" + name, std::string(data.begin(), data.end()));
                return reader.setUidlFile(("\\resources\\" + name).c_str());
            }
        }
        return false;
    }

    TempVolume volume;
    UidlReader reader;
};

TEST_F(VariantUidl, CfunctHasItsServicesControlFunctionsAndSourceIds)
{
    ASSERT_TRUE(open("cfunct"));
    EXPECT_TRUE(reader.isServiceActive(UIDL::KeyParameterHandler_ControlFunctionParameterHandler));
    EXPECT_TRUE(reader.isServiceActive(UIDL::KeyService_ControlFunctionHandler));
    // Control functions 1 to 5 must be present and 6 absent, so the walk is pinned at both ends.
    for (uint32_t id = 1; id <= 5; ++id) {
        EXPECT_TRUE(reader.enterControlFunctionMap(id)) << "control function " << id;
    }
    EXPECT_FALSE(reader.enterControlFunctionMap(6));
    uint32_t parameterId = 0;
    ASSERT_TRUE(reader.getParameterIdForSetpointSourceId(1, parameterId));
    EXPECT_EQ(parameterId, 3001u);
    EXPECT_FALSE(reader.getParameterIdForSourceIdSensor2(4, parameterId));
    // The home screen's variants: its own for 1 and 4, 2 and 3; full's for every other id.
    EXPECT_TRUE(reader.screenMapExists(1, 4));
    EXPECT_TRUE(reader.screenMapExists(1, 3));
    EXPECT_TRUE(reader.screenMapExists(1, -1));
    EXPECT_TRUE(reader.screenMapExists(22, -1));
}

// What a walk over the screens and tables of a UIDL finds: element type strings, the
// targets of "navigate" actions and of the main menu.
struct UidlContent
{
    std::set<std::string> typeStrings;
    std::set<uint32_t> navigateTargets;
    std::set<uint32_t> menuTargets;
};

// Collects the targets of an element's Action array: position 0 means the element has none. The
// lexer position is saved and restored at the end, so walkMap goes on reading the element's own
// keys after this call.
void readAction(UidlReader& reader, UidlContent& content)
{
    const uint32_t position = reader.getSubArrayPosition(static_cast<uint32_t>(UIDL::KeyAction));
    if (position == 0) {
        return;
    }
    const size_t start = reader.getLexerPosition();
    size_t count = 0;
    ASSERT_TRUE(reader.setLexerPosition(position) && reader.streamArrayValue(count));
    for (size_t i = 0; i < count; ++i) {
        Hmi::Core::Data::MsgPackValueTypes type = Hmi::Core::Data::MSG_PACK_UNKNOWN;
        ASSERT_TRUE(reader.streamPeekValueType(type));
        // Values that are not strings are skipped whole, so each string is read at an element's
        // boundary.
        if (type != Hmi::Core::Data::MSG_PACK_STRING) {
            ASSERT_TRUE(reader.streamSkipNextTag());
            continue;
        }
        char name[32] = "";
        ASSERT_TRUE(reader.streamStringValue(name, sizeof(name)));
        unsigned int target = 0;
        // A "navigate" string followed by an unsigned value takes that value as a target and skips
        // it (++i), so the target is not read again as an action name.
        if (std::string(name) == "navigate" && i + 1 < count && reader.streamUintValue(target)) {
            content.navigateTargets.insert(target);
            ++i;
        }
    }
    reader.setLexerPosition(start);
}

// Visits the map at position and the maps below it that can hold actions or elements.
void walkMap(UidlReader& reader, uint32_t position, UidlContent& content)
{
    ASSERT_TRUE(reader.enterMap(position));
    char type[50] = "";
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyType), type, sizeof(type))) {
        content.typeStrings.insert(type);
    }
    unsigned int target = 0;
    if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyTarget), target)) {
        content.menuTargets.insert(target);
    }
    readAction(reader, content);
    // Every position below is gathered before any is visited, because peeking at each one and
    // recursing moves the lexer away from this map.
    std::vector<uint32_t> below;
    for (const UIDL::UIDLKey_enum key :
         {UIDL::KeyItems, UIDL::KeyEntries, UIDL::KeyButtons, UIDL::KeyFailures, UIDL::KeyMenu}) {
        for (const uint32_t element : reader.getSubArrayInfo(static_cast<uint32_t>(key))) {
            below.push_back(element);
        }
    }
    const uint32_t context = reader.getSubMapPosition(static_cast<uint32_t>(UIDL::KeyContext));
    if (context != 0) {
        below.push_back(context);
    }
    for (const uint32_t element : below) {
        Hmi::Core::Data::MsgPackValueTypes kind = Hmi::Core::Data::MSG_PACK_UNKNOWN;
        ASSERT_TRUE(reader.setLexerPosition(element) && reader.streamPeekValueType(kind));
        // Only maps are walked; other array values cannot hold actions or elements.
        if (kind == Hmi::Core::Data::MSG_PACK_MAP) {
            walkMap(reader, element, content);
        }
    }
}

TEST_F(VariantUidl, FullHoldsEveryScreenTypeAndElementAndEveryTargetExists)
{
    ASSERT_TRUE(open("full"));
    // Every screen type from sub menu to show picture, except the main menu, must have at least
    // one screen in the full variant.
    for (int type = UIDL::SCREEN_TYPE_SUB_MENU; type <= UIDL::SCREEN_TYPE_SHOW_PICTURE; ++type) {
        if (type != UIDL::SCREEN_TYPE_MAINMENU) {
            EXPECT_FALSE(reader.getAllScreenIds2Type(static_cast<UIDL::ScreenType>(type)).empty())
                << "screen type " << type;
        }
    }

    UidlContent content;
    ASSERT_TRUE(reader.gotoDataPosition());
    for (const uint32_t entry : reader.streamArrayInfo()) {
        walkMap(reader, entry, content);
    }
    for (const char* element : {"numeric",
                                "numeric_slider",
                                "numeric_brightness",
                                "numeric_home_bargraph",
                                "numeric_home_digit",
                                "numeric_home_image",
                                "numeric_analog_pump_limit_off",
                                "numeric_analog_pump_limit_on",
                                "numeric_analog_input_x1",
                                "numeric_analog_input_x2",
                                "numeric_analog_input_y",
                                "list",
                                "language_for_country",
                                "language_all",
                                "country_list",
                                "unit_list",
                                "analoglist",
                                "decision",
                                "text",
                                "spacer",
                                "bacnet",
                                "progress",
                                "image"}) {
        EXPECT_EQ(content.typeStrings.count(element), 1u) << element;
    }
    // At least 20 distinct navigate targets must turn up, and each must name a screen that exists
    // without a control id.
    EXPECT_GE(content.navigateTargets.size(), 20u);
    for (const uint32_t target : content.navigateTargets) {
        EXPECT_TRUE(reader.screenMapExists(target, -1)) << "navigate target " << target;
    }
    // The main menu's targets must be exactly this set, and each must exist as a screen.
    EXPECT_EQ(content.menuTargets, (std::set<uint32_t>{1, 2, 3, 5, 30, 40, 41}));
    for (const uint32_t target : content.menuTargets) {
        EXPECT_TRUE(reader.screenMapExists(target, -1)) << "main-menu target " << target;
    }
}

struct SkinImage
{
    const char* file;
    int width;
    int height;
};

TEST(Skin, EveryImageLoadsWithItsSize)
{
    const SkinImage images[] = {
        {"background_large.bmp", 1920, 2018},       {"button_wheel_ok_normal.bmp", 71, 62},
        {"button_wheel_ok_pressed.bmp", 71, 62},    {"button_back_normal.bmp", 75, 53},
        {"button_back_pressed.bmp", 75, 53},        {"button_context_normal.bmp", 75, 53},
        {"button_context_pressed.bmp", 75, 53},     {"button_wheel_left_normal.bmp", 62, 62},
        {"button_wheel_left_pressed.bmp", 62, 62},  {"button_wheel_right_normal.bmp", 62, 62},
        {"button_wheel_right_pressed.bmp", 62, 62}, {"button_w559_normal.bmp", 150, 50},
        {"button_w559_pressed.bmp", 150, 50},       {"button_e404_normal.bmp", 150, 50},
        {"button_e404_pressed.bmp", 150, 50},
    };
    const std::string dir = envOr("SIMBRA_SKIN_DIR", "../bin/images");
    for (const SkinImage& img : images) {
        SDL_Surface* s = SDL_LoadBMP((dir + "/" + img.file).c_str());
        // A missing or unreadable image stops the test here, before its size is read, and SDL's
        // error text is reported.
        ASSERT_NE(s, nullptr) << img.file << ": " << SDL_GetError();
        EXPECT_EQ(s->w, img.width) << img.file;
        EXPECT_EQ(s->h, img.height) << img.file;
        // Each surface is freed once its size is checked, so loading every image does not hold
        // them all at once.
        SDL_FreeSurface(s);
    }
}

} // namespace
