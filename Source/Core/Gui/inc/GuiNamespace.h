#ifndef GUI_NAMESPACE_H
#define GUI_NAMESPACE_H

// The vocabulary shared by widgets, elements, layouts and the text engine.

#include "GUI_Type.h"

namespace Hmi {
namespace Core {
namespace Gui {

typedef GUI_COLOR Color;

// A bit set; what each bit means is decided by the user of the flags. The fixed type
// makes every combination a value, also the complements that clear a bit.
enum Alignment_enum : unsigned
{
    AlignLeft = 1,
    AlignRight = 2,
    AlignHCenter = 4,
    AlignTop = 16,
    AlignBottom = 32,
    AlignVCenter = 64,
    AlignCenter = 68
};
typedef Alignment_enum Alignment;

inline Alignment_enum operator|(Alignment_enum a, Alignment_enum b)
{
    return static_cast<Alignment_enum>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

inline Alignment_enum operator&(Alignment_enum a, Alignment_enum b)
{
    return static_cast<Alignment_enum>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

inline Alignment_enum operator~(Alignment_enum a)
{
    return static_cast<Alignment_enum>(~static_cast<unsigned>(a));
}

inline Alignment_enum& operator|=(Alignment_enum& a, Alignment_enum b)
{
    a = a | b;
    return a;
}

inline Alignment_enum& operator&=(Alignment_enum& a, Alignment_enum b)
{
    a = a & b;
    return a;
}

enum GuiState_enum
{
    Disabled = 0,
    Enabled = 1,
    Selected = 2,
    SelectedDisabled = 3
};
typedef GuiState_enum GuiState;

enum SizePolicy_enum
{
    FixedSize = 0,
    PreferredSize = 1,
    ExpandingSize = 2
};
typedef SizePolicy_enum SizePolicy;

enum ModelEventType_enum
{
    LayoutEvent = 0,
    EnableEvent = 1,
    DisableEvent = 2,
    VisibleEvent = 3,
    InvisibleEvent = 4,
    SelectionChanged = 5,
    UpdateEvent = 6
};
typedef ModelEventType_enum ModelEventType;

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
