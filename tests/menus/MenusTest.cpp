#include <algorithm>
#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/base/Files.h"
#include "core/base/DataFolder.h"
#include "core/models/Audio.h"
#include "core/models/LoadingPanel.h"
#include "core/models/Render.h"
#include "core/models/Widgets.h"
#include "menus/MainMenu_Manager.h"
#include "menus/PlayerCustomization.h"
#include "menus/SelectionStoreHandler.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/PrefKeys.h"
#include "progress/SaveData.h"
#include "support/FileFaultsForTests.h"
#include "support/MenuFixture.h"

namespace bg {
namespace {

constexpr int kStart = 0, kMenu = 1, kStore = 2, kLevels = 3;

bool activeSelf(test::MenuRun& run, const std::string& path) { return run.world.find(path)->activeSelf(); }

TEST(LoadingPanel, PercentIsTruncated) {
    EXPECT_EQ(loadingPercentText(0.0f), "0%");
    EXPECT_EQ(loadingPercentText(0.379f), "37%");
    EXPECT_EQ(loadingPercentText(0.999f), "99%");
    EXPECT_EQ(loadingPercentText(1.0f), "100%");
}

// A stored consent flag other than 0 or 1 leaves the start scene as authored and loads nothing.
TEST(Splash, UnexpectedStoredFlagDoesNothing) {
    test::MenuRun run;
    Prefs::setInt(keys::PolicyAccept, 2);
    Prefs::setInt(keys::PrivacyPolicy, 0);
    ASSERT_TRUE(run.open(kStart));
    run.runFor(6.0);
    EXPECT_EQ(run.world.activeSceneIndex(), kStart);
    EXPECT_FALSE(activeSelf(run, "Canvas/Prompt"));
}

TEST(MainMenu, EntryClearsComingFromGameplayShowsCoinsAndTogglesSound) {
    test::MenuRun run;
    Prefs::setInt(keys::ComingFromGP, 1);
    Prefs::setInt(keys::TotalCoinsEarned, 340);
    ASSERT_TRUE(run.open(kMenu));
    run.world.setTimeScale(0.01);
    run.frame();
    EXPECT_EQ(Prefs::getInt(keys::ComingFromGP, -1), 0);
    EXPECT_EQ(run.world.time().timeScale, 1.0);
    EXPECT_EQ(run.find<TextLabel>("Canvas/MainMenu/Coins")->text, "340");
    run.frame();
    // No banner is loaded yet, so asking for one requests it.
    EXPECT_TRUE(std::any_of(run.ads.calls().begin(), run.ads.calls().end(),
                            [](const std::string& call) { return call.starts_with("loadBanner("); }));

    Button& toggle = *run.find<Button>("Canvas/MainMenu/SoundButton");
    Image& picture = *run.find<Image>("Canvas/MainMenu/SoundButton");
    toggle.click();
    EXPECT_EQ(Audio::masterVolume(), 0.0f);
    EXPECT_EQ(picture.sprite->name(), "soundOff");
    toggle.click();
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
    EXPECT_EQ(picture.sprite->name(), "soundOn");

    run.find<Button>("Canvas/MainMenu/Rate")->click();
    run.find<Button>("Canvas/MainMenu/More")->click();
    EXPECT_EQ(run.platform.openedUrls(),
              (std::vector<std::string>{"https://example.org/game", "https://example.org/developer"}));
    run.find<Button>("Canvas/MainMenu/Exit")->click();
    EXPECT_TRUE(run.platform.quitRequested());
}

TEST(MainMenu, LoadingBarCreepsToFullAndStops) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    MainMenu_Manager& menu = *run.find<MainMenu_Manager>("Menu");
    menu.isLoading = true;
    run.frames(166);
    EXPECT_TRUE(menu.isLoading);
    run.frames(2);
    EXPECT_FALSE(menu.isLoading);
    EXPECT_EQ(run.find<Image>("Canvas/Loading/Bar")->fillAmount(), 1.0f);
}

TEST(LevelSelection, FreshInstallOpensOnlyLevelZero) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kLevels));
    run.frame();
    EXPECT_FALSE(activeSelf(run, "Canvas/Levels/L0/Lock"));
    EXPECT_TRUE(activeSelf(run, "Canvas/Levels/L1/Lock"));
    run.find<Button>("Canvas/Levels/L1")->click();
    EXPECT_FALSE(Prefs::hasKey(keys::SelectedLevel));
    EXPECT_FALSE(run.logged("CallInterstitialAd"));
    EXPECT_FALSE(activeSelf(run, "Canvas/Loading"));
}

TEST(SelectionStore, OneCharacterHidesBothBrowseButtons) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kStore));
    auto& store = *run.find<SelectionStoreHandler>("Store");
    store.objectSelected.resize(1);
    run.frame();
    EXPECT_FALSE(activeSelf(run, "Canvas/Left"));
    EXPECT_FALSE(activeSelf(run, "Canvas/Right"));
    EXPECT_TRUE(activeSelf(run, "Canvas/Select"));
}

// Two steps right in one frame: the glides overlap and the camera ends on the second pose. A
// step past the last character is clamped and logged.
TEST(SelectionStore, OverlappingGlidesAndAStepPastTheEnd) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kStore));
    run.frame();
    auto& store = *run.find<SelectionStoreHandler>("Store");
    store.leftRightState(true);
    run.frames(10);
    store.leftRightState(true);
    run.runFor(1.0);
    SceneObject& camera = *run.world.find("StoreCamera");
    const glm::vec3 target = run.world.find("Poses/P2")->transform().position();
    EXPECT_NEAR(camera.transform().position().x, target.x, 1e-5);
    EXPECT_NEAR(glm::dot(camera.transform().rotation(), run.world.find("Poses/P2")->transform().rotation()), 1.0f, 1e-5);
    store.leftRightState(true);
    EXPECT_EQ(store.currentSelected, 2);
    EXPECT_EQ(run.loggedCount("browse step to character 3 is outside 0..2"), 1);
    run.runFor(1.0);
    EXPECT_FALSE(run.logged("Fault"));
}

SaveData readSave() {
    SaveData record;
    auto text = readFile(joinPath(DataFolder::path(), std::string(GSF_SaveLoad::kFileName)), 1 << 20);
    auto j = json::parse(text.value_or("{}"));
    record.CurrentCloth = j.value("CurrentCloth", -1);
    *record.Cloth = j.value("Cloth", std::vector<int>{});
    return record;
}

TEST(Customization, FreshInstallSeedsAndWearsTheStartingItems) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    EXPECT_EQ(Prefs::getInt(keys::initialData, 0), 1);
    SaveData saved = readSave();
    EXPECT_EQ(*saved.Cloth, (std::vector<int>{0, 50, 100, 150, 200}));
    EXPECT_EQ(saved.CurrentCloth, 1);
    Renderer& baby = *run.find<Renderer>("Baby/Body/Mesh");
    EXPECT_EQ(baby.materials[0]->mainTexture->name(), "cloth1");
    EXPECT_TRUE(run.world.find("Baby")->activeSelf());
}

// A preview of an unowned item reaches only the displayed baby; exactly the price buys it, wears
// it and writes the save file (twice: the ownership, then the worn item).
TEST(Customization, PreviewAndPurchaseWithExactlyTheBalance) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    auto& screen = *run.find<PlayerCustomization>("Customization");
    Material& shared = *screen.playerdata.playerMaterial[0];
    screen.OpenClothPanel();
    screen.ClothChangeTemp(3);
    EXPECT_EQ(run.find<Renderer>("Baby/Body/Mesh")->materials[0]->mainTexture->name(), "cloth3");
    EXPECT_EQ(shared.mainTexture->name(), "cloth1");
    EXPECT_EQ(run.find<TextLabel>("Canvas/PlayerPanel/Buy/Price")->text, "100");
    Prefs::setInt(keys::TotalCoinsEarned, 99);
    screen.Buy();
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), 99);
    EXPECT_EQ((*SaveData::Instance->Cloth)[2], 100);
    Prefs::setInt(keys::TotalCoinsEarned, 100);
    run.log->clear();
    screen.Buy();
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, -1), 0);
    EXPECT_EQ(shared.mainTexture->name(), "cloth3");
    SaveData saved = readSave();
    EXPECT_EQ((*saved.Cloth)[2], 0);
    EXPECT_EQ(saved.CurrentCloth, 3);
    EXPECT_EQ(run.find<TextLabel>("Canvas/MainMenu/Coins")->text, "0");
    EXPECT_FALSE(run.world.find("Canvas/PlayerPanel/Buy")->activeSelf());
}

// After a save reset the worn items read 0: nothing chosen, the baby keeps its own look and
// nothing is applied. Item numbers outside the lists can arrive from a scene event: the first
// item, or the last, is shown, nothing is bought, and each is logged once.
TEST(Customization, ItemNumbersOutsideTheListsAreBroughtIntoRange) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    auto& screen = *run.find<PlayerCustomization>("Customization");
    Prefs::setInt(keys::TotalCoinsEarned, 500);
    SaveData::Instance = std::make_shared<SaveData>();  // as after a reset: prices 0, items 0
    (*SaveData::Instance->Cloth) = {0, 50, 100, 150, 200};
    screen.object().setActive(false);
    run.log->clear();
    screen.object().setActive(true);
    EXPECT_FALSE(run.logged("does not exist"));
    EXPECT_EQ(SaveData::Instance->CurrentCloth, 0);
    EXPECT_EQ(SaveData::Instance->CurrentHair, 0);
    EXPECT_EQ(SaveData::Instance->CurrentEye, 0);
    EXPECT_FALSE(run.world.find("Canvas/PlayerPanel/Buy")->activeSelf());

    screen.ClothChangeTemp(0);
    EXPECT_EQ(run.loggedCount("cloth item 0 does not exist (items 1..5); showing item 1"), 1);
    EXPECT_EQ(SaveData::Instance->CurrentCloth, 1);
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), 500);

    run.log->clear();
    screen.ClothChangeTemp(9);
    EXPECT_EQ(run.loggedCount("cloth item 9 does not exist (items 1..5); showing item 5"), 1);
    EXPECT_EQ(screen.clothNo, 5);
    EXPECT_EQ(run.find<TextLabel>("Canvas/PlayerPanel/Buy/Price")->text, "200");
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), 500);
    EXPECT_FALSE(run.logged("Fault"));
}

// What the screen finds when one of the two stores is lost or spoilt: a reset or a new game
// gives the catalogue's starting record (only the starting items owned), never one that owns
// everything; an intact save outlives lost preferences, and "initialData" is written back.
struct LostStoreCase {
    const char* name;
    bool initialData;                 // the key before the screen opens
    const char* saveFile;             // nullptr: none; "intact": a verified record owning item 3
    std::vector<int> cloth;           // the record's cloth prices afterwards
    bool tamperWarning;
};

class CustomizationLostStore : public ::testing::TestWithParam<LostStoreCase> {};

TEST_P(CustomizationLostStore, NothingIsGivenAwayAndNothingOwnedIsLost) {
    const LostStoreCase& c = GetParam();
    test::MenuRun run;
    if (c.initialData) Prefs::setInt(keys::initialData, 1);
    const std::string path = joinPath(DataFolder::path(), std::string(GSF_SaveLoad::kFileName));
    if (c.saveFile && std::string(c.saveFile) == "intact") {
        SaveData owned;
        *owned.Cloth = {0, 50, 0, 150, 200};
        owned.CurrentCloth = 3;
        SaveData::Instance = std::make_shared<SaveData>(owned);
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    } else if (c.saveFile) {
        ASSERT_TRUE(replaceFile(path, c.saveFile));
    }
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    EXPECT_EQ(*SaveData::Instance->Cloth, c.cloth);
    EXPECT_EQ(*readSave().Cloth, c.cloth);
    EXPECT_EQ(Prefs::getInt(keys::initialData, 0), 1);
    EXPECT_EQ(run.logged("Save file modification detected"), c.tamperWarning);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CustomizationLostStore,
    ::testing::Values(
        LostStoreCase{"TamperedSaveGivesTheStartingRecord", true, "{\"Cloth\": [0, 0, 0, 0, 0]}",
                      {0, 50, 100, 150, 200}, true},
        LostStoreCase{"DeletedSaveGivesTheStartingRecord", true, nullptr, {0, 50, 100, 150, 200}, false},
        LostStoreCase{"LostPreferencesKeepTheIntactSave", false, "intact", {0, 50, 0, 150, 200}, false},
        LostStoreCase{"LostPreferencesAndATamperedSaveSeedAgain", false, "not json", {0, 50, 100, 150, 200},
                      true}),
    [](const auto& p) { return std::string(p.param.name); });

// A purchase whose save never reached the file (the disk refused it) is completed the next time
// the screen loads the record: the coins were taken, so the item is owned.
TEST(Customization, PaidPurchaseWithoutItsSaveIsCompletedAtTheNextLoad) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    auto& screen = *run.find<PlayerCustomization>("Customization");
    Prefs::setInt(keys::TotalCoinsEarned, 150);
    screen.OpenClothPanel();
    screen.ClothChangeTemp(3);
    {
        test::FailMatching refuse(FileOp::Rename, GSF_SaveLoad::kFileName.data(), ENOSPC);
        screen.Buy();
    }
    EXPECT_EQ(Prefs::getInt(keys::TotalCoinsEarned, 0), 50);
    EXPECT_EQ(Prefs::getString(keys::PendingPurchase), "Cloth 3");
    EXPECT_EQ((*readSave().Cloth)[2], 100);
    screen.object().setActive(false);
    ASSERT_TRUE(run.world.loadScene(kMenu));
    run.frame();
    EXPECT_EQ((*readSave().Cloth)[2], 0);
    EXPECT_FALSE(Prefs::hasKey(keys::PendingPurchase));
    EXPECT_TRUE(run.logged("Cloth 3 is paid for and now owned"));
}

TEST(Customization, CameraFramings) {
    test::MenuRun run;
    ASSERT_TRUE(run.open(kMenu));
    run.frame();
    auto& screen = *run.find<PlayerCustomization>("Customization");
    SceneObject& camera = *run.world.find("MenuCamera");
    const glm::vec3 start = camera.transform().position();
    screen.OpenClothPanel();
    run.runFor(1.0);
    EXPECT_EQ(camera.transform().position(), start);
    screen.OpenCustomizationPanel();
    screen.OpenHairPanel();
    run.runFor(0.25);
    EXPECT_GT(camera.transform().position().z, start.z);
    EXPECT_LT(camera.transform().position().z, -2.0f);
    run.runFor(0.3);
    EXPECT_NEAR(camera.transform().position().z, -2.0f, 1e-5);
    EXPECT_NEAR(run.world.find("Canvas/PlayerPanel")->transform().localScale.x, 1.5f, 1e-5);
    screen.OpenCustomizationPanel();
    run.runFor(0.6);
    EXPECT_NEAR(camera.transform().position().z, -5.0f, 1e-5);
    EXPECT_NEAR(run.world.find("Canvas/PlayerPanel")->transform().localScale.x, 1.0f, 1e-5);
}

}  // namespace
}  // namespace bg
