/*
 * Packs one named entry into a ZIP archive held in memory and unpacks it again, using libzip.
 * Writing builds the archive over an empty memory source, closes it, copies out the finished bytes
 * and only then replaces the file, so a failed build does not touch the target. Reading loads the
 * bounded file into memory, opens an archive over those bytes and checks the entry's name,
 * declared size and real size before the caller's string is assigned. The unique_ptr wrappers
 * release the libzip handles on every early return.
 */
#include "files/configarchive.h"

#include <zip.h>

#include <ctime>
#include <memory>

#include "files/filestatus.h"
#include "support/filesys.h"

namespace {

// An archive holding an entry within the bound is never much larger than the entry.
constexpr size_t MaxConfigArchiveSize = MaxConfigEntrySize + (1u << 20);
constexpr zip_uint32_t DosArchiveAttribute = 0x20;

// Not copyable, because a zip_error_t may own an allocated message that two copies would both
// free. Text returns a std::string, so the message outlives the error object.
struct TZipError {
  zip_error_t Value;
  TZipError() { zip_error_init(&Value); }
  ~TZipError() { zip_error_fini(&Value); }
  TZipError(const TZipError&) = delete;
  TZipError& operator=(const TZipError&) = delete;
  std::string Text() { return zip_error_strerror(&Value); }
};

// Discarding drops pending changes without writing, which suits both a half-built archive and a
// read-only one. A successful zip_close frees the handle itself, so the pointer must be released
// after it.
struct TZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct TZipSourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;
using TZipFile = std::unique_ptr<zip_file_t, TZipFileClose>;
using TZipSource = std::unique_ptr<zip_source_t, TZipSourceFree>;

TFileResult Failure(TFileStatus status, const std::string& path, const std::string& text) {
  return {status, path + ": " + text};
}

// Opens an archive over a memory source; the archive takes a reference of its own.
TZipArchive OpenOver(zip_source_t* source, int flags, TZipError& error) {
  // An archive that opens takes over one reference and drops it when closed or discarded. The
  // extra reference keeps the caller's source usable afterwards; if opening fails, nobody has
  // taken it, so it is dropped here.
  zip_source_keep(source);
  zip_t* archive = zip_open_from_source(source, flags, &error.Value);
  if (!archive) zip_source_free(source);
  return TZipArchive(archive);
}

bool AddEntry(zip_t* archive, const std::string& name, const std::string& content, std::string& error) {
  // The last argument 0 leaves the buffer with the caller, and libzip reads it only in zip_close.
  // So content must stay alive and unchanged until the archive is closed.
  zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
  const zip_int64_t index = data ? zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
  if (index < 0) {
    // zip_file_add takes over the source only when it succeeds; after a failure it still has to be
    // freed here.
    if (data) zip_source_free(data);
    error = zip_strerror(archive);
    return false;
  }
  const auto entry = zip_uint64_t(index);
  if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9) != 0 ||
      zip_file_set_mtime(archive, entry, std::time(nullptr), 0) != 0 ||
      zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_DOS, DosArchiveAttribute) != 0) {
    error = zip_strerror(archive);
    return false;
  }
  return true;
}

// The bytes that a memory source holds after the archive over it was closed.
bool SourceBytes(zip_source_t* source, std::string& bytes, std::string& error) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The source is opened last in this chain, so when any of the checks fails there is nothing to
  // close.
  if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0) {
    error = zip_error_strerror(zip_source_error(source));
    return false;
  }
  bytes.resize(size_t(stat.size));
  size_t got = 0;
  // One read may deliver less than was asked for, hence the loop. A zero or negative count ends it
  // early, and the comparison after closing turns the short total into an error.
  while (got < bytes.size()) {
    const zip_int64_t n = zip_source_read(source, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  zip_source_close(source);
  if (got != bytes.size()) {
    error = "cannot build the archive in memory";
    return false;
  }
  return true;
}

bool BuildArchive(const std::string& name, const std::string& content, std::string& bytes, std::string& error) {
  TZipError zipError;
  // A null buffer of length 0 makes an empty source that libzip can write to. ZIP_TRUNCATE below
  // starts a new archive over it instead of parsing the present content as a ZIP.
  TZipSource source(zip_source_buffer_create(nullptr, 0, 0, &zipError.Value));
  TZipArchive archive = source ? OpenOver(source.get(), ZIP_TRUNCATE, zipError) : nullptr;
  if (!archive) {
    error = zipError.Text();
    return false;
  }
  if (!AddEntry(archive.get(), name, content, error)) return false;
  // The archive is actually written here. On failure the handle stays valid, so its error text can
  // be read before the smart pointer discards it.
  if (zip_close(archive.get()) != 0) {
    error = zip_strerror(archive.get());
    return false;
  }
  archive.release();  // closed
  return SourceBytes(source.get(), bytes, error);
}

// Reads at most one byte more than the entry declares, so that an entry that
// inflates to more than it claims is caught without reading it all.
TFileResult ReadEntry(zip_t* archive, const zip_stat_t& stat, const std::string& path, std::string& content) {
  const bool sized = stat.valid & ZIP_STAT_SIZE;
  TZipFile file(zip_fopen_index(archive, 0, 0));
  if (!file) return Failure(TFileStatus::Unreadable, path, zip_strerror(archive));
  // For an entry that declares 100 bytes the buffer takes 101: reading 101 or only 60 both fail
  // the size comparison below. Without a declared size the buffer is one byte above the bound, so
  // an oversized entry shows as TooLarge. ReadFirstEntry has already bounded stat.size, which
  // limits this allocation.
  std::string bytes(size_t(sized ? stat.size : MaxConfigEntrySize) + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) return Failure(TFileStatus::Unreadable, path, zip_file_strerror(file.get()));
    if (n == 0) break;
    got += size_t(n);
  }
  if (got > MaxConfigEntrySize) return Failure(TFileStatus::TooLarge, path, "the archive entry is too large");
  if (sized && got != stat.size) return Failure(TFileStatus::Unreadable, path, "the archive entry is damaged");
  bytes.resize(got);
  // Assigned only after both size checks, so a failed read leaves the caller's content as it was.
  content = std::move(bytes);
  return {};
}

TFileResult ReadFirstEntry(zip_t* archive, const std::string& path, const std::string& entryName,
                           std::string& content) {
  // Only index 0 is looked at; further entries are ignored. An empty archive gives a null name and
  // so ends as WrongEntry, and the raw name must match byte for byte, including case.
  const char* name = zip_get_num_entries(archive, 0) > 0 ? zip_get_name(archive, 0, ZIP_FL_ENC_RAW) : nullptr;
  if (!name || entryName != name)
    return Failure(TFileStatus::WrongEntry, path, "the archive holds no entry \"" + entryName + "\"");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, 0, 0, &stat) != 0) return Failure(TFileStatus::Unreadable, path, zip_strerror(archive));
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxConfigEntrySize)
    return Failure(TFileStatus::TooLarge, path, "the archive entry is too large");
  return ReadEntry(archive, stat, path, content);
}

}  // namespace

TFileResult WriteSingleEntryArchive(const std::string& path, const std::string& entryName, const std::string& content) {
  std::string bytes, error;
  if (!BuildArchive(entryName, content, bytes, error)) return Failure(TFileStatus::WriteFailed, path, error);
  if (!SaveFileAtomically(path, bytes, error)) return {TFileStatus::WriteFailed, error};
  return {};
}

TFileResult ReadSingleEntryArchive(const std::string& path, const std::string& entryName, std::string& content) {
  std::string bytes, error;
  const TFileStatus status = FileStatusOf(ReadFileBounded(path, MaxConfigArchiveSize, bytes, error));
  if (status != TFileStatus::Ok) return {status, error};
  TZipError zipError;
  // The source refers to bytes without copying them. Being declared earlier, bytes is destroyed
  // after the archive and the source, and this order must be kept.
  TZipSource source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError.Value));
  TZipArchive archive = source ? OpenOver(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, zipError) : nullptr;
  if (!archive) {
    // The distinction matters to the user: ShownAsLoadError is false for NotArchive but true for
    // Unreadable, which covers archives that are recognised but fail to open.
    const bool notZip = zip_error_code_zip(&zipError.Value) == ZIP_ER_NOZIP;
    return Failure(notZip ? TFileStatus::NotArchive : TFileStatus::Unreadable, path,
                   notZip ? "not a ZIP archive" : "damaged archive: " + zipError.Text());
  }
  return ReadFirstEntry(archive.get(), path, entryName, content);
}
