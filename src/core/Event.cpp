#include "core/Event.h"

#include <string>
#include <vector>

#include "core/base/Log.h"
#include "core/SceneObject.h"

namespace bg {

namespace {
// Events that call operations that invoke events again (a button clicking itself, a cutscene
// signal restarting its player) would otherwise recurse until the stack runs out; and a call list
// that reaches its own event twice doubles at every level (2^32 calls at the depth cap), so the
// total number of calls one outermost invocation may cause is bounded as well. An invocation that
// hits either bound logs one fault when it ends, however often it was hit inside it.
constexpr int kMaxEventDepth = 32;
constexpr int kMaxCallsPerEvent = 10'000;
thread_local int eventDepth = 0;
thread_local int eventCalls = 0;
thread_local bool depthHit = false;
thread_local bool callsExhausted = false;

struct EventDepth {
    EventDepth() {
        if (eventDepth++ == 0) {
            eventCalls = 0;
            depthHit = false;
            callsExhausted = false;
        }
    }
    ~EventDepth() {
        if (--eventDepth > 0) return;
        if (callsExhausted)
            logFault("event", "one event caused " + std::to_string(kMaxCallsPerEvent) +
                                  " calls: an event that reaches itself more than once? The rest were skipped");
        else if (depthHit)
            logFault("event", "events nested " + std::to_string(kMaxEventDepth) +
                                  " deep: an event that triggers itself? The innermost call was skipped");
    }
    EventDepth(const EventDepth&) = delete;
    EventDepth& operator=(const EventDepth&) = delete;
};

// Counts one call of the current invocation; false once the bound is spent.
bool takeCall() {
    if (callsExhausted) return false;
    if (++eventCalls <= kMaxCallsPerEvent) return true;
    callsExhausted = true;
    return false;
}
}  // namespace

void Event::invoke() const {
    if (callsExhausted && eventDepth > 0) return;
    if (eventDepth >= kMaxEventDepth) {
        depthHit = true;
        return;
    }
    EventDepth depth;
    // A copy: a call may change this event's list.
    const std::vector<EventCall> snapshot = calls;
    for (const EventCall& call : snapshot) {
        if (!takeCall()) return;
        faultBoundary(
            [&] {
                // The target may have gone during the call: look it up again.
                SceneObject* now = call.target.get();
                std::string where = call.component + "." + call.operation;
                if (now) where = now->path() + " (" + where + ")";
                return where;
            },
            [&] {
                SceneObject* target = call.target.get();
                if (!target) raiseFault("the event's target object no longer exists");
                const TypeInfo* type = TypeRegistry::global().find(call.component);
                if (!type) raiseFault("unknown component type " + call.component);
                Component* c = target->getComponent(*type);
                if (!c) raiseFault("no " + call.component + " on the target");
                const OperationInfo* op = type->findOperation(call.operation, kindOf(call.arg));
                if (!op)
                    raiseFault("no operation " + call.operation + " taking " + std::string(toString(kindOf(call.arg))));
                op->call(*c, call.arg);
            });
    }
    // A copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) {
        if (!takeCall()) return;
        faultBoundary("event listener", listener);
    }
}

int Event::addListener(std::function<void()> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Event::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace bg
