#pragma once
// DisableLogs: the log switch. Before its first frame it sets the debug log's global switch to
// `ShowLogs`, once, for the rest of the run: the setting outlives its scene and is not restored
// when the scene goes.
#include "core/Component.h"
#include "core/content/Reflect.h"

namespace bg {

class DisableLogs : public Component {
public:
    bool ShowLogs = true;  // editor-set

    void beforeFirstFrame() override;

    static void describe(TypeBuilder<DisableLogs>& t);
};

}  // namespace bg
