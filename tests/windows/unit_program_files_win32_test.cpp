// Where the Windows programs find their own files: data\ in the current folder when it holds
// the font sheet, else the data\ beside the programs, as the zip lays them out; and a model
// named with Windows' separators is still named by its file alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_platform.h"
#include "state/program_files.h"
#include "test_temp_folder.h"

namespace {

TEST(WindowsProgramFiles, TheDataFolderIsTheCurrentOneOrTheOneBesideThePrograms) {
    fake::reset();
    TempFolder folder;
    const std::string programs = (std::filesystem::current_path() / "Plexara").string() + "/";
    folder.write("Plexara/data/font.bmp", "BM");
    fake::state().executableFolder = programs;
    EXPECT_EQ(std::filesystem::path(programDataFolder()), std::filesystem::path(programs + "data/").lexically_normal());
    folder.write("data/font.bmp", "BM");
    EXPECT_EQ(programDataFolder(), "data/") << "the current folder's own comes first";
    fake::reset();
}

TEST(WindowsProgramFiles, AModelIsNamedByItsFileWhateverTheSeparator) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\models\\house.dxf", "house.dxf"},
                 {"C:/models/house.dxf", "house.dxf"},
                 {"models\\sub/house.dxf", "house.dxf"},
                 {"house.dxf", "house.dxf"}};
    for (const Case& c : cases) EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
}

}  // namespace
