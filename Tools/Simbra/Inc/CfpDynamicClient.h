#ifndef CFP_DYNAMIC_CLIENT_H
#define CFP_DYNAMIC_CLIENT_H

#include <cstdint>
#include <string>

namespace CFP {

// The simulated controller's file provider: serves files of the package source
// directory by id. Id 0 is the package list, a list entry's id its description in
// "Packages", a description entry's id its resource in "Files".
class DynamicClient
{
public:
    static DynamicClient& inst();

    DynamicClient(const DynamicClient& other);
    DynamicClient& operator=(const DynamicClient& other);

    // An error flag: false when the file was copied to `target`. A file larger than
    // `maxSize` bytes is not copied.
    bool cfpGetFile(const char* target, uint32_t id, uint32_t maxSize = UINT32_MAX);

private:
    DynamicClient();

    // True when an entry has the id; `source` is then its file, or empty when the
    // entry's name was refused.
    bool findInPackageList(uint32_t id, std::string& source) const;
    bool findInDescriptions(uint32_t id, std::string& source) const;
    // The empty text (and an ERROR line) for a name that is not one plain component.
    std::string join(const char* directory, const char* name) const;

    std::string packageUpdatePathAsString;
    const char* packageUpdatePath;
};

} // namespace CFP

#endif
