// The package list and package description files over the input, as the update
// handler and the boot read them: every entry, the runtime configuration made from
// each package entry, and the checks of the description's file names and sizes.

#include "FuzzSupport.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_UpdatePackageFile.h"
#include "UH_UpdatePackageListFile.h"

using namespace Hmi::Service::UpdateHandling;

namespace {

// The walks are the program's own, unbounded: a file that makes one run long is a
// finding (libFuzzer's time-out).
void readList()
{
    UpdatePackageListFile list;
    if (!list.setFilepath("\\UiPackageList.uipl", false)) {
        return;
    }
    RuntimeConfigurationHandler& configuration = RuntimeConfigurationHandler::getInstance();
    for (uint32_t i = 0; i < list.getNumOfEntires(); ++i) {
        const PackageListEntry& entry = list.getEntryAt(i);
        if (!entry.valid) {
            continue;
        }
        configuration.setConfig(entry, RuntimeConfigurationHandler::ConfigLocalPump);
        configuration.isValid();
        RuntimeConfigurationHandler::getTranslationFileToISO("en");
        RuntimeConfigurationHandler::getAvailableTransaltionISOs();
        configuration.clear();
    }
    if (list.isValid() && list.posToStart()) {
        while (!list.atEnd() && list.readPackageEntry() && list.selectNextEntry()) {
        }
    }
}

void readDescription()
{
    UpdatePackageFile description;
    if (!description.setFilepath("\\package\\input.uipd", false)) {
        return;
    }
    while (!description.atEnd()) {
        description.getNext();
    }
    description.containsFilename("f1n.sif");
    description.containsFilename("");
    description.getPackageDataSize();
    description.getEntryAt(0);
    RuntimeConfigurationHandler::checkFile("\\package\\input.uipd");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::writeVolumeFile("\\UiPackageList.uipl", data, size);
    Fuzz::writeVolumeFile("\\package\\input.uipd", data, size);
    readList();
    readDescription();
    return 0;
}
