#pragma once

#include "ManualClock.h"
#include "RecordingBrowser.h"
#include "ScriptedPrompts.h"

#include "brand/RURedizizEdizire.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"

// The refresh cycle with the parts of the main window it works with: the project, the brand, a clock moved by hand
// and scripted boxes. Its hidden browser records and is fed documents by hand, unless the test gives one of its
// own (a real document browser); the same holds for the boxes.
struct MonitorFixture {
    explicit MonitorFixture(Browser* browser = nullptr, Prompts* boxes = nullptr);

    TallivoxProject project;
    RURedizizEdizire brand;
    RecordingBrowser wbStats;
    ManualClock clock;
    ScriptedPrompts prompts;
    RefreshCycle cycle;
};
