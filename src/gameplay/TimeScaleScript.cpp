#include "gameplay/TimeScaleScript.h"

#include "core/SingleInstance.h"

namespace bg {

void TimeScaleScript::onCreate() { claimSingleInstance(TMS, *this, {InstanceRule::LastWins, false}); }

void TimeScaleScript::beforeFirstFrame() { pause->pause(); }

void TimeScaleScript::describe(TypeBuilder<TimeScaleScript>& t) { t.field("pause", &TimeScaleScript::pause); }

}  // namespace bg
