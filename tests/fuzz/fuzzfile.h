#pragma once
// Puts a fuzz input into a file, for the loaders that take a path.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string FuzzInputFile(const char* extension, const uint8_t* data, size_t size) {
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path = folder + "/tarvik-fuzz-" + std::to_string(getpid()) + extension;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}
