/*
 * Builds the cycle, using the fixture's own browser and prompts when none are given.
 */
#include "MonitorFixture.h"

MonitorFixture::MonitorFixture(Browser* browser, Prompts* boxes)
    : cycle(project, brand, browser != nullptr ? *browser : wbStats, clock, boxes != nullptr ? *boxes : prompts)
{
}
