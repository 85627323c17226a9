// Memory pool of the GUI kit.

#include "GUI.h"

#include <cstdio>

namespace {

// A 4 MiB pool, 16-byte aligned, handed whole to the GUI kit's allocator in GUI_X_Config.
constexpr uint32_t GuiNumBytes = 0x400000;
alignas(16) uint8_t aMemory[GuiNumBytes];

} // namespace

extern "C" void GUI_X_Config(void)
{
    printf("GUIConf: assigning the GUI kit its memory pool of %lu bytes\n", static_cast<unsigned long>(GuiNumBytes));
    GUI_ALLOC_AssignMemory(aMemory, GuiNumBytes);
    GUI_ALLOC_SetAvBlockSize(128);
    printf("GUIConf: memory pool assigned, average block size 128 bytes\n");
}
