#ifndef TEST_SUPPORT_RECORDING_CONTENT_OBSERVER_H
#define TEST_SUPPORT_RECORDING_CONTENT_OBSERVER_H

#include "ITextureDynamicContentHandler.h"

// Counts how often a dynamic text's handler says its argument texts changed.
class RecordingContentObserver : public Hmi::Core::Gui::TextureDynamicContentObserver
{
public:
    void textureDynamicContentChanged() override { ++changes; }

    unsigned int changes = 0;
};

#endif
