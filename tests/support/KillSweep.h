#pragma once
// Kills a session at every disk-changing file operation it makes, one kill per process, the way a
// player's phone ends a game mid-write: the process stops just before that operation, with no
// destructors run and nothing more written (an _exit from the file layer's hook, which SIGKILL at
// that moment would match byte for byte). Between two such operations nothing reaches the disk,
// so killing before each one in turn, plus one round that is not killed, visits every state a kill
// can leave behind.
//
//   int kills = test::killAtEveryWrite(seed, folder,
//       [&](const std::string& folder, const std::function<void()>& arm) {
//           ... open the store in `folder`, load the screen ...
//           arm();          // the count starts here
//           screen.Buy();
//       },
//       [&](int kill) { ... reopen `folder` and check it ... });
#include <functional>
#include <string>

namespace bg::test {

// Round n copies `seed` over `folder` and forks: the child runs `session`, which calls `arm` right
// before the writes under test, and is ended just before its n-th disk-changing operation after
// that (open, write, flush, truncate, rename, remove, folder flush); the parent waits and calls
// `check(n)` on the folder as the kill left it. Stops after the first round that the session
// finishes unkilled (checked too, as `check(0)`), and returns the number of kills. A child that
// fails in another way fails the calling test (with a gtest failure) and ends the sweep (-1).
int killAtEveryWrite(const std::string& seed, const std::string& folder,
                     const std::function<void(const std::string& folder, const std::function<void()>& arm)>& session,
                     const std::function<void(int kill)>& check);

}  // namespace bg::test
