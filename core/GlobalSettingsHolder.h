#pragma once
// GlobalSettingsHolder: the three settings assets, each loaded by its resource name the first
// time it is asked for and kept for the rest of the run. A missing asset reads as null (and is
// looked for again next time). A broken one throws the loader's DataError the first time it is
// asked for and reads as null after that, so that one fault is reported once; GlobalSettingsBroken
// tells the two nulls apart for those that would otherwise report a missing asset.
#include "core/GlobalSettings.h"
#include "core/LevelSettings.h"
#include "core/UISettings.h"

class GlobalSettingsHolder {
public:
    static const Quillmoor::Core::GlobalSettings* GlobalSettings();
    static const Quillmoor::Core::UISettings* UISettings();
    static const Quillmoor::Core::LevelSettings* LevelSettings();
    // Global Settings was read, broken, and its error has been thrown.
    static bool GlobalSettingsBroken();
};
