// Message texts are composed here rather than in the dialog, so the exact
// wording is checked natively.
#include "ui/MessageTexts.h"

namespace wavelode {

UserMessage SearchReportMessage(const SearchOutcome& outcome) {
  if (!outcome.found) return {L"波形らしきデータは見つかりませんでした", kMessagePlain};
  return {L"波形データ候補が " + std::to_wstring(outcome.count) + L"組あります",
          kMessageInformation};
}

UserMessage CannotOpenMessage(const std::wstring& path) {
  return {L"指定したファイル：" + path + L" は，存在しません。", kMessagePlain};
}

UserMessage TooLargeMessage(const std::wstring& path) {
  // The limit is named in bytes as well, since "2GB" alone is ambiguous.
  return {L"指定したファイル：" + path + L" は 2GB (" + std::to_wstring(kMaxSourceSize) +
              L" バイト) 以上あるため探索できません。",
          kMessagePlain};
}

UserMessage SourceErrorMessage(FileError error, const std::wstring& path) {
  switch (error) {
    case FileError::kCannotOpen:
      return CannotOpenMessage(path);
    case FileError::kTooLarge:
      return TooLargeMessage(path);
    case FileError::kNone:
    case FileError::kExists:  // not what an open can end in
    case FileError::kNameTooLong:
    case FileError::kCannotWrite:
    case FileError::kInterrupted:
      break;
  }
  return {};
}

UserMessage ReadErrorMessage(const std::wstring& path) {
  return {L"指定したファイル：" + path + L" 読み込みできません。", kMessagePlain};
}

UserMessage SaveReportMessage(bool saved, const std::wstring& path) {
  if (saved) return {path + L" に保存しました", kMessageInformation};
  return {L"指定したファイル：" + path + L" 書き込みできません。", kMessagePlain};
}

UserMessage NoDeviceContextMessage() {
  return {L"NULL", kMessagePlain};
}

}  // namespace wavelode
