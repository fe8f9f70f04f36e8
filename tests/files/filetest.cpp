/*
 * Gives the file tests a temporary folder and reads and writes ZIP archives there directly with
 * libzip. ReadZip combines two views of an archive: libzip supplies names, contents and
 * attributes, while the flags are taken from the raw bytes. WriteConfigIni converts line ends and
 * encoding and then hands over to WriteZip. Failures in WriteZip are reported as GoogleTest
 * failures, whereas ReadZip returns an empty list if the archive cannot be opened.
 */
#include "filetest.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/cp1251.h"

TTempDir::TTempDir() {
  char pattern[] = "/tmp/tarvik-files-XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  Root = made ? made : "/tmp";
}

TTempDir::~TTempDir() {
  // With an error code, remove_all reports file system errors there and doesn't throw them out of
  // the destructor.
  std::error_code error;
  std::filesystem::remove_all(Root, error);
}

namespace {

// The general purpose flags of the local header at that offset.
int LocalHeaderFlags(const std::string& bytes, size_t offset) {
  // The flags are the two bytes at offset 6 of the header, low byte first: 00 08 gives 0x0800. A
  // missing signature gives -1.
  if (offset + 8 > bytes.size() || bytes.compare(offset, 4, "PK\x03\x04") != 0) return -1;
  return uint8_t(bytes[offset + 6]) | uint8_t(bytes[offset + 7]) << 8;
}

std::string EntryContent(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
  std::string content(size, '\0');
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) return {};
  const zip_int64_t got = zip_fread(file, content.data(), size);
  zip_fclose(file);
  // Cuts the buffer to what was really read, so a short read leaves no trailing zeros; a read
  // error gives an empty string.
  content.resize(got < 0 ? 0 : size_t(got));
  return content;
}

}  // namespace

std::vector<TZipEntryInfo> ReadZip(const std::string& path) {
  std::vector<TZipEntryInfo> entries;
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) return entries;
  const std::string bytes = ReadBytes(path);
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    TZipEntryInfo info;
    info.Name = stat.name;
    info.Method = stat.comp_method;
    info.MTime = stat.mtime;
    info.Flags = i == 0 ? LocalHeaderFlags(bytes, 0) : -1;  // the first entry starts the file
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
    info.OpSys = opsys;
    info.Attributes = attributes;
    info.Content = EntryContent(archive, zip_uint64_t(i), stat.size);
    entries.push_back(info);
  }
  // Closes the archive without writing anything back.
  zip_discard(archive);
  return entries;
}

void WriteZip(const std::string& path, const std::string& entryName, const std::string& content) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  // The last argument 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
  // content must live until then.
  zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
  ASSERT_NE(source, nullptr);
  ASSERT_GE(zip_file_add(archive, entryName.c_str(), source, 0), 0);
  ASSERT_EQ(zip_close(archive), 0);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

void WriteConfigIni(const std::string& path, const std::string& entryName, const std::string& utf8) {
  std::string crlf;
  // Each "\n" gets a "\r" in front, so the text passed in must not already contain "\r\n".
  for (char c : utf8) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteZip(path, entryName, Utf8ToCp1251(crlf));
}
