#pragma once
// Shared helpers of the file tests: a scratch folder and direct ZIP access, so that
// archives are inspected and built without going through the code under test; a new
// configuration and a wire set to fill panels with.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/tarvikutils.h"

class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  std::string Path(const std::string& name) const { return Root + "/" + name; }
  const std::string& Folder() const { return Root; }

private:
  std::string Root;
};

struct TZipEntryInfo {
  std::string Name;
  std::string Content;
  int Method = -1;
  int Flags = -1;  // general purpose bit flags of the first entry's local header
  unsigned OpSys = 0;
  unsigned Attributes = 0;
  long long MTime = 0;
};

// Every entry of the archive at path, read with libzip; empty when it cannot be opened.
std::vector<TZipEntryInfo> ReadZip(const std::string& path);
// Writes an archive with one deflated entry.
void WriteZip(const std::string& path, const std::string& entryName, const std::string& content);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Writes INI text (UTF-8, "\n" line ends) as the entry of a configuration archive.
void WriteConfigIni(const std::string& path, const std::string& entryName, const std::string& utf8);

// A panel of type T holding a new configuration.
template <class T>
std::unique_ptr<T> NewPanel() {
  auto panel = std::make_unique<T>();
  panel->NewConfiguration();
  return panel;
}

// The wire set with these wires in it.
inline TWireSet SetOf(std::initializer_list<int> bits) {
  TWireSet set{};
  for (int bit : bits) BitSet(set.data(), bit);
  return set;
}
