// Reads what the package builder wrote, without any of the builder's code: the
// layout of each demo folder, the package files against the index, the streamed
// bitmap headers against their sizes, and the window's skin through SDL's loader.
// Checks through the HMI's own readers join here as those readers are built.
#include "GUI.h"
#include "GUI_SIF.h"
#include "GUI_StreamedBitmap.h"
#include "LO_Translator.h"
#include "LogCapture.h"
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

std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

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

uint16_t le16(const std::vector<uint8_t>& d, size_t at)
{
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

std::string extensionOf(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

bool isMessagePackMap(const std::vector<uint8_t>& d)
{
    return !d.empty() && ((d[0] & 0xF0) == 0x80 || d[0] == 0xDE || d[0] == 0xDF);
}

class DemoVariant : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        dir = envOr("SIMBRA_DEMO_DIR", "../demo") + "/" + GetParam();
        const std::vector<uint8_t> text = readFile(dir + "/package_index.json");
        ASSERT_FALSE(text.empty()) << dir << "/package_index.json";
        index.Parse(reinterpret_cast<const char*>(text.data()), text.size());
        ASSERT_FALSE(index.HasParseError());
        ASSERT_TRUE(index.IsObject() && index.HasMember("files") && index.HasMember("description"));
    }

    std::string dir;
    rapidjson::Document index;
};

TEST_P(DemoVariant, VolumeHoldsTheListAndEmptyFoldersOnly)
{
    const std::string target = dir + "/target";
    for (const char* sub : {"package", "resources", "settings"}) {
        EXPECT_TRUE(isDirectory(target + "/" + sub)) << sub;
    }
    const std::vector<uint8_t> list = readFile(target + "/UiPackageList.uipl");
    ASSERT_TRUE(isMessagePackMap(list));
    EXPECT_EQ(list, readFile(dir + "/simbra_update_source/UiPackageList.uipl"));
}

TEST_P(DemoVariant, SourceServesEveryIndexedFileWithItsSize)
{
    const std::string source = dir + "/simbra_update_source";
    const auto& desc = index["description"];
    uint64_t size = 0;
    ASSERT_TRUE(fileSize(source + "/Packages/" + desc["name"].GetString(), size));
    EXPECT_EQ(size, desc["size"].GetUint64());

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
        GUI_FONT font{};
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
        ASSERT_EQ(0, GUI_GetStreamedBitmapInfo(d.data(), static_cast<uint32_t>(d.size()), &info)) << name;
        EXPECT_EQ(le16(d, 4), info.XSize) << name;
        EXPECT_EQ(le16(d, 6), info.YSize) << name;
        EXPECT_EQ(GUI_STREAM_OK, GUI_DrawStreamedBitmapAuto(d.data(), static_cast<uint32_t>(d.size()), 0, 0)) << name;
        EXPECT_EQ(GUI_STREAM_OK, GUI_DrawStreamedBitmapExAuto(copyReader, &d, 0, 0)) << name;
    }
    EXPECT_GT(count, 0);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoVariant, ::testing::Values(SIMBRA_DEMO_VARIANTS));

// The package's UIDL and translation files on an emulated volume, read by the HMI's
// readers and compared with the builder's index and the text sources.
class DemoReaders : public DemoVariant
{
protected:
    void SetUp() override
    {
        DemoVariant::SetUp();
        volume.makeDirectory("\\resources");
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
        const int32_t controlId = controlIds.empty() ? -1 : controlIds.front();
        ASSERT_TRUE(reader.enterScreenMap(id, controlId)) << "screen " << id;
        unsigned int entered = 0;
        EXPECT_TRUE(reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyScreenId), entered));
        EXPECT_EQ(entered, id);
        EXPECT_NE(reader.getScreenType(id, controlId), UIDL::SCREEN_TYPE_UNDEFINED) << "screen " << id;
        ASSERT_TRUE(reader.gotoDataPosition());
    }
    std::set<uint32_t> indexScreens;
    for (auto it = index["screens"].MemberBegin(); it != index["screens"].MemberEnd(); ++it) {
        indexScreens.insert(it->value.GetUint());
    }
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
        while (key < UIDL::__UIDL_KEYS_END__ && name != UIDL::UIDLNameTable[key]) {
            ++key;
        }
        ASSERT_LT(key, uint32_t(UIDL::__UIDL_KEYS_END__)) << name;
        EXPECT_EQ(reader.isServiceActive(static_cast<UIDL::UIDLKey_enum>(key)), it->value.GetBool()) << name;
    }
}

TEST_P(DemoReaders, TranslationFilesGiveTheirTextsAndFonts)
{
    const std::vector<uint8_t> source =
        readFile(envOr("SIMBRA_DEMO_SOURCES", "../../Resources/Demo") + "/common/texts.json");
    rapidjson::Document texts;
    texts.Parse(reinterpret_cast<const char*>(source.data()), source.size());
    ASSERT_TRUE(texts.IsObject());

    Translator translator;
    translator.setSearchPath("\\resources");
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
        ASSERT_NE(s, nullptr) << img.file << ": " << SDL_GetError();
        EXPECT_EQ(s->w, img.width) << img.file;
        EXPECT_EQ(s->h, img.height) << img.file;
        SDL_FreeSurface(s);
    }
}

} // namespace
