// Exact texts and types of the window's message boxes.
#include "ui/MessageTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace wavelode::test {
namespace {

// `type` holds Win32 message box flags: 0x00 is a plain box with an OK button, 0x40 adds the
// information icon.
struct MessageCase {
  const char* name;
  UserMessage message;
  const wchar_t* text;
  unsigned type;
};

TEST(UserMessages, HaveTheirExactTextAndType) {
  // The folder name is not ASCII, so a path narrowed on its way into the text would fail the
  // comparison.
  const std::wstring path = L"C:\\データ\\rom.bin";
  // A file that cannot be opened is built in two ways, directly and through SourceErrorMessage,
  // and both must give the same text. The types are written as numbers here, so a changed constant
  // fails too.
  const MessageCase cases[] = {
      {"nothing found", SearchReportMessage({false, 0, ""}),
       L"波形らしきデータは見つかりませんでした", 0x00},
      {"one found", SearchReportMessage({true, 1, ""}), L"波形データ候補が 1組あります", 0x40},
      {"99 found", SearchReportMessage({true, 99, ""}), L"波形データ候補が 99組あります", 0x40},
      {"cannot open", CannotOpenMessage(path),
       L"指定したファイル：C:\\データ\\rom.bin は，存在しません。", 0x00},
      {"refused source that cannot open", SourceErrorMessage(FileError::kCannotOpen, path),
       L"指定したファイル：C:\\データ\\rom.bin は，存在しません。", 0x00},
      {"read error", ReadErrorMessage(path),
       L"指定したファイル：C:\\データ\\rom.bin 読み込みできません。", 0x00},
      {"cannot write", SaveReportMessage(false, path),
       L"指定したファイル：C:\\データ\\rom.bin 書き込みできません。", 0x00},
      {"saved", SaveReportMessage(true, path), L"C:\\データ\\rom.bin に保存しました", 0x40},
      {"no device context", NoDeviceContextMessage(), L"NULL", 0x00},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.message.text, c.text);
    EXPECT_EQ(c.message.type, c.type);
  }
}

// Looks for fragments only, so the wording around them may change: the path with the space after
// it, the rounded limit, and the exact one, 2147483648 = 2^31 bytes. Both ways of making the
// message must contain them.
TEST(UserMessages, TooLargeNamesTheFileAndTheLimit) {
  const std::wstring path = L"D:\\big.img";
  for (const UserMessage& message :
       {TooLargeMessage(path), SourceErrorMessage(FileError::kTooLarge, path)}) {
    EXPECT_NE(message.text.find(L"指定したファイル：D:\\big.img "), std::wstring::npos);
    EXPECT_NE(message.text.find(L"2GB"), std::wstring::npos);
    EXPECT_NE(message.text.find(L"2147483648"), std::wstring::npos);
    EXPECT_EQ(message.type, kMessagePlain);
  }
}

// Empty text is the sign that there is no message to show, even though a path was passed.
TEST(UserMessages, NoErrorHasNothingToShow) {
  EXPECT_TRUE(SourceErrorMessage(FileError::kNone, L"C:\\x").text.empty());
}

}  // namespace
}  // namespace wavelode::test
