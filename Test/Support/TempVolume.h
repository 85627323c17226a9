#ifndef TEST_SUPPORT_TEMP_VOLUME_H
#define TEST_SUPPORT_TEMP_VOLUME_H

#include <string>

// A fresh emulated flash volume in a temporary host directory for its lifetime: sets
// the file system's base directory to it, creates "target", removes it all at the end.
// Host-side helpers reach the volume's files without the file-system code under test.
class TempVolume
{
public:
    TempVolume();
    ~TempVolume();
    TempVolume(const TempVolume&) = delete;
    TempVolume& operator=(const TempVolume&) = delete;

    const std::string& baseDirectory() const { return base; }
    // The host path of a volume path ('\' or '/' separators).
    std::string hostPath(const std::string& volumePath) const;
    void writeFile(const std::string& volumePath, const std::string& bytes) const;
    std::string readFile(const std::string& volumePath) const;
    bool hostExists(const std::string& volumePath) const;
    void makeDirectory(const std::string& volumePath) const;

private:
    std::string base;
};

#endif
