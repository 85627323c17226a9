#ifndef TEST_SUPPORT_RUNTIME_CONFIGURATION_STAND_IN_H
#define TEST_SUPPORT_RUNTIME_CONFIGURATION_STAND_IN_H

#include <list>
#include <string>
#include <utility>

// Stands in for the runtime configuration's two locale hooks until that exists: the
// translation files of "the active package" as (ISO name, file name) pairs, with the
// two look-ups under the runtime configuration's names and signatures.
class RuntimeConfigurationStandIn
{
public:
    using TranslationFiles = std::list<std::pair<std::string, std::string>>;

    static void setTranslationFiles(const TranslationFiles& files);
    static std::string getTranslationFileToISO(const char* isoCode);
    static std::list<std::string> getAvailableTransaltionISOs();
};

#endif
