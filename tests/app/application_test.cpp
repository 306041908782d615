// The application's three phases, the instance list and the frame timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/frame_timer.h"
#include "app/skipped_addons.h"
#include "app/tracked_object.h"
#include "platform/d3d8_types.h"

namespace {
// Records each phase in call order. A nonzero initResult makes init report failure, so the test
// can check which phases main still runs.
struct PhaseRecorder : Application {
    int initResult = 0;
    std::vector<std::string> calls;
    int init() override {
        calls.push_back("init");
        return initResult;
    }
    int run() override {
        calls.push_back("run");
        return 7;
    }
    int term() override {
        calls.push_back("term");
        return 0;
    }
};
}  // namespace

// On success main returns run's value (7 here) and sets initialised. When init fails, run is
// skipped, term still runs, main returns 0 and initialised stays false.
TEST(Application, RunsOnlyAfterASuccessfulInit) {
    PhaseRecorder ok;
    EXPECT_EQ(ok.main(), 7);
    EXPECT_EQ(ok.calls, (std::vector<std::string>{"init", "run", "term"}));
    EXPECT_TRUE(ok.initialised);

    PhaseRecorder failing;
    failing.initResult = 1;
    EXPECT_EQ(failing.main(), 0);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"init", "term"}));
    EXPECT_FALSE(failing.initialised);
}

TEST(Application, TitleCarriesTheBuildDate) {
    EXPECT_EQ(mainWindowTitle(kFirstBuild), " Tavrel 2 [Jul 31 2008]");
    EXPECT_EQ(mainWindowTitle(kLaterBuild), " Tavrel 2 [Aug 26 2008]");
    // With no argument the title follows kThisBuild, whichever variant this binary was compiled
    // as.
    EXPECT_EQ(mainWindowTitle(), mainWindowTitle(kThisBuild));
}

// later_build_option.cpp is compiled as the later build, as -DTR2_LATER_BUILD=ON compiles all.
const BuildVariant& buildOfTheLaterBuildOption();

// The later variant differs in its title date, its 16-bit depth format (the first build uses
// D24X8) and its camera target limit.
TEST(Application, TheLaterBuildOptionPicksTheLaterBuild) {
    const BuildVariant& later = buildOfTheLaterBuildOption();
    EXPECT_STREQ(later.titleDate, "Aug 26 2008");
    EXPECT_EQ(later.depthFormat, static_cast<uint32_t>(D3DFMT_D16));
    EXPECT_EQ(later.cameraTargetLimit, 82.0f);
    EXPECT_EQ(kFirstBuild.depthFormat, static_cast<uint32_t>(D3DFMT_D24X8));
}

// The counts are taken relative to `before`, since other objects may already be alive. Each new
// object becomes `last` and links back through `previous`. Deleting one unlinks it.
TEST(InstanceList, TracksLiveObjectsInConstructionOrder) {
    const int before = instanceList().count;
    auto* a = new TrackedObject();
    auto* b = new TrackedObject();
    EXPECT_EQ(instanceList().count, before + 2);
    EXPECT_EQ(instanceList().last->object, b);
    EXPECT_EQ(instanceList().last->previous->object, a);
    delete a;
    EXPECT_EQ(instanceList().count, before + 1);
    instanceList().remove(a);  // a second removal does nothing
    EXPECT_EQ(instanceList().count, before + 1);
    delete b;
    EXPECT_EQ(instanceList().count, before);
}

TEST(FrameTimer, MeasuresFromTheLastResetAndFallsBackToSixteenMilliseconds) {
    FrameTimer timer;
    timer.setUp();
    ASSERT_TRUE(timer.available);
    // Moving `current` back one second makes the last tick look a second old. reset must then
    // restart the measurement, or lastDuration would be about 1.
    timer.current -= timer.frequency;  // pretend a second has passed since the last tick
    timer.reset();
    timer.tick();
    EXPECT_LT(timer.lastDuration, 0.5f);
    EXPECT_GE(timer.lastDuration, 0.0f);

    FrameTimer none;
    // With no counter, tick measures nothing and step falls back to a fixed 0.016 seconds.
    none.available = false;
    none.tick();
    EXPECT_EQ(none.step(), 0.016f);
}

TEST(SkippedAddOns, TheMessageNamesEachArchiveWithItsReasonAndStaysShort) {
    // No skipped archives gives an empty message.
    EXPECT_EQ(skippedArchivesMessage({}), "");
    std::vector<SkippedArchive> skipped = {
        {"add-ons/bad.tr2", "the description does not parse: line 2 has no '='"},
        {"add-ons/\xE3\x81\x82.tr2", "not a TR2 archive: the file (3 bytes) is shorter"},
    };
    const std::string text = skippedArchivesMessage(skipped);
    EXPECT_NE(text.find("add-ons/bad.tr2: the description does not parse: line 2 has no '='\n"),
              std::string::npos);
    // The file system's UTF-8 name ("あ") is CP932 in the message.
    EXPECT_NE(text.find("add-ons/\x82\xA0.tr2: not a TR2 archive"), std::string::npos);
    // 25 equal entries: the message names 20 of them and sums up the remaining 5 in one line,
    // keeping the whole text under 1000 bytes.
    skipped.assign(25, {"add-ons/x.tr2", "reason"});
    const std::string many = skippedArchivesMessage(skipped);
    EXPECT_NE(many.find("... and 5 more\n"), std::string::npos);
    EXPECT_LT(many.size(), 1000u);
}
