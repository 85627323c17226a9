#ifndef STYLE_COLORS_H
#define STYLE_COLORS_H

// The numbers of the style's colour table, below the style manager that reads the table,
// so that widgets can name colours without the resource service.

namespace Hmi {
namespace Core {
namespace Gui {

struct StyleColors
{
    enum ColorDefinition_enum
    {
        COLOR_UNDEFINED = 0,
        COLOR_1,
        COLOR_2,
        COLOR_3,
        COLOR_4,
        COLOR_5,
        COLOR_6,
        COLOR_7,
        COLOR_8,
        COLOR_9,
        COLOR_10,
        COLOR_11,
        COLOR_12,
        COLOR_13,
        COLOR_14,
        COLOR_15,
        COLOR_16,
        COLOR_17,
        COLOR_18,
        COLOR_19,
        COLOR_20,
        COLOR_21,
        COLOR_22,
        COLOR_23,
        COLOR_24,
        COLOR_25,
        COLOR_26,
        COLOR_27,
        COLOR_28,
        COLOR_29,
        COLOR_30,
        COLOR_31,
        COLOR_32,
        COLOR_33,
        COLOR_34,
        COLOR_35,
        COLOR_36,
        COLOR_37,
        COLOR_38,
        COLOR_39,
        COLOR_40,
        COLOR_41,
        COLOR_42,
        COLOR_43,
        COLOR_44,
        COLOR_45,
        COLOR_46,
        COLOR_47,
        COLOR_48,
        COLOR_49,
        COLOR_50,
        COLOR_51,
        COLOR_52,
        COLOR_53,
        COLOR_54,
        COLOR_55,
        COLOR_56
    };
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
