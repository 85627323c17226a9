#ifndef UH_STARTUP_CAPTIONS_H
#define UH_STARTUP_CAPTIONS_H

#include "GUI.h"

// The start-up screen's captions when the package has no splash image: 2 bits per
// pixel, four greys, dark text on a light ground.
extern const GUI_BITMAP bmIMG_StartUpLoadingString;      // 54 x 12, "loading"
extern const GUI_BITMAP bmIMG_StartUpLoadingFilesString; // 81 x 12, "loading files"

#endif
