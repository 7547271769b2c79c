// What `describe` takes as C++ gives it: const member functions, members of a base class,
// overloads named by their argument kind, member functions that return something; and enums whose
// values do not run 0..N-1.
#include <gtest/gtest.h>

#include "core/World.h"
#include "core/content/Reflect.h"

namespace bg {
namespace {

class Base : public Component {
public:
    int hits = 0;
    void hit() { ++hits; }
    void add(int n) { hits += n; }
};

enum class Size { Small = 1, Large = 4, Huge = 9 };

class Derived : public Base {
public:
    mutable std::string seen;
    Size size = Size::Small;
    void look() const { ++looks; }
    void say(const std::string& text) const { seen = text; }
    void set(float v) { seen = "float " + std::to_string(static_cast<int>(v)); }
    void set(int v) { seen = "int " + std::to_string(v); }
    void set() { seen = "none"; }
    int count() { return hits; }
    mutable int looks = 0;

    static void describe(TypeBuilder<Derived>& t) {
        t.field("hits", &Derived::hits);  // a member of the base
        t.field("size", &Derived::size);
        t.op("hit", &Derived::hit);       // a member function of the base
        t.op("add", &Base::add);
        t.op("look", &Derived::look);     // const
        t.op("say", &Derived::say);       // const, taking a const reference
        t.op<float>("set", &Derived::set);  // overloads, by argument kind
        t.op<int>("set", &Derived::set);
        t.op<void>("set", &Derived::set);
        t.op("count", &Derived::count);   // returns a value, which is dropped
    }
};

}  // namespace

template <>
struct EnumNames<Size> {
    static constexpr std::array names{"Small", "Large", "Huge"};
    static constexpr std::array values{Size::Small, Size::Large, Size::Huge};
};

namespace {

struct NullWriter : FieldWriter {
    json objectRef(const SceneObject*) override { return nullptr; }
    json componentRef(const Component*) override { return nullptr; }
    json assetRef(const Asset*) override { return nullptr; }
};

struct ErrorReader : FieldReader {
    std::vector<std::string> errors;
    void error(std::string message) override { errors.push_back(std::move(message)); }
    SceneObject* resolveObject(const json&) override { return nullptr; }
    Component* resolveComponent(const json&, const TypeInfo&) override { return nullptr; }
    std::shared_ptr<Asset> resolveAsset(const json&, std::type_index, std::string_view) override { return nullptr; }
    void pushPath(std::string) override {}
    void popPath() override {}
};

TEST(Registration, ConstInheritedAndOverloadedOperationsAreCalledByName) {
    registerType<Derived>("RegistrationDerived");
    World world;
    SceneObject* o = world.createObject("O");
    auto* d = o->addComponent<Derived>();
    struct Call {
        const char* op;
        Arg arg;
        const char* seen;
        int hits;
        int looks;
    };
    const Call calls[] = {
        {"hit", {}, "", 1, 0},          {"add", 2, "", 3, 0},
        {"look", {}, "", 3, 1},         {"say", std::string("hello"), "hello", 3, 1},
        {"set", 7.0f, "float 7", 3, 1}, {"set", 5, "int 5", 3, 1},
        {"set", {}, "none", 3, 1},      {"count", {}, "none", 3, 1},
    };
    for (const Call& c : calls) {
        EXPECT_EQ(o->sendMessage(c.op, c.arg), 1) << c.op;
        EXPECT_EQ(d->seen, c.seen) << c.op;
        EXPECT_EQ(d->hits, c.hits) << c.op;
        EXPECT_EQ(d->looks, c.looks) << c.op;
    }
    const TypeInfo& type = d->type();
    EXPECT_NE(type.findOperation("set", ArgKind::Float), nullptr);
    EXPECT_NE(type.findOperation("set", ArgKind::Int), nullptr);
    EXPECT_NE(type.findOperation("set", ArgKind::None), nullptr);
    EXPECT_NE(type.findField("hits"), nullptr);
}

TEST(Registration, EnumCodecUsesTheGivenValues) {
    registerType<Derived>("RegistrationDerived");
    World world;
    auto* d = world.createObject("O")->addComponent<Derived>();
    const FieldInfo* size = d->type().findField("size");
    ASSERT_NE(size, nullptr);
    ErrorReader reader;
    NullWriter writer;
    Component* owner = d;
    struct Case {
        const char* name;
        Size value;
    };
    for (const Case& c : {Case{"Small", Size::Small}, Case{"Large", Size::Large}, Case{"Huge", Size::Huge}}) {
        ASSERT_TRUE(size->read(owner, json(c.name), reader)) << c.name;
        EXPECT_EQ(d->size, c.value) << c.name;
        EXPECT_EQ(size->write(owner, writer), json(c.name));
    }
    d->size = static_cast<Size>(2);  // no name: written as its number
    EXPECT_EQ(size->write(owner, writer), json(2));
    EXPECT_FALSE(size->read(owner, json("Medium"), reader));
    EXPECT_EQ(reader.errors.size(), 1u);
}

}  // namespace
}  // namespace bg
