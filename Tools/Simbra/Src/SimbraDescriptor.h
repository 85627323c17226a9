#ifndef SIMBRA_DESCRIPTOR_H
#define SIMBRA_DESCRIPTOR_H

// Inside the host only: a file descriptor that is closed with its owner.

#include <unistd.h>

namespace Simbra {

class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : fd(descriptor) {}
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    int release()
    {
        const int descriptor = fd;
        fd = -1;
        return descriptor;
    }
    void reset(int descriptor)
    {
        if (fd >= 0) {
            close(fd);
        }
        fd = descriptor;
    }

private:
    int fd;
};

} // namespace Simbra

#endif
