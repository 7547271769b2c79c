#pragma once
// A component that writes every lifecycle call it receives into a shared journal as
// "<object>:<call>", and can be told to do something from inside any of them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/World.h"

namespace bg {

class Journal {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    // Everything written since the last take.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

private:
    std::vector<std::string> lines_;
};

class JournalProbe : public Component {
public:
    // Where calls are written; a test sets it before adding probes.
    static inline Journal* journal = nullptr;

    // Run inside the matching call, after it is journaled.
    std::function<void(JournalProbe&)> atCreate, atEnable, atFirst, atPhysics, atUpdate, atLate, atDisable,
        atDestroy;
    std::string label;  // journal name; the object's name when empty
    bool notePhysics = false;  // physics steps are only counted unless asked for
    int physicsSteps = 0;
    int updates = 0;

    void onCreate() override { call("create", atCreate); }
    void onEnable() override { call("enable", atEnable); }
    void beforeFirstFrame() override { call("first", atFirst); }
    void physicsStep() override {
        ++physicsSteps;
        if (notePhysics) note("physics");
        if (atPhysics) atPhysics(*this);
    }
    void update() override {
        ++updates;
        call("update", atUpdate);
    }
    void lateUpdate() override { call("late", atLate); }
    void onDisable() override { call("disable", atDisable); }
    void onDestroy() override { call("destroy", atDestroy); }

    void note(const std::string& what) {
        if (journal) journal->add((label.empty() ? object().name() : label) + ":" + what);
    }

private:
    void call(const char* what, const std::function<void(JournalProbe&)>& action) {
        note(what);
        if (action) action(*this);
    }
};

// Installs a journal for the length of a test.
class ScopedJournal {
public:
    ScopedJournal() { JournalProbe::journal = &journal_; }
    ~ScopedJournal() { JournalProbe::journal = nullptr; }
    ScopedJournal(const ScopedJournal&) = delete;
    ScopedJournal& operator=(const ScopedJournal&) = delete;
    std::vector<std::string> take() { return journal_.take(); }
    Journal& journal() { return journal_; }

private:
    Journal journal_;
};

using Lines = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

}  // namespace bg
