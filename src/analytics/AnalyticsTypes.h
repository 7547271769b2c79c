#pragma once
#include "core/Run.h"

namespace bg {
// The analytics module: its types; the SDK slot is emptied at the end of a run (the caller
// installs the SDK the run uses: the local sink, or a scripted fake in tests).
RunModule analyticsModule();

// Registers the analytics components for scene files, events and messages. Idempotent.
void registerAnalyticsTypes();
}  // namespace bg
