// Named assets come from the search folders only: a file of that name in whatever folder the
// program was started from must not stand in for a missing asset.

#include "engine/services/file_utils.h"

#include "tests/engine_services/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a scratch tree holding one file in the sole search folder and another in the process's
// current folder, so a lookup that falls back to the current folder is caught by finding the
// stray. The search list and the current folder are shared by the whole process, so both are saved
// before the change and put back afterwards. The test then asks for the two files by name, by
// relative path and by full path.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FileUtils::instance().searchPaths();
    cwd_ = fs::current_path();
    fs::create_directory(dir_.path() / "assets");
    fs::create_directory(dir_.path() / "elsewhere");
    std::ofstream(dir_.path() / "assets" / "card.png") << "asset";
    std::ofstream(dir_.path() / "elsewhere" / "stray.png") << "not an asset";
    FileUtils::instance().setSearchPaths({(dir_.path() / "assets").string()});
    fs::current_path(dir_.path() / "elsewhere");
  }
  void TearDown() override {
    // Moves the process out of the scratch tree while dir_ still exists; members are destroyed
    // after TearDown.
    fs::current_path(cwd_);
    FileUtils::instance().setSearchPaths(saved_);
  }
  test::TempDir dir_;
  fs::path cwd_;
  std::vector<std::string> saved_;
};

TEST_F(FileUtilsTest, NamesAreFoundInTheSearchFoldersOnly) {
  FileUtils& files = FileUtils::instance();
  EXPECT_EQ(files.fullPathFor("card.png"), (dir_.path() / "assets" / "card.png").string());
  EXPECT_EQ(files.readFile("card.png").value_or(""), "asset");
  EXPECT_EQ(files.fullPathFor("stray.png"), "") << "the current folder is not searched";
  EXPECT_FALSE(files.isFileExist("stray.png"));
  EXPECT_FALSE(files.readFile("stray.png"));
  // A leading ./ does not make a path absolute, so this must miss too, although the system itself
  // would resolve it.
  EXPECT_FALSE(files.isFileExist("./stray.png"));
  const std::string absolute = (dir_.path() / "elsewhere" / "stray.png").string();
  EXPECT_EQ(files.fullPathFor(absolute), absolute) << "a full path names its file";
  EXPECT_EQ(files.fullPathFor(""), "");
}

}  // namespace
}  // namespace engine
