// The writer is given an appending callback, so no archive touches the disk
// before the test writes it where it wants.
#include "tests/cli/ArchiveFixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>

namespace wavelode::test {
namespace {

// Builds archives in memory with libarchive's writer. MakeArchive creates the writer, lets
// Configure choose format and compression, opens it on this callback and then writes each entry as
// header and data. The callback appends every chunk to the Bytes passed as client data and returns
// the full length, which tells libarchive that all of it was taken. The format must be set before
// the writer is opened, and the result is complete only after the writer is closed.
la_ssize_t Append(archive*, void* data, const void* buffer, size_t length) {
  auto* out = static_cast<Bytes*>(data);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  out->insert(out->end(), bytes, bytes + length);
  return static_cast<la_ssize_t>(length);
}

// The tar kinds pair a container format with a compression filter. The lone streams use the raw
// format, which writes the data of a single regular file with no container around it, so an
// entry's name is not stored by the format.
void Configure(archive* a, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::kZipDeflate:
      archive_write_set_format_zip(a);
      archive_write_zip_set_compression_deflate(a);
      break;
    case ArchiveFormat::kZipStored:
      archive_write_set_format_zip(a);
      archive_write_zip_set_compression_store(a);
      break;
    case ArchiveFormat::kTarGz:
      archive_write_set_format_pax_restricted(a);
      archive_write_add_filter_gzip(a);
      break;
    case ArchiveFormat::kTarXz:
      archive_write_set_format_pax_restricted(a);
      archive_write_add_filter_xz(a);
      break;
    case ArchiveFormat::kSevenZip:
      archive_write_set_format_7zip(a);
      break;
    case ArchiveFormat::kGzip:
      archive_write_set_format_raw(a);
      archive_write_add_filter_gzip(a);
      break;
    case ArchiveFormat::kBzip2:
      archive_write_set_format_raw(a);
      archive_write_add_filter_bzip2(a);
      break;
    case ArchiveFormat::kXz:
      archive_write_set_format_raw(a);
      archive_write_add_filter_xz(a);
      break;
    case ArchiveFormat::kZstd:
      archive_write_set_format_raw(a);
      archive_write_add_filter_zstd(a);
      break;
  }
}

}  // namespace

Bytes MakeArchive(ArchiveFormat format, const std::vector<ArchiveEntry>& entries) {
  Bytes out;
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(),
                                                            archive_write_free);
  Configure(a.get(), format);
  // Whole blocks of padding would change nothing but the tests' file sizes.
  archive_write_set_bytes_in_last_block(a.get(), 1);
  // EXPECT is used throughout because ASSERT returns without a value and so does not compile in a
  // function that returns Bytes.
  EXPECT_EQ(archive_write_open(a.get(), &out, nullptr, Append, nullptr), ARCHIVE_OK)
      << archive_error_string(a.get());
  for (const ArchiveEntry& entry : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(),
                                                                    archive_entry_free);
    archive_entry_set_pathname(e.get(), entry.name.c_str());
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    // The size must be known before the header is written, since the header goes out ahead of the
    // data.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(entry.bytes.size()));
    for (const auto& [offset, length] : entry.stored)
      archive_entry_sparse_add_entry(e.get(), offset, length);
    EXPECT_EQ(archive_write_header(a.get(), e.get()), ARCHIVE_OK) << archive_error_string(a.get());
    // The call returns the number of bytes taken, so a short write fails here too.
    EXPECT_EQ(archive_write_data(a.get(), entry.bytes.data(), entry.bytes.size()),
              static_cast<la_ssize_t>(entry.bytes.size()))
        << archive_error_string(a.get());
  }
  // Closing flushes what the compressor still holds through Append into out. It has to come before
  // the return: left to the deleter, the flush would run after the result had been handed over.
  EXPECT_EQ(archive_write_close(a.get()), ARCHIVE_OK) << archive_error_string(a.get());
  return out;
}

}  // namespace wavelode::test
