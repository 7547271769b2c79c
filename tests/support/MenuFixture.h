#pragma once
// A TestRun with the menu fixture content (tests/menus/fixtures) as its build list and a tween
// driver, for tests that play the menu scenes.
#include <memory>
#include <string>

#include "core/content/SceneFile.h"
#include "core/models/Tween.h"
#include "support/TestRun.h"

namespace bg::test {

class MenuRun : public TestRun {
public:
    MenuRun();
    // Opens build index `scene` now, with a wallet and an ad facade kept across loads as the start
    // scene leaves them; false if it could not be built.
    bool open(int scene);
    template <class T>
    T* find(const std::string& path) {
        SceneObject* o = world.find(path);
        return o ? o->getComponent<T>() : nullptr;
    }

    std::unique_ptr<Content> content;
};

}  // namespace bg::test
