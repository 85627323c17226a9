/*
 * Keeps one process-wide list of (ISO name, file name) pairs that the tests set and both look-ups
 * read, in list order.
 */
#include "RuntimeConfigurationStandIn.h"

namespace {
RuntimeConfigurationStandIn::TranslationFiles translationFiles;
}

void RuntimeConfigurationStandIn::setTranslationFiles(const TranslationFiles& files)
{
    translationFiles = files;
}

std::string RuntimeConfigurationStandIn::getTranslationFileToISO(const char* isoCode)
{
    // A null code matches nothing and gives the same empty name as an unknown code.
    if (isoCode == nullptr) {
        return "";
    }
    // If the same ISO name appears twice, the first pair in the list wins.
    for (const auto& file : translationFiles) {
        if (file.first == isoCode) {
            return file.second;
        }
    }
    return "";
}

std::list<std::string> RuntimeConfigurationStandIn::getAvailableTransaltionISOs()
{
    std::list<std::string> isoNames;
    for (const auto& file : translationFiles) {
        isoNames.push_back(file.first);
    }
    return isoNames;
}
