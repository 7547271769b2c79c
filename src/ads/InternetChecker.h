#pragma once
// InternetChecker: shows `internetPanel` for as long as the device reports no network at all
// (carrier data and a local network both count as a network). Published in `instance` before its
// first frame (the last one wins) and kept across scene loads; checks every frame.
#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class InternetChecker : public Component {
public:
    // Editor-set.
    Weak<SceneObject> internetPanel;

    static inline Weak<InternetChecker> instance;

    void CheckInternetConn();

    void beforeFirstFrame() override;
    void update() override;

    static void describe(TypeBuilder<InternetChecker>& t);

private:
    bool reportedNoPanel_ = false;
};

}  // namespace bg
