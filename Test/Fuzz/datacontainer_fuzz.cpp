// DataContainer's stream image and the UTF-8 reader over the input. A container that
// takes the image must stream out an image that gives the same container again; the
// text is walked character by character, as the text engine walks it.

#include "CO_DataContainer.h"
#include "FuzzSupport.h"
#include "TE_TextReader.h"
#include "TE_Utf8.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Text::TextReader;
using Hmi::Core::Text::Utf8;

namespace {

// Sizes the buffer by sizeofStreamOut and fails unless streamOut succeeds and fills exactly that
// many bytes, so a wrong announced size is a finding rather than a silent truncation.
std::vector<unsigned char> imageOf(const DataContainer& container)
{
    std::vector<unsigned char> image(container.sizeofStreamOut());
    unsigned int written = 0;
    if (!container.streamOut(image.data(), static_cast<unsigned int>(image.size()), written) ||
        written != image.size()) {
        Fuzz::fail("a container does not stream out the size it announces");
    }
    return image;
}

void streamImage(const uint8_t* data, size_t size)
{
    // A heap block of the input's size, with at least one byte so that memcpy and streamIn get a
    // real block even for empty input; the sanitizers then see any read past the input.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size == 0 ? 1 : size]);
    std::memcpy(bytes.get(), data, size);
    DataContainer container;
    if (!container.streamIn(bytes.get(), static_cast<unsigned int>(size))) {
        return;
    }
    container.asString();
    container.asInt();
    container.asFloat();
    for (int type = 0; type <= DataContainer::MaxIndexDataType; ++type) {
        DataContainer cast = container.castTo(static_cast<DataContainer::DataType_enum>(type));
        cast.asString();
        cast.normalizeToStep(container);
    }
    DataContainer copy(container);
    ++copy;
    copy += container;
    copy.limitContainer(container, container);

    // The round trip holds the container to its own image: that image must parse again and give a
    // byte-for-byte equal image, while the input itself may differ from it.
    const std::vector<unsigned char> image = imageOf(container);
    DataContainer again;
    if (!again.streamIn(image.data(), static_cast<unsigned int>(image.size())) || imageOf(again) != image) {
        Fuzz::fail("a container's own stream image does not give it back");
    }
}

void readText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // end stops at the first zero byte, since the decoders walk to a terminator; bytes after an
    // embedded zero are never read.
    const char* end = text.c_str() + std::strlen(text.c_str());
    for (const char* p = text.c_str(); p < end;) {
        unsigned int length = 0;
        bool ok = false;
        Utf8::utf8ToUnicode(p, length, ok);
        Utf8::lengthOfUtf8Char(p);
        // A sequence cut by the terminator ends the text.
        if (!ok) {
            break;
        }
        // A length of zero would leave p in place and loop forever.
        if (length == 0) {
            Fuzz::fail("the UTF-8 decoder did not move on");
        }
        p += length;
        // p may land exactly on end, but never beyond it.
        if (p > end) {
            Fuzz::fail("the UTF-8 decoder went past the end of the text");
        }
    }
    TextReader reader(text.c_str(), TextReader::UTF8);
    unsigned int number = 0;
    const char* markup = nullptr;
    unsigned int length = 0;
    reader.charAt(3);
    reader.readUInt(number);
    reader.readMarkupString(&markup, length);
    reader.readASCIIString(&markup, length, '}');
    // The loop relies on takeChar moving the reader on until peakChar meets the terminator.
    while (reader.peakChar() != 0) {
        reader.skipBlank();
        reader.stringNCompare("\\par", 4);
        reader.takeChar();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same bytes are tried twice, once as a container's stream image and once as text.
    Fuzz::setUpOnce();
    streamImage(data, size);
    readText(data, size);
    return 0;
}
