// Claiming a new file name: created empty when free, refused as taken
// without a change to what holds it, and any other failure with the
// system's reason, each about the name asked for.
#include "files/NewFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/SystemErrorText.h"
#include "tests/support/ScratchDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace wavelode::test {
namespace {

namespace fs = std::filesystem;

enum class Holder {
  kNothing,       // the name is free
  kFile,          // a file with contents has the name
  kDanglingLink,  // a symbolic link to nothing has it: never followed
  kNoFolder,      // the folder the name is in does not exist
};

struct NewFileCase {
  const char* name;
  Holder holder;
  FileError error;
};

void PrintTo(const NewFileCase& c, std::ostream* out) {
  *out << c.name;
}

// The system's text for a missing folder.
std::string MissingFolderText() {
#ifdef _WIN32
  return SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
  return "No such file or directory";
#endif
}

class CreateNewFileTest : public ::testing::TestWithParam<NewFileCase> {};

TEST_P(CreateNewFileTest, ClaimsOnlyAFreeName) {
  const NewFileCase& c = GetParam();
  ScratchDir dir;
  fs::path path = dir.Path() / "wave.fxb";
  const std::vector<std::uint8_t> held = {1, 2, 3};
  switch (c.holder) {
    case Holder::kNothing:
      break;
    case Holder::kFile:
      WriteBytes(path, held);
      break;
    case Holder::kDanglingLink:
      fs::create_symlink(dir.Path() / "nowhere.fxb", path);
      break;
    case Holder::kNoFolder:
      path = dir.Path() / "missing" / "wave.fxb";
      break;
  }

  const FileResult result = CreateNewFile(path);

  EXPECT_EQ(result.error, c.error) << result.reason;
  switch (c.holder) {
    case Holder::kNothing:
      EXPECT_EQ(result.reason, "");
      EXPECT_EQ(result.path, fs::path());
      EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>()) << "not an empty file";
      break;
    case Holder::kFile:
      EXPECT_EQ(result.path, path);
      EXPECT_EQ(ReadFileBytes(path), held);
      break;
    case Holder::kDanglingLink:
      EXPECT_EQ(result.path, path);
      EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"wave.fxb"})
          << "the link was followed";
      break;
    case Holder::kNoFolder:
      EXPECT_EQ(result.reason, MissingFolderText());
      EXPECT_EQ(result.path, path);
      EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreateNewFileTest,
    ::testing::Values(NewFileCase{"FreeName", Holder::kNothing, FileError::kNone},
                      NewFileCase{"TakenByAFile", Holder::kFile, FileError::kExists},
#ifndef _WIN32
                      // Windows links need a privilege the tests do not have.
                      NewFileCase{"TakenByADanglingLink", Holder::kDanglingLink,
                                  FileError::kExists},
#endif
                      NewFileCase{"MissingFolder", Holder::kNoFolder, FileError::kCannotWrite}),
    [](const ::testing::TestParamInfo<NewFileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode::test
