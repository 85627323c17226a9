// Memory pool of the GUI kit.

#include "GUI.h"

#include <cstdio>

namespace {

constexpr uint32_t GuiNumBytes = 0x400000;
alignas(16) uint8_t aMemory[GuiNumBytes];

} // namespace

extern "C" void GUI_X_Config(void)
{
    printf("%s:%d: \n", __FILE__, __LINE__);
    GUI_ALLOC_AssignMemory(aMemory, GuiNumBytes);
    GUI_ALLOC_SetAvBlockSize(128);
    printf("%s:%d: \n", __FILE__, __LINE__);
}
