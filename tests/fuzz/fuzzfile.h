#pragma once
// Puts a fuzz input into a file, for the loaders that take a path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A path of this process in memory-backed storage when there is some.
inline std::string FuzzInputPath(const char* extension) {
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return folder + "/tarvik-fuzz-" + std::to_string(getpid()) + extension;
}

inline std::string FuzzInputFile(const char* extension, const uint8_t* data, size_t size) {
  const std::string path = FuzzInputPath(extension);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}
