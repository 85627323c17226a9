#ifndef WM_FIXTURE_H
#define WM_FIXTURE_H

// Windows that paint themselves in a colour (filled, or only a frame for transparent
// ones), with names for reading the recorded messages back, and a hook per window.

#include "KitFixture.h"
#include "WM.h"

#include <functional>
#include <map>
#include <string>

class WmTest : public KitTest
{
public:
    struct Behaviour
    {
        std::string name;
        GUI_COLOR color = 0;
        bool frameOnly = false;
        std::function<void(WM_MESSAGE*)> hook; // after the window's own handling
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // A shown child of parent (0 = desktop) with the painting callback.
    static WM_HWIN make(const std::string& name, int x, int y, int w, int h, WM_HWIN parent, GUI_COLOR color);
    // The same, transparent, painting only its frame.
    static WM_HWIN makeTransparent(const std::string& name, int x, int y, int w, int h, WM_HWIN parent,
                                   GUI_COLOR color);
    static void name(WM_HWIN h, const std::string& n);
    static Behaviour& behaviour(WM_HWIN h);
    static void callback(WM_MESSAGE* msg);

    // Recorded messages since the last call, "<id> <name>" (" v=.." for focus), space separated.
    static std::string takeMessages();
    // Names of the windows that got a paint message since the last call, space separated.
    static std::string takePainted();
    // Activates and runs GUI_Exec; the recording is cleared first.
    static int exec();
};

#endif
