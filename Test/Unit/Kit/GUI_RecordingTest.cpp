/*
 * Checks that drawing calls made between GUI_REC_Start and GUI_REC_Stop each come back from
 * GUI_REC_GetText as one line with origin and colours, plus text mode and font for characters. The
 * colour and mode setters add no line of their own.
 */
#include "KitFixture.h"

#include <string>

namespace {

class KitRecording : public KitTest
{
};

TEST_F(KitRecording, WritesTheDocumentedLines)
{
    static const GUI_COLOR pal[] = {0, 0xFFFFFF};
    static const GUI_LOGPALETTE palette = {2, 0, pal};
    static const uint8_t data[] = {0x80};
    static const GUI_BITMAP bm = {1, 1, 1, 1, data, &palette, nullptr, 0};
    GUI_REC_Start();
    GUI_SetColor(0x0000FF);
    GUI_SetBkColor(0x00FF00);
    GUI_FillRect(1, 2, 3, 4);
    GUI_Clear();
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispCharAt('A', 5, 6);
    GUI_DrawBitmap(&bm, 7, 8);
    GUI_REC_Stop();
    // This line is drawn after the stop, so the expected text has no line for it.
    GUI_DrawLine(0, 0, 1, 1);
    const std::string a = std::to_string(5 + GUI_GetCharDistX('A'));
    EXPECT_EQ(std::string(GUI_REC_GetText()),
              "GUI_FillRect 1,2,3,4 org=0,0 fg=0x000000FF bk=0x0000FF00\n"
              "GUI_Clear org=0,0 fg=0x000000FF bk=0x0000FF00\n"
              "GUI_DispChar c=0x0041 5,6 org=0,0 fg=0x000000FF bk=0x0000FF00 tm=2 font=1\n"
              "GUI_DrawBitmap 1x1,7,8 org=0,0 fg=0x000000FF bk=0x0000FF00\n");
}

} // namespace
