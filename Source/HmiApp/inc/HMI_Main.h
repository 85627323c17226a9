#ifndef HMI_MAIN_H
#define HMI_MAIN_H

// Wires the application into the event loop and starts "AppTask"; the boot sequence
// runs there once the kernel releases the tasks. Always true.
extern "C" bool HMI_Main();

#endif
