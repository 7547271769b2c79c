#include "device/DisableLogs.h"

#include "core/base/Log.h"

namespace bg {

void DisableLogs::beforeFirstFrame() { Log::setEnabled(ShowLogs); }

void DisableLogs::describe(TypeBuilder<DisableLogs>& t) { t.field("ShowLogs", &DisableLogs::ShowLogs); }

}  // namespace bg
