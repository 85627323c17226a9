// Every action, activation, text argument and failure content of each demo variant, read
// through the HMI's factories with a parameter service whose fake handler answers every
// kind: the demo content must parse whole, without a failure report or an error line.
#include "APP_Application.h"
#include "DynamicText.h"
#include "FailureRecorder.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "MW_ContextModel.h"
#include "MW_InfoBoxModel.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_UidlAction.h"
#include "RH_UidlActionFactory.h"
#include "RH_UidlActivation.h"
#include "RH_UidlActivationFactory.h"
#include "RH_UidlDynamicTextFactory.h"
#include "RH_UidlFailureContentFactory.h"
#include "RH_UidlReader.h"
#include "TempVolume.h"
#include "UidlKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlAction;
using Hmi::Service::ResourceHandling::UidlActivation;
using Hmi::Service::ResourceHandling::UidlActivationType;
using Hmi::Service::ResourceHandling::UidlDynamicTextFactory;
using Hmi::Service::ResourceHandling::UidlFailureContentFactory;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

const UIDLKey_enum ARGUMENT_KEYS[] = {KeyTTitleActiveText,
                                      KeyTSubtitleActiveText,
                                      KeyTInfoActiveText,
                                      KeyTTextActiveText,
                                      KeyExtCtrHintActive,
                                      KeyFailureCauseActiveText,
                                      KeyFailureCorrectiveActiveText};

std::string filesDir(const std::string& variant)
{
    const char* demo = std::getenv("SIMBRA_DEMO_DIR");
    return std::string(demo != nullptr ? demo : "../demo") + "/" + variant + "/simbra_update_source/Files";
}

std::vector<std::string> filesWithExtension(const std::string& dir, const std::string& extension)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    return names;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UidlContentSweep : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const std::string dir = filesDir(GetParam());
        volume.makeDirectory("\\resources");
        for (const char* extension : {".uidl", ".tr"}) {
            for (const std::string& name : filesWithExtension(dir, extension)) {
                volume.writeFile("\\resources\\" + name, readFile(dir + "/" + name));
            }
        }
        languages = filesWithExtension(dir, ".tr");
        const std::vector<std::string> uidl = filesWithExtension(dir, ".uidl");
        ASSERT_EQ(uidl.size(), 1u);
        ASSERT_FALSE(languages.empty());
        ASSERT_TRUE(reader().setUidlFile(("\\resources\\" + uidl[0]).c_str()));
        Translator::getInstance().setSearchPath("\\resources");
        resetParameterService();
        for (int kind = Parameter::LocalParameter; kind <= Parameter::TestHdlrParameter; ++kind) {
            ParameterService::getInstance().registerHandler(static_cast<Parameter::ParameterType_enum>(kind), &handler);
        }
        dispatch();
        failures.clear();
    }

    void TearDown() override
    {
        resetParameterService();
        dispatch();
        Translator::getInstance().close();
    }

    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }
    static UidlReader& reader() { return UidlReader::getInstance(); }

    // The map at the position, then the maps of its "items" and their "entries" and "buttons".
    void sweepMap(uint32_t position, const std::string& where, unsigned depth)
    {
        ASSERT_TRUE(reader().enterMap(position));
        const UidlAction action = reader().getUidlAction();
        EXPECT_TRUE(action.isNull() || action.isValid()) << where << ": action";
        actions += action.isNull() ? 0 : 1;

        const UidlActivation activation = reader().getUidlActivation();
        for (const UidlActivationType* part : {&activation.getEnable(), &activation.getVisible()}) {
            EXPECT_TRUE(part->isNull() || part->isValid()) << where << ": activation";
            activations += part->isNull() ? 0 : 1;
        }

        for (UIDLKey_enum key : ARGUMENT_KEYS) {
            size_t argumentPosition = 0;
            if (reader().getMapValuePosition(static_cast<uint32_t>(key), argumentPosition)) {
                DynamicText text;
                EXPECT_TRUE(UidlDynamicTextFactory::getDynamicHandler(reader(), key, text))
                    << where << ": arguments under key " << key;
                ++handlers;
            }
        }
        dispatch();

        if (depth == 2) {
            return;
        }
        std::vector<uint32_t> below;
        for (UIDLKey_enum key : {KeyItems, KeyEntries, KeyButtons}) {
            for (uint32_t element : reader().getSubArrayInfo(static_cast<uint32_t>(key))) {
                below.push_back(element);
            }
        }
        for (uint32_t element : below) {
            Hmi::Core::Data::MsgPackValueTypes kind = Hmi::Core::Data::MSG_PACK_UNKNOWN;
            ASSERT_TRUE(reader().setLexerPosition(element) && reader().streamPeekValueType(kind));
            if (kind == Hmi::Core::Data::MSG_PACK_MAP) {
                sweepMap(element, where + " > element", depth + 1);
            }
        }
    }

    std::vector<uint32_t> failureCodes()
    {
        std::vector<uint32_t> codes;
        EXPECT_TRUE(reader().gotoDataPosition());
        for (uint32_t entry : reader().streamArrayInfo()) {
            char type[64] = "";
            if (!reader().enterMap(entry) ||
                !reader().getMapStringValue(static_cast<uint32_t>(KeyType), type, sizeof(type)) ||
                std::strcmp(type, UidlReader::valueTypeFailures) != 0) {
                continue;
            }
            for (uint32_t failure : reader().getSubArrayInfo(static_cast<uint32_t>(KeyFailures))) {
                unsigned int code = 0;
                if (reader().enterMap(failure) &&
                    reader().getMapUIntValue(static_cast<uint32_t>(KeyFailureUserTroubleCode), code)) {
                    codes.push_back(code);
                }
            }
        }
        return codes;
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    std::vector<std::string> languages;
    unsigned int actions = 0;
    unsigned int activations = 0;
    unsigned int handlers = 0;
};

std::vector<std::string> errorLines(const LogCapture& log)
{
    std::vector<std::string> errors;
    for (const std::string& line : log.lines()) {
        if (line.find("ERR:") != std::string::npos) {
            errors.push_back(line);
        }
    }
    return errors;
}

TEST_P(UidlContentSweep, EveryActionActivationAndTextArgumentOfEveryScreenParses)
{
    ASSERT_TRUE(Translator::getInstance().openLanguageFile(languages.front().c_str()));
    LogCapture log;
    ASSERT_TRUE(reader().gotoDataPosition());
    for (uint32_t entry : reader().streamArrayInfo()) {
        ASSERT_TRUE(reader().enterMap(entry));
        unsigned int screenId = 0;
        if (reader().getMapUIntValue(static_cast<uint32_t>(KeyScreenId), screenId)) {
            sweepMap(entry, "screen " + std::to_string(screenId), 0);
        }
    }
    EXPECT_GT(actions, 0u);
    EXPECT_GT(activations, 0u);
    EXPECT_GT(handlers, 0u);
    EXPECT_EQ(errorLines(log), std::vector<std::string>());
    EXPECT_FALSE(failures.wasReported(HMI_DYNAMIC_TEXT_PARAM_INVALID));
    EXPECT_FALSE(failures.wasReported(HMI_TRANSLATOR_END_OF_MEM));
}

TEST_P(UidlContentSweep, EveryFailureContentIsCompleteInEveryLanguage)
{
    const std::vector<uint32_t> codes = failureCodes();
    EXPECT_FALSE(codes.empty());
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Translator::getInstance().openLanguageFile(language.c_str()));
        LogCapture log;
        for (uint32_t code : codes) {
            DynamicText cause;
            DynamicText corrective;
            Hmi::App::Model::Widget::InfoBoxModel infoBox;
            Hmi::App::Model::Widget::ContextModel context;
            UidlFailureContentFactory::FailureContentRef_struct content;
            content.cause = &cause;
            content.corrective = &corrective;
            content.infoBoxModel = &infoBox;
            content.contextModel = &context;
            EXPECT_TRUE(UidlFailureContentFactory::getFailureContent(reader(), code, content)) << "code " << code;
            EXPECT_NE(content.title[0], '\0') << "code " << code;
            dispatch();
        }
        EXPECT_EQ(errorLines(log), std::vector<std::string>());
    }
    EXPECT_FALSE(failures.wasReported(HMI_DYNAMIC_TEXT_PARAM_INVALID));
    EXPECT_FALSE(failures.wasReported(HMI_TRANSLATOR_END_OF_MEM));
}

INSTANTIATE_TEST_SUITE_P(Demo, UidlContentSweep, ::testing::Values(SIMBRA_DEMO_VARIANTS));

} // namespace
