// Where an opened model's program files are found, over folder layouts and the executable's
// folder as the platform reports it.
#include "state/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "test_temp_folder.h"

namespace {

const std::string BUILD = PLEXARA_DEFAULT_BINARY_DIR;
const std::string SOURCE_DATA = std::string(PLEXARA_DEFAULT_SOURCE_DIR) + "/data/";

struct Layout {
    const char* name;
    std::vector<const char*> files;  // made under the working folder
    const char* program;             // the executable's folder: under the working folder,
                                     // "<build>", "<build-link>" (a link to it), or "" (unknown)
    const char* expected;            // "data/", "<source>", or under the working folder
};

class DataFolder : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

TEST_P(DataFolder, IsFoundFromTheCurrentFolderThenTheProgramsOwn) {
    const Layout& layout = GetParam();
    TempFolder root;
    for (const char* file : layout.files) root.write(file, "x");
    std::string program = layout.program;
    if (program == "<build>") {
        program = BUILD + "/";
    } else if (program == "<build-link>") {
        std::filesystem::create_directory_symlink(BUILD, root.path() + "/link");
        program = root.path() + "/link/";
    } else if (!program.empty()) {
        program = root.path() + "/" + program;
    }
    fake::state().executableFolder = program;

    std::string expected = layout.expected;
    if (expected == "<source>")
        expected = SOURCE_DATA;
    else if (expected != "data/")
        expected = root.path() + "/" + expected;
    EXPECT_EQ(programDataFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataFolder,
    testing::Values(
        Layout{"CurrentFolderWithFontSheetWins",
               {"data/font.bmp", "prefix/share/plexara/data/font.bmp"}, "prefix/bin/", "data/"},
        Layout{"CurrentFolderWithoutFontSheetIsPassedOver",
               {"data/init.txt", "prefix/share/plexara/data/font.bmp"}, "prefix/bin/",
               "prefix/share/plexara/data/"},
        Layout{"FontSheetThatIsAFolderIsPassedOver", {"data/font.bmp/x"}, "prefix/bin/",
               "prefix/share/plexara/data/"},
        Layout{"Installed", {"prefix/share/plexara/data/font.bmp"}, "prefix/bin/",
               "prefix/share/plexara/data/"},
        // Still named, so that the font sheet's message says where it was looked for.
        Layout{"InstalledWithoutItsData", {}, "usr/local/bin/", "usr/local/share/plexara/data/"},
        Layout{"BuildFolder", {}, "<build>", "<source>"},
        Layout{"BuildFolderThroughALink", {}, "<build-link>", "<source>"},
        Layout{"BuildFolderWithCurrentData", {"data/font.bmp"}, "<build>", "data/"},
        Layout{"ProgramFolderUnknown", {"prefix/share/plexara/data/font.bmp"}, "", "data/"}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(OpenModel, NamesTheModelAndItsProgramFiles) {
    fake::reset();
    TempFolder root;
    root.write("prefix/share/plexara/data/font.bmp", "x");
    fake::state().executableFolder = root.path() + "/prefix/bin/";
    openModel("models/house.dxf");
    EXPECT_TRUE(modelOpened());
    EXPECT_EQ(Files.openedModel, "models/house.dxf");
    EXPECT_EQ(Files.dataFolder, root.path() + "/prefix/share/plexara/data/");
    EXPECT_EQ(dataFile("init.txt"), root.path() + "/prefix/share/plexara/data/init.txt");
    Files = ProgramFiles();
    fake::reset();
}

// The viewer with nothing to open: a folder that holds anything named data keeps it; one
// without enters the folder above the bundled data folder, whose data/ the scene then reads.
TEST(BundledScene, EnteredOnlyWhereNothingIsNamedData) {
    const struct {
        const char* name;
        const char* data;     // what the working folder has as "data": "", "folder", "file", "link"
        const char* program;  // under the working folder, or "" (unknown)
        const char* entered;  // under the working folder; "." for none
    } cases[] = {
        {"nothing named data", "", "prefix/bin/", "prefix/share/plexara"},
        {"an empty data folder", "folder", "prefix/bin/", "."},
        {"a file named data", "file", "prefix/bin/", "."},
        {"a broken link named data", "link", "prefix/bin/", "."},
        {"program folder unknown", "", "", "."},
    };
    for (const auto& c : cases) {
        fake::reset();
        TempFolder root;
        root.write("prefix/share/plexara/data/1.dxf", "x");
        const std::string data = c.data;
        if (data == "folder") std::filesystem::create_directory("data");
        if (data == "file") root.write("data", "x");
        if (data == "link") std::filesystem::create_symlink("nowhere", "data");
        fake::state().executableFolder = *c.program ? root.path() + "/" + c.program : "";
        EXPECT_TRUE(enterBundledSceneFolder()) << c.name;
        const std::string entered = std::string(c.entered) == "." ? root.path() : root.path() + "/" + c.entered;
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), entered)) << c.name;
        EXPECT_EQ(Files.dataFolder, "data/") << c.name;
    }
    fake::reset();
}

}  // namespace
