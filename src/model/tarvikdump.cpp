// Loading a raw memory dump (".bin") into the configuration image.
#include <algorithm>

#include "model/tarvik.h"
#include "support/filesys.h"

bool TTarvik::LoadDump(const std::string& path) {
  std::string bytes, error;
  const TReadStatus status = ReadFileBounded(path, ImageSize, bytes, error);
  if (status == TReadStatus::Missing || status == TReadStatus::Unreadable) return false;
  // A dump larger than the image is not read, but the image is decoded all the same.
  if (status == TReadStatus::Ok) std::copy(bytes.begin(), bytes.end(), Image.begin());
  DecodeImage();
  ParseEventLog();
  return status == TReadStatus::Ok;
}
