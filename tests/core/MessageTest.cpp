#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/base/Fault.h"
#include "core/World.h"
#include "core/content/Reflect.h"
#include "support/TestLog.h"

namespace bg {

// Answers "Ping", "Take" in every argument kind, and "Fail".
class MessageTaker : public Component {
public:
    static void describe(TypeBuilder<MessageTaker>& t) {
        t.op("Ping", &MessageTaker::ping);
        t.op("Take", [](MessageTaker& m) { m.got.push_back("none"); });
        t.op("Take", [](MessageTaker& m, bool v) { m.got.push_back(v ? "bool true" : "bool false"); });
        t.op("Take", [](MessageTaker& m, int v) { m.got.push_back("int " + std::to_string(v)); });
        t.op("Take", [](MessageTaker& m, float v) { m.got.push_back("float " + std::to_string(v)); });
        t.op("Take", [](MessageTaker& m, const std::string& v) { m.got.push_back("string " + v); });
        t.op("Take", [](MessageTaker& m, SceneObject* o) { m.got.push_back(o ? "object " + o->name() : "no object"); });
        t.op("Fail", [](MessageTaker&) { raiseFault("the reward is not set"); });
    }
    void ping() { got.push_back("ping"); }
    std::vector<std::string> got;
};

// Answers "Ping" and "Fail" only.
class MessagePeer : public Component {
public:
    static void describe(TypeBuilder<MessagePeer>& t) {
        t.op("Ping", [](MessagePeer& p) { ++p.pings; });
        t.op("Fail", [](MessagePeer& p) { ++p.fails; });
    }
    int pings = 0;
    int fails = 0;
};

class MessageDeaf : public Component {};

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        parent = world.createObject("Panel");
        target = world.createObject("Button", parent);
        taker = target->addComponent<MessageTaker>();
        deaf = target->addComponent<MessageDeaf>();
        peer = target->addComponent<MessagePeer>();
    }
    test::ScopedLogCapture log;
    World world;
    SceneObject* parent = nullptr;
    SceneObject* target = nullptr;
    MessageTaker* taker = nullptr;
    MessageDeaf* deaf = nullptr;
    MessagePeer* peer = nullptr;
};

TEST_F(Messages, EveryComponentWithTheOperationRunsIt) {
    taker->setEnabled(false);  // disabled components answer too
    EXPECT_EQ(target->sendMessage("Ping"), 2);
    EXPECT_EQ(taker->got, std::vector<std::string>{"ping"});
    EXPECT_EQ(peer->pings, 1);
    EXPECT_EQ(log->count(LogLevel::Warning), 0u);
}

TEST_F(Messages, TheArgumentKindPicksTheOverload) {
    SceneObject* other = world.createObject("Other");
    SceneObject* gone = world.createObject("Gone");
    Weak<SceneObject> goneRef(gone);
    world.destroy(gone);
    world.frame(1.0 / 60);
    struct Case {
        Arg arg;
        const char* got;
    };
    const Case cases[] = {
        {Arg{}, "none"},
        {Arg{true}, "bool true"},
        {Arg{7}, "int 7"},
        {Arg{2.5f}, "float 2.500000"},
        {Arg{std::string("coins")}, "string coins"},
        {Arg{Weak<SceneObject>(other)}, "object Other"},
        {Arg{goneRef}, "no object"},
    };
    for (const Case& c : cases) {
        taker->got.clear();
        EXPECT_EQ(target->sendMessage("Take", c.arg), 1) << c.got;
        EXPECT_EQ(taker->got, std::vector<std::string>{c.got});
    }
}

TEST_F(Messages, UnansweredMessagesAreWarnings) {
    struct Case {
        const char* what;
        const char* name;
        Arg arg;
        std::function<void()> before;
        const char* warning;
    };
    const Case cases[] = {
        {"no operation of that name", "Nope", {}, [] {},
         "Message \"Nope\" sent to \"Panel/Button\" reached no component"},
        {"no overload for the argument kind", "Ping", Arg{3}, [] {},
         "Message \"Ping\" sent to \"Panel/Button\" reached no component"},
        {"inactive object", "Ping", {}, [this] { target->setActive(false); },
         "Message \"Ping\" sent to \"Panel/Button\" reached no component (the object is inactive)"},
        {"inactive parent", "Ping", {}, [this] { parent->setActive(false); },
         "Message \"Ping\" sent to \"Panel/Button\" reached no component (the object is inactive)"},
        {"object being destroyed", "Ping", {}, [this] { world.destroy(target); },
         "Message \"Ping\" sent to \"Panel/Button\" reached no component"},
    };
    for (const Case& c : cases) {
        world.clear();
        SetUp();
        log->clear();
        c.before();
        EXPECT_EQ(target->sendMessage(c.name, c.arg), 0) << c.what;
        EXPECT_TRUE(log->contains(LogLevel::Warning, c.warning)) << c.what;
        EXPECT_TRUE(taker->got.empty()) << c.what;
        EXPECT_EQ(peer->pings, 0) << c.what;
    }
}

TEST_F(Messages, RemovedComponentsDoNotAnswer) {
    target->removeComponent(peer);
    EXPECT_EQ(target->sendMessage("Ping"), 1);
    EXPECT_EQ(peer->pings, 0);
}

TEST_F(Messages, AFaultEndsOnlyThatReceiversCall) {
    EXPECT_EQ(target->sendMessage("Fail"), 2);
    EXPECT_EQ(peer->fails, 1);
    EXPECT_EQ(log->count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->contains(LogLevel::Error, "Fault in Panel/Button (MessageTaker.Fail): the reward is not set"));
}

}  // namespace
}  // namespace bg
