#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Modules.h"
#include "core/Run.h"
#include "core/base/DataFolder.h"
#include "core/base/Files.h"
#include "core/base/Json.h"
#include "core/base/Sanitizers.h"
#include "core/base/Sha256.h"
#include "progress/GSF_SaveLoad.h"
#include "progress/SaveData.h"
#include "support/FileFaultsForTests.h"
#include "support/TestLog.h"

namespace bg {
namespace {

constexpr const char* kTamperWarning = "Save file modification detected, Resetting your progress !";

SharedInts ints(std::vector<int> values) { return std::make_shared<std::vector<int>>(std::move(values)); }

SaveData knownRecord() {
    return SaveData(ints({100, 200, 0, 350, 2147483647}), ints({0, 40, 80, 120, 160}), ints({5, 0, 15, 20, 25}), 2, 3,
                    1, ints({7, 8}), ints({1, 2, 3, 4, 5}), ints({-1, 0, 1, 0, -2147483647 - 1}), 4, 5, 6);
}

bool sameValuesIgnoringHash(SaveData a, const SaveData& b) {
    a.hashOfSaveData = b.hashOfSaveData;
    return a == b;
}

class SaveFileTest : public ::testing::Test {
protected:
    // A run of its own: a fresh temporary data folder and a fresh save record, both gone after.
    void SetUp() override {
        run_ = std::make_unique<bg::Run>(gameModules());
        folder_ = run_->dataFolder();
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override { run_.reset(); }

    std::string path() const { return joinPath(folder_, GSF_SaveLoad::kFileName); }
    std::string fileText() const { return readFile(path(), 64 << 20).value_or("<no file>"); }
    void writeFileText(const std::string& text) const { ASSERT_TRUE(replaceFile(path(), text)); }

    // What the customization screen does on creation.
    static void openScreen() {
        SaveData::Instance = std::make_shared<SaveData>();
        GSF_SaveLoad::LoadProgress();
    }

    // The file holds a 64-digit lower-case hash of its own text with the hash emptied.
    void expectFileVerifies() const {
        JsonError error;
        auto root = parseOrderedJson(fileText(), {}, error);
        ASSERT_TRUE(root) << error.message;
        ASSERT_TRUE((*root)["hashOfSaveData"].is_string());
        const std::string stored = (*root)["hashOfSaveData"].get<std::string>();
        EXPECT_TRUE(std::regex_match(stored, std::regex("[0-9a-f]{64}"))) << stored;
        (*root)["hashOfSaveData"] = "";
        EXPECT_EQ(sha256Hex(root->dump(4)), stored);
    }

    test::ScopedLogCapture log;
    std::unique_ptr<bg::Run> run_;
    std::string folder_;
};

TEST_F(SaveFileTest, FreshInstallWritesDefaultRecordThenSeededRecord) {
    openScreen();
    EXPECT_TRUE(log->contains(LogLevel::Info, "New Game Creation Successful --> " + path()));
    EXPECT_FALSE(log->contains("Game Load Successful"));
    ASSERT_TRUE(fileExists(path()));
    expectFileVerifies();
    const std::string defaultText = fileText();

    PlayerData catalogue;
    catalogue.clothPrice = {10, 20, 30, 40, 50, 60};
    catalogue.hairPrice = {1, 2, 3, 4, 5};
    catalogue.eyePrice = {0, 7, 7, 7, 7, 99};
    catalogue.currentCloth = 1;
    catalogue.currentHair = 2;
    catalogue.currentEye = 3;
    ASSERT_TRUE(seedFromPlayerData(*SaveData::Instance, catalogue));
    ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    EXPECT_NE(fileText(), defaultText);
    expectFileVerifies();

    log->clear();
    openScreen();
    EXPECT_FALSE(log->contains(LogLevel::Warning, kTamperWarning));
    EXPECT_TRUE(log->contains(LogLevel::Info, "Game Load Successful --> " + path()));
    SaveData expected;
    *expected.Cloth = {10, 20, 30, 40, 50};  // only the record's five slots reach the file
    *expected.Hair = {1, 2, 3, 4, 5};
    *expected.Eye = {0, 7, 7, 7, 7};
    expected.CurrentCloth = 1;
    expected.CurrentHair = 2;
    expected.CurrentEye = 3;
    EXPECT_TRUE(sameValuesIgnoringHash(expected, *SaveData::Instance));
}

TEST_F(SaveFileTest, ShortCatalogueLeavesRecordUnseeded) {
    PlayerData catalogue;
    catalogue.clothPrice = {10, 20, 30, 40, 50};
    catalogue.hairPrice = {1, 2, 3};
    catalogue.eyePrice = {1, 2, 3, 4, 5};
    catalogue.currentCloth = 1;
    EXPECT_FALSE(seedFromPlayerData(*SaveData::Instance, catalogue));
    EXPECT_EQ(*SaveData::Instance, SaveData());
    EXPECT_TRUE(log->contains(LogLevel::Error, "PlayerData.hairPrice has 3 prices"));
}

// Pins the one layout used for hashing and for the file. If this fails after a library upgrade,
// every player's save would be reset: keep the old layout instead of updating the golden text.
TEST_F(SaveFileTest, FileBytesAndHashOfKnownRecordAreFixed) {
    const std::string hashInput = R"({
    "Cloth": [
        100,
        200,
        0,
        350,
        2147483647
    ],
    "Hair": [
        0,
        40,
        80,
        120,
        160
    ],
    "Eye": [
        5,
        0,
        15,
        20,
        25
    ],
    "CurrentCloth": 2,
    "CurrentHair": 3,
    "CurrentEye": 1,
    "TyrePrice": [
        7,
        8
    ],
    "BodyPrice": [
        1,
        2,
        3,
        4,
        5
    ],
    "SideWheelPrice": [
        -1,
        0,
        1,
        0,
        -2147483648
    ],
    "CurrentCarBody": 4,
    "CurrentCarSideWheel": 5,
    "CurrentCarTyre": 6,
    "hashOfSaveData": ""
})";
    const std::string hash = "bac186044711f8d59fc576edea9710b7a87954aa0849b12232f1838a407017ac";
    *SaveData::Instance = knownRecord();
    EXPECT_EQ(GSF_SaveLoad::SaveObjectJSON(), hashInput);
    EXPECT_EQ(GSF_SaveLoad::HashGenerator(hashInput), hash);
    ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, hash);
    std::string fileText = hashInput;
    fileText.replace(fileText.rfind("\"\""), 2, "\"" + hash + "\"");
    EXPECT_EQ(this->fileText(), fileText);
    EXPECT_EQ(ordered_json::parse(fileText).dump(GSF_SaveLoad::kIndent), fileText);
}

TEST_F(SaveFileTest, HashGeneratorIsLowerCaseSha256) {
    EXPECT_EQ(GSF_SaveLoad::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(GSF_SaveLoad::HashGenerator(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "'" << from << "' is not in the saved text";
        return text;
    }
    return text.replace(at, from.size(), to);
}

std::string storedHash(const std::string& text) {
    auto start = text.find("\"hashOfSaveData\": \"") + 19;
    return text.substr(start, 64);
}

std::string nestedArrays(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

struct TamperCase {
    const char* name;
    std::function<std::string(const std::string& valid)> edit;
};

TEST_F(SaveFileTest, UntrustworthyFileResetsProgressAndRewritesVerifiedDefault) {
    const TamperCase cases[] = {
        {"one changed digit", [](const std::string& t) { return replaceOnce(t, "350", "351"); }},
        {"hash removed",
         [](const std::string& t) {
             return replaceOnce(t, ",\n    \"hashOfSaveData\": \"" + storedHash(t) + "\"", "");
         }},
        {"upper-case hash",
         [](const std::string& t) {
             std::string upper = storedHash(t);
             for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return replaceOnce(t, storedHash(t), upper);
         }},
        {"empty hash", [](const std::string& t) { return replaceOnce(t, storedHash(t), ""); }},
        {"not JSON", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
        {"empty file", [](const std::string&) { return std::string(); }},
        {"root is a number", [](const std::string&) { return std::string("42"); }},
        {"nested 5000 deep",
         [](const std::string& t) { return replaceOnce(t, "\"CurrentCloth\": 2", "\"CurrentCloth\": " + nestedArrays(5000)); }},
        {"array of arrays", [](const std::string& t) { return replaceOnce(t, "        100,", "        [100],"); }},
        // Trailing whitespace keeps the JSON and its hash valid: only the size cap rejects it.
        {"over 1 MiB", [](const std::string& t) { return t + std::string(GSF_SaveLoad::kMaxFileBytes, ' '); }},
        {"hash is a number", [](const std::string& t) { return replaceOnce(t, "\"" + storedHash(t) + "\"", "12"); }},
        {"array member is a string", [](const std::string& t) { return replaceOnce(t, "\"TyrePrice\": [", "\"TyrePrice\": \"7\", \"x\": ["); }},
        {"int member is fractional", [](const std::string& t) { return replaceOnce(t, "\"CurrentEye\": 1", "\"CurrentEye\": 1.0"); }},
        {"int member is a string", [](const std::string& t) { return replaceOnce(t, "\"CurrentEye\": 1", "\"CurrentEye\": \"1\""); }},
        {"array entry above int range", [](const std::string& t) { return replaceOnce(t, "2147483647", "2147483648"); }},
        {"array entry below int range", [](const std::string& t) { return replaceOnce(t, "-2147483648", "-2147483649"); }},
        {"array entry is null", [](const std::string& t) { return replaceOnce(t, "        350,", "        null,"); }},
        // The hash still matches the first document; what follows must not be ignored.
        {"NUL and junk after the document", [](const std::string& t) { return t + std::string(1, '\0') + "junk"; }},
        {"second document after a NUL", [](const std::string& t) { return t + std::string(1, '\0') + t; }},
        // The last value wins in a lenient parser, so the first one would be read unchecked.
        {"duplicate member",
         [](const std::string& t) { return replaceOnce(t, "\"CurrentEye\": 1", "\"CurrentEye\": 9, \"CurrentEye\": 1"); }},
    };
    for (const TamperCase& c : cases) {
        SCOPED_TRACE(c.name);
        *SaveData::Instance = knownRecord();
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
        writeFileText(c.edit(fileText()));
        log->clear();

        openScreen();
        EXPECT_EQ(log->count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log->contains(LogLevel::Warning, kTamperWarning));
        EXPECT_TRUE(log->contains(LogLevel::Info, "Game Load Successful --> " + path()));
        EXPECT_TRUE(sameValuesIgnoringHash(SaveData(), *SaveData::Instance));
        expectFileVerifies();

        log->clear();
        openScreen();
        EXPECT_EQ(log->count(LogLevel::Warning), 0u);
        EXPECT_TRUE(sameValuesIgnoringHash(SaveData(), *SaveData::Instance));
    }
}

// The record in memory may already hold the hash that the file lost: the load must not borrow it.
TEST_F(SaveFileTest, FileWithoutHashResetsEvenWhenTheRecordInMemoryHoldsTheRightOne) {
    *SaveData::Instance = knownRecord();
    ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    ASSERT_TRUE(SaveData::Instance->hashOfSaveData);
    const std::string text = fileText();
    writeFileText(replaceOnce(text, ",\n    \"hashOfSaveData\": \"" + storedHash(text) + "\"", ""));
    log->clear();

    GSF_SaveLoad::LoadProgress();
    EXPECT_TRUE(log->contains(LogLevel::Warning, kTamperWarning));
    EXPECT_TRUE(sameValuesIgnoringHash(SaveData(), *SaveData::Instance));
    expectFileVerifies();
}

TEST_F(SaveFileTest, FileWithMatchingHashIsAcceptedAsWritten) {
    struct Case {
        const char* name;
        std::function<void(SaveData&)> change;
        std::function<std::string(const std::string&)> edit;
    };
    const Case cases[] = {
        {"other array lengths",
         [](SaveData& r) {
             r.Cloth = ints({1, 2, 3, 4, 5, 6, 7});
             r.Hair = ints({});
             r.TyrePrice = ints({9});
         },
         [](const std::string& t) { return t; }},
        // Members the record does not have are ignored and not covered by the hash (they still
        // count towards the nesting cap).
        {"unknown extra member", [](SaveData&) {},
         [](const std::string& t) { return replaceOnce(t, "{\n", "{\n    \"Extra\": 1,\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData written = knownRecord();
        c.change(written);
        *SaveData::Instance = written;
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
        writeFileText(c.edit(fileText()));
        log->clear();

        openScreen();
        EXPECT_EQ(log->count(LogLevel::Warning), 0u);
        EXPECT_TRUE(sameValuesIgnoringHash(written, *SaveData::Instance));
    }
}

TEST_F(SaveFileTest, FailedWriteIsAnErrorAndKeepsInstance) {
    DataFolder::set(joinPath(folder_, "missing-folder"));
    *SaveData::Instance = knownRecord();
    EXPECT_FALSE(GSF_SaveLoad::SaveProgress());
    EXPECT_TRUE(log->contains(LogLevel::Error, "Game Save Failed --> " + joinPath(folder_, "missing-folder/SavedGame.json")));
    EXPECT_TRUE(sameValuesIgnoringHash(knownRecord(), *SaveData::Instance));
}

// Could not read is not the same as modified: the intact save is kept for a run that can read it.
TEST_F(SaveFileTest, UnreadableSaveIsKeptAndNotSavedOver) {
    struct Case {
        const char* name;
        FileOp op;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"permission denied", FileOp::Open, EACCES, "Permission denied"},
        {"no free descriptors", FileOp::Open, EMFILE, "Too many open files"},
        {"I/O error on open", FileOp::Open, EIO, "Input/output error"},
        {"I/O error on read", FileOp::Read, EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *SaveData::Instance = knownRecord();
        ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
        const std::string intact = fileText();
        log->clear();
        {
            test::FailMatching faults(c.op, "SavedGame.json", c.error);
            openScreen();
            EXPECT_TRUE(sameValuesIgnoringHash(SaveData(), *SaveData::Instance));
            EXPECT_EQ(log->count(LogLevel::Warning), 0u);
            EXPECT_EQ(log->count(LogLevel::Error), 1u);
            EXPECT_TRUE(log->contains(LogLevel::Error, "Game Load Failed --> " + path()));
            EXPECT_TRUE(log->contains(LogLevel::Error, c.reason));
            // The session's own saves do not replace the player's file.
            (*SaveData::Instance->Cloth)[0] = 9;
            EXPECT_FALSE(GSF_SaveLoad::SaveProgress());
            EXPECT_FALSE(GSF_SaveLoad::SaveProgress());
        }
        EXPECT_EQ(fileText(), intact);
        EXPECT_EQ(log->count(LogLevel::Warning), 1u);  // one "skipped" line for the session

        log->clear();
        openScreen();
        EXPECT_EQ(log->count(LogLevel::Warning), 0u);
        EXPECT_EQ(log->count(LogLevel::Error), 0u);
        EXPECT_TRUE(sameValuesIgnoringHash(knownRecord(), *SaveData::Instance));
        EXPECT_TRUE(GSF_SaveLoad::SaveProgress());
    }
}

// The real thing, not an injected error: every descriptor is in use while the screen opens.
TEST_F(SaveFileTest, SaveIsKeptWhenNoDescriptorIsFree) {
    // The sanitizer runtimes open descriptors of their own to check memory; with none free they
    // report a fault of their own. The injected EMFILE tests cover this path under sanitizers.
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer runtime needs free descriptors itself";
    *SaveData::Instance = knownRecord();
    ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    const std::string intact = fileText();
    std::vector<int> held;
    while (true) {
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        held.push_back(fd);
        ASSERT_LT(held.size(), 1u << 20) << "no descriptor limit";
    }
    log->clear();
    openScreen();
    GSF_SaveLoad::SaveProgress();
    for (int fd : held) ::close(fd);
    EXPECT_TRUE(log->contains(LogLevel::Error, "Too many open files"));
    EXPECT_EQ(fileText(), intact);
    openScreen();
    EXPECT_TRUE(sameValuesIgnoringHash(knownRecord(), *SaveData::Instance));
}

TEST_F(SaveFileTest, CreatedRecordSharesArraysWithInstance) {
    *SaveData::Instance = knownRecord();
    SaveData created = GSF_SaveLoad::SaveObjectCreator();
    EXPECT_FALSE(created.hashOfSaveData);
    (*created.Cloth)[0] = 1;
    EXPECT_EQ((*SaveData::Instance->Cloth)[0], 1);
}

TEST_F(SaveFileTest, DeleteProgressRemovesFile) {
    ASSERT_TRUE(GSF_SaveLoad::SaveProgress());
    GSF_SaveLoad::DeleteProgress();
    EXPECT_FALSE(fileExists(path()));
    GSF_SaveLoad::DeleteProgress();
    EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace bg

namespace bg {
namespace {

// A save that does not reach the disk is logged, and recorded on the run with the file and why,
// so that the scripted runner can fail the script.
TEST_F(SaveFileTest, AFailedSaveIsRecordedOnTheRunWithTheFileAndTheReason) {
    openScreen();
    ASSERT_TRUE(run_->failedWrites().empty());
    std::filesystem::remove(path());
    ASSERT_TRUE(std::filesystem::create_directory(path()));  // where the file goes, a folder
    EXPECT_FALSE(GSF_SaveLoad::SaveProgress());
    ASSERT_EQ(run_->failedWrites().size(), 1u);
    EXPECT_EQ(run_->failedWrites()[0].what, "the save file " + path());
    EXPECT_FALSE(run_->failedWrites()[0].reason.empty());
    EXPECT_TRUE(log->contains(LogLevel::Error, "Game Save Failed --> " + path()));
}

}  // namespace
}  // namespace bg
