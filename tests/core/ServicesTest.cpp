#include <gtest/gtest.h>

#include "core/Run.h"
#include "core/Services.h"
#include "support/TestLog.h"

namespace bg {
namespace {

// A run starts and ends with the built-in services.
class ServicesTest : public ::testing::Test {
protected:
    bg::Run run{{}};
};

TEST_F(ServicesTest, DefaultsAreOfflineAndOpenNothing) {
    test::ScopedLogCapture capture;
    EXPECT_EQ(Services::network().reachability(), Reachability::NotReachable);
    auto ping = Services::network().ping("10.0.0.1");
    ASSERT_NE(ping, nullptr);
    EXPECT_FALSE(ping->isDone());
    EXPECT_EQ(ping->timeMs(), -1);
    EXPECT_EQ(ping->address(), "10.0.0.1");

    Services::browser().openUrl("https://example.invalid/policy");
    EXPECT_TRUE(capture->contains("https://example.invalid/policy"));

    EXPECT_FALSE(Services::application().quitRequested());
    Services::application().quit();
    EXPECT_TRUE(Services::application().quitRequested());
}

TEST_F(ServicesTest, DefaultScreenRefusesBadSizesAndSafeAreaFollowsResolution) {
    test::ScopedLogCapture capture;
    ScreenService& screen = Services::screen();
    screen.setResolution(1000, 500, false);
    screen.setResolution(0, 500, true);
    EXPECT_TRUE(capture->contains(LogLevel::Error, "refused"));
    EXPECT_EQ(screen.width(), 1000);
    EXPECT_EQ(screen.height(), 500);
    EXPECT_FALSE(screen.fullScreen());
    EXPECT_EQ(screen.safeArea(), (ScreenRect{0, 0, 1000, 500}));
    EXPECT_EQ(screen.currentResolution(), (Resolution{1280, 720}));  // the display itself is unchanged
}

TEST_F(ServicesTest, DefaultQualityClampsUnknownLevels) {
    test::ScopedLogCapture capture;
    QualityService& q = Services::quality();
    ASSERT_GE(q.levelNames().size(), 5u);
    const int last = static_cast<int>(q.levelNames().size()) - 1;
    struct Case {
        int asked, got;
        bool warns;
    };
    for (Case c : {Case{4, 4, false}, Case{-1, 0, true}, Case{99, last, true}}) {
        capture->clear();
        q.setQualityLevel(c.asked, true);
        EXPECT_EQ(q.qualityLevel(), c.got) << c.asked;
        EXPECT_EQ(capture->count(LogLevel::Warning), c.warns ? 1u : 0u) << c.asked;
    }
}

class FakeDevice : public DeviceService {
public:
    int systemMemoryMB() const override { return 1234; }
    PlatformKind platform() const override { return PlatformKind::Android; }
};

TEST_F(ServicesTest, UninstallRestoresTheDefaultOnlyForTheInstalledService) {
    FakeDevice first, second;
    Services::install(&first);
    Services::install(&second);
    Services::uninstall(&first);  // late teardown of a replaced backend
    EXPECT_EQ(&Services::device(), &second);
    Services::uninstall(&second);
    EXPECT_EQ(Services::device().platform(), PlatformKind::Desktop);
    EXPECT_EQ(Services::device().systemMemoryMB(), 2048);
}

}  // namespace
}  // namespace bg
