#pragma once
// AnalyticsInit: starts the analytics SDK's dependency check when its object is created and logs,
// at error level, whether the SDK can be used. Before that it gives the SDK the player's privacy
// choice: a declined one ("PrivacyDeclined") turns event collection off for the run.
//
// The check completes whenever the SDK likes, possibly on a worker thread and possibly after this
// component is gone; the completion therefore holds nothing of the component and only writes to
// the (thread-safe) log. Nothing waits for the result: events are handed to the SDK either way.
#include "core/Component.h"

namespace bg {

class AnalyticsInit : public Component {
public:
    void onCreate() override;

private:
    // The log lines for a finished check: one when `status` is 0, two otherwise.
    static void reportCheck(int status);
};

}  // namespace bg
